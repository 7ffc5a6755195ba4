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

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kSlate{0.071f, 0.086f, 0.102f, 0.85f};  // #12161A at 85 %
constexpr Vec4 kAmber{0.941f, 0.627f, 0.125f, 1.f};    // #F0A020
constexpr Vec4 kWin{0.22f, 0.88f, 0.42f, 1.f};
constexpr Vec4 kLose{0.92f, 0.2f, 0.22f, 1.f};

// Plays the four outcomes on the results screen one after another.
class ResultsShowcaseDirector final : public engine::Component {
public:
    engine::Ref<game::InGameMainUI> root;
    engine::Ref<engine::Text> caption;
    float holdSeconds = 1.2f;

private:
    struct Outcome {
        const char* caption;
        game::LevelResult result;
    };

    void Update() override {
        game::ResultsUI* results = root.Get() ? root.Get()->Results() : nullptr;
        if (!results) return;
        if (_index >= 0) {
            if (results->IsTitleRunning()) return;
            _held += engine::Time::UnscaledDeltaTime();
            if (_held < holdSeconds) return;
        }
        _index = (_index + 1) % static_cast<int>(kOutcomes.size());
        _held = 0.f;
        const Outcome& next = kOutcomes[static_cast<std::size_t>(_index)];
        if (engine::Text* t = caption.Get()) t->text = next.caption;
        root.Get()->OnLevelFinished(next.result);
    }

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

engine::GameObject& Emblem(engine::Transform& panel, const char* name, const char* sprite, Vec4 color) {
    auto& rt = ui::Rect(panel, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 10.f), Vec2(380.f));
    ui::Image(rt, Vec4(color.x, color.y, color.z, 0.1f), sprite);
    // A bar of the outcome colour along the panel's top edge.
    auto& bar = ui::Rect(rt.transform(), "Bar", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 258.f),
                         Vec2(560.f, 6.f));
    ui::Image(bar, color);
    return rt.gameObject();
}

}  // namespace

void BuildResultsShowcase(engine::Scene&) {
    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.clearFlags = engine::render::CameraClearFlags::SolidColor;
    camera.backgroundColor = ui::kNight;

    engine::Canvas& canvas = ui::Canvas("InGameUI", 10);
    engine::Transform& c = canvas.transform();
    ui::FlatBattlefieldBackdrop(c);
    ui::Image(ui::Fill(c, "Dim"), kSlate);  // dimmed, as the mission would leave it
    auto& caption = ui::Label(ui::Rect(c, "Caption", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                       Vec2(56.f, -52.f), Vec2(900.f, 34.f)),
                              "", 22.f, ui::kMuted);
    caption.horizontalAlignment = engine::HorizontalAlignment::Left;

    // The results screen: its own object holds the component, the panel below it is what Show opens.
    engine::GameObject& resultsObject = engine::GameObject::Create("ResultsUI", &c);
    engine::RectTransform::Ensure(resultsObject).Stretch();
    auto& panel = ui::Rect(resultsObject.transform(), "Panel", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f),
                           Vec2(0.f, -8.f), Vec2(880.f, 560.f));
    ui::Image(panel, Vec4(1.f), "panel").type = engine::Image::Type::Sliced;
    engine::Transform& p = panel.transform();
    engine::GameObject& win = Emblem(p, "WinImage", "results_emblem_win", kWin);
    engine::GameObject& lose = Emblem(p, "LoseImage", "results_emblem_lose", kLose);

    auto& titleRect =
        ui::Rect(p, "Title", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 10.f), Vec2(820.f, 130.f));
    auto& title = ui::Label(titleRect, "", 46.f, Vec4(1.f), true);

    auto& row =
        ui::Rect(p, "StarsRow", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 40.f), Vec2(420.f, 140.f));
    std::array<engine::Image*, 3> stars{};
    const float sizes[3] = {104.f, 132.f, 104.f};
    const float xs[3] = {-132.f, 0.f, 132.f};
    const float ys[3] = {-6.f, 6.f, -6.f};
    for (int i = 0; i < 3; ++i) {
        auto& slot = ui::Rect(row.transform(), "Star" + std::to_string(i + 1), Vec2(0.5f), Vec2(0.5f),
                              Vec2(0.5f), Vec2(xs[i], ys[i]), Vec2(sizes[i]));
        stars[static_cast<std::size_t>(i)] = &ui::Image(slot, Vec4(1.f), "star_empty");
    }

    auto& stats = ui::Label(
        ui::Rect(p, "Stats", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -86.f), Vec2(760.f, 40.f)), "",
        28.f, ui::kInk);

    engine::Button& menu = ui::Button(p, "MenuButton", "ГОЛОВНЕ МЕНЮ", Vec2(0.5f, 0.f), Vec2(-180.f, 84.f),
                                      Vec2(320.f, 84.f), Vec4(0.78f, 0.82f, 0.86f, 1.f));
    engine::Button& restart = ui::Button(p, "RestartButton", "ЩЕ РАЗ", Vec2(0.5f, 0.f), Vec2(180.f, 84.f),
                                         Vec2(320.f, 84.f), kAmber);

    for (engine::Button* button : {&menu, &restart}) {
        engine::Text* label = button->GetComponentInChildren<engine::Text>();
        label->fontSize = 28.f;
        label->wordWrapping = false;
    }

    auto& results = resultsObject.AddComponent<game::ResultsUI>();
    results.titleMarginFromTop = 44.f;  // clear of the outcome bar
    results.panelRoot = &panel.gameObject();
    results.winImage = &win;
    results.loseImage = &lose;
    results.titleText = &title;
    results.statsText = &stats;
    results.starsRowRoot = &row.gameObject();
    for (engine::Image* star : stars) results.resultStarImages.emplace_back(star);
    results.starDefaultSprite = ui::Sprite("star_empty");
    results.starEarnedSprite = ui::Sprite("star_filled");
    results.goToMenuButton = &menu;
    results.restartButton = &restart;
    results.winSound = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "WinSting");
    results.loseSound = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "LoseSting");
    results.titleTypingLoop = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "TypingLoop");
    results.starRevealSound = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "StarReveal");
    results.starSound = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "StarReveal");

    auto& root = canvas.gameObject().AddComponent<game::InGameMainUI>();
    auto& director = canvas.gameObject().AddComponent<ResultsShowcaseDirector>();
    director.root = &root;
    director.caption = &caption;
}

}  // namespace scenes
