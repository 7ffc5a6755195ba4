#include "scenes/devtools/BattleOverlayScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle_ui/ActiveBuffsPanelUI.h"
#include "game/battle_ui/AimCanvasUI.h"
#include "game/battle_ui/AllyTotalHealthUI.h"
#include "game/battle_ui/DefeatKillerPresentation.h"
#include "game/battle_ui/InGamePauseMenu.h"
#include "game/progress/PlayerProgress.h"
#include "game/startup/GameServices.h"
#include "tests/game/progress/ProgressTestSupport.h"
#include "tests/support/OffscreenSceneTest.h"

namespace {

// Counts pixels of a colour family in a region of the screenshot.
struct Picture {
    // Null when the screenshot could not be read; Count does not check, so a test asserts the
    // image first.
    std::shared_ptr<engine::render::Texture> image;
    // The region includes x0 and y0 but not x1 and y1, and it is not clamped: it must lie inside
    // the image.
    int Count(int x0, int y0, int x1, int y1, bool (*match)(int r, int g, int b)) const {
        const auto& px = image->pixels();
        const int w = image->width();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Pixels are four bytes each, row after row. In an image 2400 wide, x 10 and y 2
                // give (2 * 2400 + 10) * 4 = 19240, the red byte; the fourth byte is ignored.
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                       static_cast<std::size_t>(x)) *
                                      4;
                n += match(px[i], px[i + 1], px[i + 2]);
            }
        return n;
    }
};

// Searches depth first, starting with the given transform itself. The first match wins when names
// repeat, and null means there is none.
engine::Transform* FindDeep(engine::Transform& t, const std::string& name) {
    if (t.gameObject().name == name) return &t;
    for (engine::Transform* child : t.children())
        if (engine::Transform* found = FindDeep(*child, name)) return found;
    return nullptr;
}

