/*
 * Shows the results screen without a mission behind it, feeding it a fixed table of made-up level
 * results in a loop. The builder lays out the backdrop, caption and results screen on one canvas
 * and adds the main UI component and a director to it. Each frame the director asks the results UI
 * whether its title is still running, counts a hold once it is not, and then passes the next
 * result to the main UI.
 */
#include "scenes/devtools/ResultsShowcaseScene.h"

#include <array>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundEvent.h"
#include "game/battle_ui/InGameMainUI.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/types/LevelResult.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/mission/BattleHud.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kSlate{0.071f, 0.086f, 0.102f, 0.85f};  // #12161A at 85 %

// Plays the four outcomes on the results screen one after another.
class ResultsShowcaseDirector final : public engine::Component {
public:
    engine::Ref<game::InGameMainUI> root;
    engine::Ref<engine::Text> caption;
    // Counted from the moment the title stops running, not from the start of the outcome.
    float holdSeconds = 1.2f;

private:
    struct Outcome {
        const char* caption;
        game::LevelResult result;
    };

    void Update() override {
        // Until the main UI can supply its results screen nothing advances, so the first outcome
        // is not lost.
        game::ResultsUI* results = root.Get() ? root.Get()->Results() : nullptr;
        if (!results) return;
        // At -1 nothing has been played yet, so the first outcome starts without waiting for a
        // title or a hold.
        if (_index >= 0) {
            if (results->IsTitleRunning()) return;
            // Unscaled, so the hold lasts just as long if the results screen slows or stops game
            // time.
            _held += engine::Time::UnscaledDeltaTime();
            if (_held < holdSeconds) return;
        }
        // Goes from -1 to 0 at the start and from 3 back to 0 after the defeat.
        _index = (_index + 1) % static_cast<int>(kOutcomes.size());
        _held = 0.f;
        const Outcome& next = kOutcomes[static_cast<std::size_t>(_index)];
        // The caption is optional: without it the outcomes still play.
        if (engine::Text* t = caption.Get()) t->text = next.caption;
        root.Get()->OnLevelFinished(next.result);
    }

    // The position in each caption is typed by hand, so adding an outcome means changing the array
    // size and every "/ 4" as well.
    inline static const std::array<Outcome, 4> kOutcomes = {{
        {"DevResultsShowcase · 1 / 4 · перемога, 1 зірка", game::LevelResult::CreateWin(1, 6, 9, 1)},
        {"DevResultsShowcase · 2 / 4 · перемога, 2 зірки", game::LevelResult::CreateWin(2, 12, 12, 2)},
        {"DevResultsShowcase · 3 / 4 · перемога, 3 зірки", game::LevelResult::CreateWin(3, 24, 24, 3)},
        {"DevResultsShowcase · 4 / 4 · поразка",
         game::LevelResult::CreateLose(1, 3, 9, "Operation failed! \n Allies defeated")},
    }};
    int _index = -1;
    float _held = 0.f;
};

}  // namespace

void BuildResultsShowcase(engine::Scene&) {
    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.clearFlags = engine::render::CameraClearFlags::SolidColor;
    camera.backgroundColor = ui::kNight;

    engine::Canvas& canvas = ui::Canvas("InGameUI", 10);
    engine::Transform& c = canvas.transform();
    // The order of these calls is the stacking order: the shade has to follow the backdrop to dim
    // it, and come before the caption and results to leave them bright.
    ui::FlatBattlefieldBackdrop(c);
    ui::Image(ui::Fill(c, "Dim"), kSlate);  // dimmed, as the mission would leave it
    auto& caption = ui::Label(ui::Rect(c, "Caption", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                       Vec2(56.f, -52.f), Vec2(900.f, 34.f)),
                              "", 22.f, ui::kMuted);
    caption.horizontalAlignment = engine::HorizontalAlignment::Left;

    BuildResultsScreen(c);

    auto& root = canvas.gameObject().AddComponent<game::InGameMainUI>();
    auto& director = canvas.gameObject().AddComponent<ResultsShowcaseDirector>();
    director.root = &root;
    director.caption = &caption;
}

}  // namespace scenes
