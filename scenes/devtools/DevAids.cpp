#include "scenes/devtools/DevAids.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/devtools/DebugLoger.h"
#include "game/devtools/SceneReloader.h"
#include "scenes/UiBuilder.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec4;

void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
    if (!engine::FindFirst<game::DebugLoger>(true)) {
        // Made while this load is being announced, so it hears the loads after this one: it is told of
        // this one itself.
        BuildDebugLogOverlay().GetComponent<game::DebugLoger>()->OnSceneLoaded(scene, mode);
    }
    if (mode == engine::LoadSceneMode::Single && engine::SceneManager::GetActiveScene() == &scene)
        engine::GameObject::Create("SceneReloader").AddComponent<game::SceneReloader>();
}

}  // namespace

engine::GameObject& BuildDebugLogOverlay() {
    engine::Canvas& canvas = ui::Canvas("[DebugLog]", 5000);
    engine::Transform& root = canvas.transform();
    auto& panel = ui::Rect(root, "Panel", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(12.f, -12.f),
                           Vec2(780.f, 400.f));
    ui::Image(panel, Vec4(0.03f, 0.04f, 0.05f, 0.82f));

    auto& textRect = ui::Rect(panel.transform(), "Text", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f, 22.f),
                              Vec2(-24.f, -68.f));
    engine::Text& text = ui::Label(textRect, "", 15.f, ui::kInk);
    text.horizontalAlignment = engine::HorizontalAlignment::Left;
    text.verticalAlignment = engine::VerticalAlignment::Bottom;
    text.richText = false;  // log lines are shown as logged, tags and all

    engine::Button& logButton = ui::Button(panel.transform(), "LogButton", "Лог", Vec2(0.f, 0.f),
                                           Vec2(70.f, 26.f), Vec2(116.f, 34.f), ui::kAccent);
    engine::Button& clearButton = ui::Button(panel.transform(), "ClearButton", "Очистити", Vec2(0.f, 0.f),
                                             Vec2(200.f, 26.f), Vec2(136.f, 34.f), ui::kMuted);

    // Made outside a scene build, a component enables as it is added: it must see its fields set first.
    canvas.gameObject().SetActive(false);
    auto& overlay = canvas.gameObject().AddComponent<game::DebugLoger>();
    overlay.debugText = &text;
    overlay._logButton = &logButton;
    overlay._clearButton = &clearButton;
    overlay.panel = &panel.gameObject();
    panel.gameObject().SetActive(false);
    canvas.gameObject().SetActive(true);
    return canvas.gameObject();
}

void InstallDevAids() {
    UninstallDevAids();
    engine::SceneManager::sceneLoaded += &OnSceneLoaded;
}

void UninstallDevAids() { engine::SceneManager::sceneLoaded -= &OnSceneLoaded; }

}  // namespace scenes