struct ScreenBox {
    float x0, y0, x1, y1;
    // The comparisons are strict, so boxes that only touch are apart: one ending at x 100 and one
    // starting at x 100 do not overlap.
    bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

ScreenBox BoxOf(const engine::RectTransform& rect) {
    // Corners 0 and 2 are diagonal opposites, which gives the minimum and maximum only while the
    // widget is not rotated.
    const auto c = rect.GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// The overlay's fixed widgets and the fire buttons: on the screen, apart from each other, their texts
// fitting.
void ExpectALayoutWithoutOverlaps(int width, int height) {
    // A failed ASSERT here leaves only this helper; the calling test goes on with its own checks.
    engine::Canvas* canvas = nullptr;
    for (engine::Canvas* c : engine::SceneManager::FindAll<engine::Canvas>())
        if (c->gameObject().name == "InGameUI") canvas = c;
    ASSERT_NE(canvas, nullptr);
    const char* names[] = {"AlliesHealth", "ActiveBuffs", "Compass",    "TiltTrack", "PauseButton",
                           "KillerPanel",  "GunSlot",     "RocketSlot", "GuidedSlot"};
    std::vector<std::pair<std::string, ScreenBox>> boxes;
    for (const char* name : names) {
        engine::Transform* t = FindDeep(canvas->transform(), name);
        ASSERT_NE(t, nullptr) << name;
        const ScreenBox b = BoxOf(*t->gameObject().GetComponent<engine::RectTransform>());
        EXPECT_GE(b.x0, 0.f) << name;
        EXPECT_GE(b.y0, 0.f) << name;
        EXPECT_LE(b.x1, static_cast<float>(width)) << name;
        EXPECT_LE(b.y1, static_cast<float>(height)) << name;
        boxes.emplace_back(name, b);
    }
    // Starting j after i compares each pair once and never a box with itself: nine widgets make 36
    // pairs.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].second.Overlaps(boxes[j].second))
                << boxes[i].first << " / " << boxes[j].first;
    engine::Transform* overlay = FindDeep(canvas->transform(), "BattleOverlay");
    ASSERT_NE(overlay, nullptr);
    int checked = 0;
    // Passing true takes in texts on inactive objects, so a panel that is hidden at the moment has
    // its texts measured too.
    for (engine::Text* text : overlay->gameObject().GetComponentsInChildren<engine::Text>(true)) {
        if (text->text.empty()) continue;
        ++checked;
        // Half a pixel is allowed for rounding: in a box 100 wide, a text of 100.4 passes and one
        // of 100.6 fails.
        EXPECT_LE(text->preferredWidth(), text->rectTransform()->rect().width + 0.5f)
            << text->gameObject().name << " \"" << text->text << "\" is clipped";
    }
    // Guards against a pass with nothing measured, since empty texts are skipped above.
    EXPECT_GE(checked, 8);  // compass letters, titles, percentages, the close-up's caption
}

// WCAG's relative luminance of an sRGB colour (0-255 channels) and the contrast ratio of two luminances.
double Luminance(double r, double g, double b) {
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double ContrastRatio(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// The contrast of a text against what is behind it: `withText` and `without` are the same frame drawn with
// and without the texts; in the text's box the pixels the text changed most are its glyphs' cores, compared
// with the same pixels without it. Negative when the text drew too little to judge.
double TextContrast(const Picture& withText, const Picture& without, const ScreenBox& box) {
    const auto& a = withText.image->pixels();
    const auto& b = without.image->pixels();
    const int w = withText.image->width(), h = withText.image->height();
    struct Sample {
        int diff;
        std::size_t i;
    };
    std::vector<Sample> changed;
    for (int y = std::max(0, static_cast<int>(box.y0)); y < std::min(h, static_cast<int>(box.y1)); ++y)
        for (int x = std::max(0, static_cast<int>(box.x0)); x < std::min(w, static_cast<int>(box.x1)); ++x) {
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            const int d =
                std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
            if (d > 30) changed.push_back({d, i});
        }
    if (changed.size() < 20) return -1.0;
    std::sort(changed.begin(), changed.end(),
              [](const Sample& l, const Sample& r) { return l.diff > r.diff; });
    changed.resize(std::max<std::size_t>(20, changed.size() / 3));
    double text[3] = {0, 0, 0}, back[3] = {0, 0, 0};
    for (const Sample& s : changed)
        for (int c = 0; c < 3; ++c) {
            text[c] += a[s.i + static_cast<std::size_t>(c)];
            back[c] += b[s.i + static_cast<std::size_t>(c)];
        }
    const double n = static_cast<double>(changed.size());
    return ContrastRatio(Luminance(text[0] / n, text[1] / n, text[2] / n),
                         Luminance(back[0] / n, back[1] / n, back[2] / n));
}

// Red needs r above 200 and green needs r below 150, so no pixel can count for both.
bool MarkerRed(int r, int g, int b) { return r > 200 && g < 110 && b < 100; }
bool AllyGreen(int r, int g, int b) { return g > 190 && r < 150 && b < 160; }

class BattleOverlaySceneOnScreenTest : public testing_support::OffscreenSceneTest {
protected:
    void Open(int width, int height) {
        game::InstallGameServices();
        game::PlayerProgress::SetInstance(std::make_shared<testing_support::MemoryProgressSave>());
        SetUpScene("DevBattleOverlay", 105, scenes::BuildBattleOverlayScene, width, height);
        (void)engine::SceneManager::LoadSceneAsync("DevBattleOverlay");
    }
    void PressEscape() {
        engine::Input::Install();  // the frame loop pumps the script, as the app does
        engine::Input::SetScript(std::move(engine::InputScript::Parse("frame 0 key press Escape")).Value());
        Step(2, 1.0 / 60.0);
    }
    Picture Shoot(const std::string& name, int frames) {
        const std::filesystem::path shot = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove(shot);
        // Only the last frames are drawn: the picture is the last one's.
        const int drawn = std::min(frames, 3);
        StepUndrawn(frames - drawn);
        for (int frame = frames - drawn + 1; frame <= frames; ++frame) {
            if (frame == frames) renderer->RequestScreenshot(shot);
            Step(1, 1.0 / 60.0);
        }
        Picture p{engine::render::Texture::LoadPng(shot)};
        EXPECT_TRUE(p.image) << "no screenshot at " << shot;
        return p;
    }
};

}  // namespace

TEST_F(BattleOverlaySceneOnScreenTest, ThePhoneSizeShowsMarkersBarsAndBuffsClearOfTheFireButtons) {
    Open(2400, 1080);
    const Picture p = Shoot("battle_overlay_2400.png", 40);
    ASSERT_TRUE(p.image);
    // The regions below are fixed pixel positions for this width and would point at other widgets
    // at another size.
    ASSERT_EQ(p.image->width(), 2400);

    auto* aim = engine::FindFirst<game::AimCanvasLogicUI>();
    ASSERT_NE(aim, nullptr);
    EXPECT_GE(aim->ArrowCount(), 2u);  // the flanking tanks are off the screen
    EXPECT_TRUE(aim->HasEnyActiveArrows());
    EXPECT_GE(aim->EnemyContourCount(), 1u);  // the outline buff is on
    EXPECT_GE(aim->AllyContourCount(), 1u);
    auto* buffs = engine::FindFirst<game::ActiveBuffsPanelUI>();
    ASSERT_NE(buffs, nullptr);
    EXPECT_EQ(buffs->ShownIds().size(), 3u);
    EXPECT_TRUE(engine::FindFirst<game::AllyTotalHealthUI>()->MarkersPlaced());

    ExpectALayoutWithoutOverlaps(2400, 1080);
    // Image rows run bottom to top. Red markers (arrows, enemy boxes) and green ally boxes in the middle of
    // the screen; neither in the thumb corner, where the fire buttons are.
    EXPECT_GT(p.Count(600, 200, 1800, 880, MarkerRed), 300);
    // The region holds 1200 by 600 pixels, so a minimum of 300 asks for thin outlines, not filled
    // shapes.
    EXPECT_GT(p.Count(600, 100, 1800, 700, AllyGreen), 300);
    // The allies' bar top left: its green fill.
    EXPECT_GT(p.Count(40, 900, 560, 1060, AllyGreen), 1000);
}

TEST_F(BattleOverlaySceneOnScreenTest, EscapePausesTheBattleAndEscapeAgainResumes) {
    Open(1280, 720);
    StepUndrawn(20);
    ExpectALayoutWithoutOverlaps(1280, 720);
    auto* menu = engine::FindFirst<game::InGamePauseMenu>();
    ASSERT_NE(menu, nullptr);
    PressEscape();
    EXPECT_TRUE(menu->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    const Picture p = Shoot("battle_overlay_pause.png", 5);
    ASSERT_TRUE(p.image);
    // The amber "Продовжити" button in the middle of the dimmed screen.
    EXPECT_GT(p.Count(480, 360, 800, 420,
                      [](int r, int g, int b) { return r > 200 && g > 120 && g < 190 && b < 80; }),
              3000);
    PressEscape();
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

// Every text of the mission interface over the battlefield, at the phone's size, stands out from what is
// behind it by WCAG's 4.5:1 for normal text: the same frame is drawn again with the texts see-through.
TEST_F(BattleOverlaySceneOnScreenTest, TextOverTheBattlefieldKeepsItsContrast) {
    Open(2400, 1080);
    const Picture withText = Shoot("battle_overlay_texts.png", 40);
    ASSERT_TRUE(withText.image);
    engine::Canvas* canvas = nullptr;
    for (engine::Canvas* c : engine::SceneManager::FindAll<engine::Canvas>())
        if (c->gameObject().name == "InGameUI") canvas = c;
    ASSERT_NE(canvas, nullptr);
    struct Shown {
        engine::Text* text;
        ScreenBox box;
    };
    std::vector<Shown> shown;
    for (engine::Text* text : canvas->gameObject().GetComponentsInChildren<engine::Text>(false)) {
        if (text->text.empty() || text->color.w <= 0.f) continue;
        shown.push_back({text, BoxOf(*text->rectTransform())});
        text->color.w = 0.f;
    }
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "battle_overlay_no_texts.png";
    std::filesystem::remove(shot);
    renderer->RequestScreenshot(shot);
    Step(1, 0.0);  // the same frame: nothing moves
    const Picture without{engine::render::Texture::LoadPng(shot)};
    ASSERT_TRUE(without.image);
    int judged = 0;
    for (const Shown& s : shown) {
        const double ratio = TextContrast(withText, without, s.box);
        if (ratio < 0.0) continue;
        ++judged;
        EXPECT_GE(ratio, 4.5) << s.text->gameObject().name << " \"" << s.text->text << "\"";
    }
    EXPECT_GE(judged, 8);  // the compass letters, the tilt caption, the allies' title and percentage
}
