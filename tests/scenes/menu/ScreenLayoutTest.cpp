// Every screen shape from 4:3 to 20:9, with and without a phone's cutout: each element a player touches
// is a thumb-sized target of its own, whole on the screen and clear of the cutout, and no two texts are
// laid over one another. Walks the canvases' rects of every menu tab, popup and the mission interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "game/battle_ui/InGameMainUI.h"
#include "game/menus/Arsenal.h"
#include "game/menus/MenuSwitcher.h"
#include "game/menus/MissionConsole.h"
#include "game/menus/RatingPopup.h"
#include "game/progress/TutorialGlobal.h"
#include "game/types/LevelResult.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

constexpr float kMinTouch = 80.f;  // canvas units: 48 dp on a 6.5-inch 2400x1080 phone

struct Shape {
    int width, height;
    engine::Screen::Insets cutout;
    const char* name;
};

std::string Path(const engine::GameObject& go) {
    std::string path = go.name;
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

bool IsAncestor(const engine::GameObject& a, const engine::GameObject& b) {
    for (const engine::Transform* t = &b.transform(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

// The nearest object from `go` up that reacts to a touch.
engine::GameObject* Handler(engine::GameObject& go) {
    for (engine::Transform* t = &go.transform(); t; t = t->parent())
        for (const auto& owned : t->gameObject().Components()) {
            engine::Component* c = owned.get();
            if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
            if (dynamic_cast<engine::IPointerClickHandler*>(c) ||
                dynamic_cast<engine::IPointerDownHandler*>(c) || dynamic_cast<engine::IDragHandler*>(c))
                return &t->gameObject();
        }
    return nullptr;
}

struct Element {
    engine::Graphic* graphic;
    engine::GameObject* handler;   // null for a text
    engine::Rect rect;             // screen pixels, y up: what takes the touch, or the text's box
    engine::Rect picture;          // what is drawn
    float scale;                   // pixels per canvas unit
    const engine::Canvas* canvas;  // the list it draws in: a popup's texts hide what lies under them
};

engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    const engine::Vec2 lo = glm::min(a.min(), b.min()), hi = glm::max(a.max(), b.max());
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

engine::Rect ScreenRect(const engine::Mat4& world, const engine::Rect& local) {
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (const engine::Vec2 corner : {local.min(), local.max(), engine::Vec2(local.x, local.yMax()),
                                      engine::Vec2(local.xMax(), local.y)}) {
        const engine::Vec2 p(world * engine::Vec4(corner, 0.f, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float OverlapArea(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0.f && h > 0.f ? w * h : 0.f;
}

// What the player can see and touch now: interactive graphics that a touch at their centre reaches, and the
// texts that show something.
void Collect(std::vector<Element>& targets, std::vector<Element>& texts) {
    std::vector<engine::Canvas*> canvases;
    engine::Canvas::DrawingCanvases(canvases);
    for (engine::Canvas* canvas : canvases) {
        std::vector<engine::Canvas::RaycastEntry> entries;
        canvas->CollectRaycastTargets(entries);
        const float scale = canvas->ScaleFactor();
        for (const auto& e : entries) {
            engine::Graphic* g = e.graphic;
            if (!g->IsActiveAndEnabled() || e.group.alpha < 0.05f) continue;
            if (auto* text = dynamic_cast<engine::Text*>(g)) {
                if (!text->text.empty() && text->DrawColor().w > 0.05f) {
                    const engine::Rect box = ScreenRect(e.world, e.rect);
                    texts.push_back({g, nullptr, box, box, scale, canvas});
                }
                continue;
            }
            if (!g->raycastTarget || !e.group.blocksRaycasts) continue;
            engine::GameObject* handler = Handler(g->gameObject());
            if (!handler) continue;
            const engine::Rect hit = ScreenRect(e.world, g->HitRect(e.rect));
            engine::Graphic* top = engine::EventSystem::Raycast(hit.center());
            if (!top || Handler(top->gameObject()) != handler) continue;  // under a popup or the tutorial
            // The graphics of one element (a fire button's face and its count) make one touch area.
            const engine::Rect picture = ScreenRect(e.world, e.rect);
            auto same = std::find_if(targets.begin(), targets.end(),
                                     [handler](const Element& t) { return t.handler == handler; });
            if (same != targets.end()) {
                same->rect = Union(same->rect, hit);
                same->picture = Union(same->picture, picture);
            } else {
                targets.push_back({g, handler, hit, picture, scale, canvas});
            }
        }
    }
}

std::string Describe(const Element& e) {
    std::ostringstream s;
    s << Path(e.handler ? *e.handler : e.graphic->gameObject()) << " [" << e.rect.x / e.scale << ","
      << e.rect.y / e.scale << " " << e.rect.width / e.scale << "x" << e.rect.height / e.scale << "]";
    return s.str();
}

class ScreenLayoutTest : public testing_support::GameTest, public testing::WithParamInterface<Shape> {
protected:
    ScreenLayoutTest() : GameTest(GetParam().width, GetParam().height) {}
    void SetUp() override {
        GameTest::SetUp();
        engine::Screen::SetSafeAreaInsets(GetParam().cutout);
    }
    void TearDown() override {
        engine::Screen::SetSafeAreaInsets({});
        GameTest::TearDown();
    }

    void OpenMenu() {
        game::TutorialGlobal::SetTempTutorialStage(24);  // the tutorial is behind the player
        (void)engine::SceneManager::LoadSceneAsync("MainMenu", engine::LoadSceneMode::Single);
        for (int i = 0; i < 120 && !engine::FindFirst<game::MenuSwitcher>(); ++i) Step();
        Step(30);
        ASSERT_NE(engine::FindFirst<game::MenuSwitcher>(), nullptr);
    }

    // Checks the screen as it stands; `where` names it in a failure.
    void CheckScreen(const std::string& where) {
        std::vector<Element> targets, texts;
        Collect(targets, texts);
        EXPECT_FALSE(targets.empty()) << where << ": nothing to touch";
        const engine::Screen::Insets in = engine::Screen::safeAreaInsets();
        const engine::Rect safe{static_cast<float>(in.left), static_cast<float>(in.bottom),
                                static_cast<float>(engine::Screen::width() - in.left - in.right),
                                static_cast<float>(engine::Screen::height() - in.top - in.bottom)};
        for (const Element& t : targets) {
            EXPECT_GE(t.rect.width / t.scale, kMinTouch - 0.01f) << where << ": too narrow " << Describe(t);
            EXPECT_GE(t.rect.height / t.scale, kMinTouch - 0.01f) << where << ": too low " << Describe(t);
            // The picture (not its touch margin) is whole and clear of the cutout.
            const engine::Rect& r = t.picture;
            EXPECT_TRUE(r.x >= safe.x - 0.5f && r.xMax() <= safe.xMax() + 0.5f && r.y >= safe.y - 0.5f &&
                        r.yMax() <= safe.yMax() + 0.5f)
                << where << ": outside the safe area " << Describe(t);
        }
        for (std::size_t i = 0; i < targets.size(); ++i)
            for (std::size_t j = i + 1; j < targets.size(); ++j) {
                const Element& a = targets[i];
                const Element& b = targets[j];
                if (a.canvas != b.canvas || a.handler == b.handler || IsAncestor(*a.handler, *b.handler) ||
                    IsAncestor(*b.handler, *a.handler))
                    continue;
                EXPECT_LT(OverlapArea(a.rect, b.rect), 1.f)
                    << where << ": touch areas overlap: " << Describe(a) << " and " << Describe(b);
            }
        for (const Element& t : texts) {
            const engine::Rect& r = t.rect;
            EXPECT_TRUE(r.x >= -0.5f && r.xMax() <= engine::Screen::width() + 0.5f && r.y >= -0.5f &&
                        r.yMax() <= engine::Screen::height() + 0.5f)
                << where << ": text off the screen " << Describe(t);
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Element& a = texts[i];
                const Element& b = texts[j];
                if (a.canvas != b.canvas || IsAncestor(a.graphic->gameObject(), b.graphic->gameObject()) ||
                    IsAncestor(b.graphic->gameObject(), a.graphic->gameObject()))
                    continue;
                EXPECT_LT(OverlapArea(a.rect, b.rect), 1.f)
                    << where << ": texts overlap: " << Describe(a) << " and " << Describe(b);
            }
    }

    testing_support::ScopedDataFolder data;
};

TEST_P(ScreenLayoutTest, EveryMenuTabAndPopup) {
    OpenMenu();
    // The first visit asks for a rating.
    if (auto* rating = engine::FindFirst<game::RateUsPopup>();
        rating && rating->gameObject().activeInHierarchy()) {
        CheckScreen("rating popup");
        rating->dismissButton->Click();
        Step(60);
    }
    game::MenuSwitcher& tabs = *engine::FindFirst<game::MenuSwitcher>();
    for (int tab = 0; tab < tabs.TabCount(); ++tab) {
        tabs.ShowMenu(tab);
        Step(60);
        CheckScreen("tab " + std::to_string(tab));
    }
    // The arsenal's card list, past its type selection.
    tabs.ShowMenu1();
    Step(60);
    auto& arsenal = *engine::FindFirst<game::ArsenalMenuController>(true);
    ASSERT_FALSE(arsenal.typeButtons.empty());
    arsenal.typeButtons.front().button->Click();
    Step(60);
    CheckScreen("arsenal cards");

    // A locked mission's popup over the console.
    tabs.ShowMenu0();
    Step(60);
    engine::Button* locked = engine::FindFirst<game::LevelButtonsSpawner>()->GetButtonByIndex(5);
    ASSERT_NE(locked, nullptr);
    locked->Click();
    Step(60);
    CheckScreen("locked mission popup");
}

TEST_P(ScreenLayoutTest, TheMissionInterface) {
    (void)engine::SceneManager::LoadSceneAsync("Level_01", engine::LoadSceneMode::Single);
    Step(120);
    ASSERT_EQ(ActiveScene(), "Level_01");
    CheckScreen("mission");
    // The pause screen over it.
    engine::Transform* pause =
        engine::FindFirst<game::InGameMainUI>()->transform().Find("BattleOverlay/PauseButton");
    ASSERT_NE(pause, nullptr);
    pause->gameObject().GetComponent<engine::Button>()->Click();
    Step(60);
    CheckScreen("pause");
}

// The results screen as a mission ends, won with three stars and lost.
TEST_P(ScreenLayoutTest, TheResultsScreen) {
    for (const bool won : {true, false}) {
        (void)engine::SceneManager::LoadSceneAsync("Level_01", engine::LoadSceneMode::Single);
        Step(60);
        auto* ui = engine::FindFirst<game::InGameMainUI>();
        ASSERT_NE(ui, nullptr);
        ui->DisableInGameHud(1.f);  // as the mission's end does
        ui->OnLevelFinished(
            won ? game::LevelResult::CreateWin(3, 24, 24, 3)
                : game::LevelResult::CreateLose(1, 3, 9, "Operation failed! \n Allies defeated"));
        Step(60 * 5);
        CheckScreen(won ? "results, won" : "results, lost");
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayoutTest,
                         testing::Values(Shape{1024, 768, {}, "4x3"}, Shape{1280, 800, {}, "16x10"},
                                         Shape{1280, 720, {}, "16x9"}, Shape{2400, 1080, {}, "20x9"},
                                         Shape{2400, 1080, {100, 0, 0, 0}, "20x9_cutout"}),
                         [](const testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

}  // namespace
