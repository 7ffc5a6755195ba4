/*
 * Drives a ResultsUI component through real frames on a hand-built results screen and checks what
 * the player would see and hear. SetUp wires the objects while the root is inactive and then wakes
 * it; each test adjusts public fields, calls Show, and steps time either by exact amounts or
 * through RunToEnd until the title routine stops. Colours, title text and per-character vertex
 * colours are read back from the UI objects, while sounds are recognised by which clip a voice
 * plays. Settings must be changed before Show, since the sequence starts there. Two tests also
 * register scenes and count their builds to see what the buttons load.
 */
#include "game/battle_ui/ResultsUI.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/sound/AudioClip.h"
#include "engine/sound/AudioSource.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/GameAudioManager.h"
#include "game/audio/SoundEvent.h"
#include "game/types/LevelResult.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

// One frame at 60 frames a second; a frame count from RunToEnd times this gives seconds.
constexpr double kDt = 1.0 / 60.0;
// The markup expected after a partly typed title. It matches size 65 and offset 0.22, and most
// tests leave those two fields at the component's defaults, so changing the defaults breaks these
// comparisons too.
const std::string kCursor = "<voffset=0.22em><size=65%>\xE2\x96\x88</size></voffset>";

// Each call makes its own clip, so two sounds never share a clip pointer and Playing can tell
// their voices apart.
std::shared_ptr<SoundEvent> Sound(bool loop = false) {
    auto s = std::make_shared<SoundEvent>();
    s->category = AudioCategory::PlayerImpact;  // no voice limit
    s->spatial = false;
    s->loop = loop;
    // Twenty seconds of silence: longer than a whole sequence of about 5.6 s, so a one-shot
    // started early is still active when the test counts voices at the end.
    s->clips.push_back(engine::AudioClip::FromSamples(
        std::vector<float>(engine::AudioClip::kSampleRate * 20, 0.f), 1, engine::AudioClip::kSampleRate));
    return s;
}

// Both anchors sit on the same point, so the rectangle does not stretch with its parent and the
// size delta is its actual size.
engine::RectTransform& Rect(engine::Transform& parent, const char* name, engine::Vec2 anchor,
                            engine::Vec2 size) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent);
    auto& rt = engine::RectTransform::Ensure(go);
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    return rt;
}

// A results screen as a mission scene wires it: panel, images, title, kills line, three slots, two buttons.
class ResultsUITest : public testing_support::EngineTest {
protected:
    // The order matters: the root goes inactive before any child or component is added, every
    // reference is assigned, and only then is it activated, so the component wakes with its wiring
    // complete.
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject& canvasObject = engine::GameObject::Create("Canvas");
        auto& canvasRect = engine::RectTransform::Ensure(canvasObject);
        // The stretched root and panel take their size from this rectangle, and the title's slide
        // is measured against it.
        canvasRect.SetSizeDelta(engine::Vec2(1280.f, 720.f));
        canvasObject.AddComponent<engine::Canvas>();

        root = &engine::GameObject::Create("Results", &canvasObject.transform());
        engine::RectTransform::Ensure(*root).Stretch();
        root->SetActive(false);  // wakes once wired, as a built scene does
        engine::Transform& r = root->transform();
        panel = &engine::GameObject::Create("Panel", &r);
        engine::RectTransform::Ensure(*panel).Stretch();
        engine::Transform& p = panel->transform();
        win = &engine::GameObject::Create("Win", &p);
        lose = &engine::GameObject::Create("Lose", &p);
        title = &Rect(p, "Title", engine::Vec2(0.5f), engine::Vec2(900.f, 80.f))
                     .gameObject()
                     .AddComponent<engine::Text>();
        title->fontSize = 48.f;
        stats = &Rect(p, "Stats", engine::Vec2(0.5f, 0.3f), engine::Vec2(600.f, 40.f))
                     .gameObject()
                     .AddComponent<engine::Text>();
        auto& row = Rect(p, "Stars", engine::Vec2(0.5f, 0.6f), engine::Vec2(300.f, 100.f));
        // Puts the slots at a quarter, a half and three quarters of the row's width: i = 0 gives
        // 0.25, i = 2 gives 0.75. Array order is also the order in which stars are earned.
        for (int i = 0; i < 3; ++i)
            stars[i] = &Rect(row.transform(), "Slot", engine::Vec2(0.25f * static_cast<float>(i + 1), 0.5f),
                             engine::Vec2(90.f))
                            .gameObject()
                            .AddComponent<engine::Image>();
        menu = &Rect(p, "Menu", engine::Vec2(0.3f, 0.1f), engine::Vec2(300.f, 80.f))
                    .gameObject()
                    .AddComponent<engine::Button>();
        restart = &Rect(p, "Restart", engine::Vec2(0.7f, 0.1f), engine::Vec2(300.f, 80.f))
                       .gameObject()
                       .AddComponent<engine::Button>();

        ui = &root->AddComponent<ResultsUI>();
        ui->panelRoot = panel;
        ui->winImage = win;
        ui->loseImage = lose;
        ui->titleText = title;
        ui->statsText = stats;
        ui->starsRowRoot = &row.gameObject();
        // Keeps the same order as the stars array, so index i means the same slot in the component
        // and in the checks.
        for (auto* s : stars) ui->resultStarImages.emplace_back(s);
        ui->goToMenuButton = menu;
        ui->restartButton = restart;
        ui->starSound = starSound;
        ui->thirdStarSound = thirdSound;
        ui->starRevealSound = revealSound;
        ui->titleTypingLoop = typingLoop;
        ui->winSound = winSound;
        root->SetActive(true);
        // One frame lets the component finish starting up, so each test begins from the hidden
        // state.
        Step(1, kDt);
    }

    // Steps frames until the title routine ends; the number of frames it took, or -1 past the limit.
    int RunToEnd(int limit = 1200) {
        // Tests for the end before stepping, so it returns 0 when no routine is running. Callers
        // therefore require more than 0: that fails both a Show that started nothing and the -1 of
        // a routine that never ended. The default limit is 1200 / 60 = 20 s.
        for (int frame = 0; frame < limit; ++frame) {
            if (!ui->IsTitleRunning()) return frame;
            Step(1, kDt);
        }
        return -1;
    }

    // How many one-shot voices play each of the given sounds' clips.
    static int Playing(const SoundEvent& sound) {
        int n = 0;
        // Identity is by clip pointer, not by SoundEvent, and only voices still active count; a
        // clip that had run out would be missed.
        for (const engine::AudioSource* s : GameAudioManager::Instance().ActiveOneShotSources())
            if (s->clip == sound.clips.front()) ++n;
        return n;
    }

    // Members keep the sounds alive and let a test swap in new ones. The two looping sounds are
    // followed through the component's handles, not through Playing.
    std::shared_ptr<SoundEvent> starSound = Sound(), thirdSound = Sound(), revealSound = Sound();
    std::shared_ptr<SoundEvent> typingLoop = Sound(true), winSound = Sound(true);
    engine::GameObject *root = nullptr, *panel = nullptr, *win = nullptr, *lose = nullptr;
    engine::Text *title = nullptr, *stats = nullptr;
    engine::Image* stars[3] = {};
    engine::Button *menu = nullptr, *restart = nullptr;
    ResultsUI* ui = nullptr;
};

}  // namespace

// Follows a three-star win from the hidden screen to the last frame: what Show does at once, how
// long the sequence takes, and the state it leaves behind.
TEST_F(ResultsUITest, IsHiddenUntilShownAndAWinRunsTheWholeSequence) {
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(ui->starsRowRoot.Get()->activeSelf());
    EXPECT_FALSE(title->raycastTarget);
    // Taken before Show, because the sequence moves the title and the slide can only be measured
    // from its resting place.
    const engine::Vec2 titleHome = title->GetComponent<engine::RectTransform>()->anchoredPosition();

    // Seven kills of nine and three stars; the kills line below is built from the first pair.
    ui->Show(LevelResult::CreateWin(1, 7, 9, 3));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(win->activeSelf());
    EXPECT_FALSE(lose->activeSelf());
    EXPECT_EQ(stats->text, "Ворогів знищено: 7 / 9");
    EXPECT_NE(ui->OutcomeMusicHandle(), 0);
    EXPECT_NE(ui->TypingLoopHandle(), 0);
    EXPECT_EQ(title->text, kCursor);  // nothing typed yet

    const int frames = RunToEnd();
    ASSERT_GT(frames, 0);
    // The tolerance of 0.35 s absorbs rounding to whole frames at each stage, yet would still
    // catch a stage that is dropped or doubled if it lasts longer than that.
    EXPECT_NEAR(frames * kDt, 5.6, 0.35);  // the sequence with the defaults
    EXPECT_EQ(ui->TypingLoopHandle(), 0);
    EXPECT_EQ(title->text, "OBJECTIVE COMPLETE");
    EXPECT_EQ(title->color, ui->winTitleColor);
    const engine::Vec2 titleNow = title->GetComponent<engine::RectTransform>()->anchoredPosition();
    EXPECT_GT(titleNow.y, titleHome.y + 100.f);  // slid up toward the top of its parent
    EXPECT_TRUE(ui->starsRowRoot.Get()->activeSelf());
    for (auto* s : stars) {
        // The reveal may scale the stars while it runs, so the final scale must be exactly one
        // again.
        EXPECT_EQ(s->transform().localScale(), engine::Vec3(1.f));
        EXPECT_EQ(s->color, ui->starFilledColor);
    }
}

// The star count decides which sound each slot plays. Three stars with a third sound give two star
// sounds and one third sound; without it the star sound plays three times. Five stars act as
// three, and zero plays neither.
TEST_F(ResultsUITest, EarnedStarsFillInOrderWithTheirSoundsAndTheRestGreyOut) {
    struct Case {
        int stars;
        bool thirdSet;
        int filled;
        int starSounds;
        int thirdSounds;
    };
    // Columns: stars in the result, whether a third-star sound is set, slots filled, star sounds,
    // third-star sounds.
    const Case cases[] = {
        {2, true, 2, 2, 0}, {3, true, 3, 2, 1}, {3, false, 3, 3, 0}, {5, true, 3, 2, 1}, {0, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // Voices from the previous case can still be playing their 20 s clips, and Playing matches
        // by clip, so reusing the clips would add the old voices to the new count.
        starSound = Sound(), thirdSound = Sound(), revealSound = Sound();  // fresh clips to count
        ui->starSound = starSound;
        ui->starRevealSound = revealSound;
        // Null here stands for a screen with no special third sound, where the third star falls
        // back to starSound.
        ui->thirdStarSound = c.thirdSet ? thirdSound : nullptr;
        ui->animateTitle = false;  // the stars are what this case is about
        ui->Show(LevelResult::CreateWin(2, 5, 5, c.stars));
        ASSERT_GT(RunToEnd(), 0);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stars[i]->color, i < c.filled ? ui->starFilledColor : ui->starUnearnedColor);
        }
        // The reveal sound belongs to the slot, not to the star, so it plays three times even when
        // no star was earned.
        EXPECT_EQ(Playing(*revealSound), 3);
        EXPECT_EQ(Playing(*starSound), c.starSounds);
        EXPECT_EQ(Playing(*thirdSound), c.thirdSounds);
    }
}

// The defeat title is the reason given, unless it is empty or only spaces; "   " must not leave a
// blank title, so it shows DEFEAT.
TEST_F(ResultsUITest, ADefeatTypesItsReasonOrTheFallbackInTheLoseColour) {
    struct Case {
        const char* reason;
        bool showMenu;
        const char* title;
    };
    const Case cases[] = {
        {"Усі союзники загинули", true, "Усі союзники загинули"},
        {"   ", false, "DEFEAT"},
        {"", true, "DEFEAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Alternates between cases on one screen, so the menu button has to be set both ways by
        // Show and cannot just keep the state of the previous result.
        ui->_showGoToMenuButtonAfterLose = c.showMenu;
        ui->Show(LevelResult::CreateLose(1, 2, 9, std::string(c.reason)));
        EXPECT_FALSE(win->activeSelf());
        EXPECT_TRUE(lose->activeSelf());
        EXPECT_EQ(menu->gameObject().activeSelf(), c.showMenu);
        ASSERT_GT(RunToEnd(), 0);
        EXPECT_EQ(title->text, c.title);
        EXPECT_EQ(title->color, ui->loseTitleColor);
        for (auto* s : stars) EXPECT_EQ(s->color, ui->starUnearnedColor);
    }
}

// A title with rich-text tags and runs of spaces has fewer laid-out glyphs than bytes or code points: the
// typing must still end, with the title whole.
TEST_F(ResultsUITest, TypingEndsForTitlesWithTagsAndSpaces) {
    // These cover tags around words, spaces only, nested size changes, two-byte letters and a
    // title with no characters at all. Counting bytes instead of laid-out characters would wait
    // for glyphs that never come.
    const char* titles[] = {
        "<b>MISSION</b>  <color=#FFCC00>FAILED</color>",
        "     ",
        "A <size=120%>B</size> C<b></b>",
        "Ціль <b>знищено</b>!",
        "<b></b>",
    };
    // Scrambling builds the visible text differently from plain typing, so each title runs both
    // ways.
    for (bool scramble : {true, false}) {
        for (const char* t : titles) {
            SCOPED_TRACE(t);
            ui->titleScrambleWhileReveal = scramble;
            ui->winResultTitle = t;
            ui->Show(LevelResult::CreateWin(1, 1, 1, 1));
            EXPECT_GT(RunToEnd(), 0);
            // A title of tags alone has nothing to type and ends as an empty string; every other
            // title, the five spaces included, must come back exactly as written, tags and all.
            EXPECT_EQ(title->text, std::string(t) == "<b></b>" ? "" : t);
            EXPECT_EQ(ui->TypingLoopHandle(), 0);
        }
    }
}

// Typing is tied to elapsed time, one character per 0.06 s, and not to the number of frames, so a
// slow frame shows several letters together and later letters keep their places on the grid.
TEST_F(ResultsUITest, CharactersAppearOnTheirGridAndALongFrameCatchesUp) {
    ui->titleScrambleWhileReveal = false;
    ui->Show(LevelResult::CreateWin(1, 1, 1, 1));
    Step(1, 0.2);  // 0.06, 0.12 and 0.18 have passed
    EXPECT_EQ(title->text, "OBJ" + kCursor);
    Step(1, 0.05);  // 0.25: the fourth at 0.24, on the grid
    EXPECT_EQ(title->text, "OBJE" + kCursor);
    // The first three appeared together 0.05 s ago: a seventh of the way from white to green, cut to 8 bits.
    const engine::TextInfo& info = title->textInfo();
    for (int i = 0; i < 3; ++i) {
        // The vertex index leads from a laid-out character to its own corner colours, where the
        // fade is applied; the title's overall colour would not show it.
        const auto c = title->vertexColors()[static_cast<std::size_t>(info.characterInfo[i].vertexIndex)];
        // The exact value is 226.57, so 226 also proves that the channel is cut and not rounded,
        // which would give 227. Green works the same way: 250.57 becomes 250.
        EXPECT_EQ(c.r, 226);  // 255 + (56 - 255) × 0.05 / 0.35
        EXPECT_EQ(c.g, 250);  // 255 + (224 - 255) × 0.05 / 0.35
    }
    // Now at 0.26 s; the fifth letter is due at 0.30, so the text must not change. Counting from
    // the late frame instead of the grid would shift that time.
    Step(1, 0.01);
    EXPECT_EQ(title->text, "OBJE" + kCursor);

    ui->titleScrambleWhileReveal = true;  // letters scramble from the set, the space stays a space
    // A set of one character makes the random choice predictable.
    ui->titleScrambleCharset = "#";
    ui->winResultTitle = "AB CD";
    ui->Show(LevelResult::CreateWin(1, 1, 1, 1));
    Step(1, 0.25);
    // At 0.25 s four characters are due: A, B, the space and C. The space counts as one of them
    // but is not scrambled.
    EXPECT_EQ(title->text, "## #" + kCursor);
}

// A tag is written only when it changes something: size 100 needs no size tag, and an offset as
// small as 0.00005 counts as zero. Size 140 also gives the bare cursor, so a size above 100 never
// enlarges it.
TEST_F(ResultsUITest, CursorMarkupFollowsItsSizeAndOffset) {
    struct Case {
        int size;
        float offset;
        std::string markup;
    };
    const Case cases[] = {
        {65, 0.22f, kCursor},
        {100, 0.f, "\xE2\x96\x88"},
        {140, 0.00005f, "\xE2\x96\x88"},
        {50, -0.1f, "<voffset=-0.1em><size=50%>\xE2\x96\x88</size></voffset>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ui->titleCursorSizePercent = c.size;
        ui->titleCursorVerticalOffsetEm = c.offset;
        EXPECT_EQ(ui->CursorMarkup(), c.markup);
    }
}

// With typing off, the full title and its cursor are laid out in the very call to Show, before any
// frame has passed.
TEST_F(ResultsUITest, TheStaticTitleShowsAtOnceAndBlinksBeforeTheSlide) {
    ui->animateTitle = false;
    ui->Show(LevelResult::CreateWin(1, 1, 1, 2));
    EXPECT_EQ(title->text, "OBJECTIVE COMPLETE" + kCursor);
    const engine::TextInfo& info = title->textInfo();
    // Eighteen characters of title, its space included, plus the cursor. The cursor's tags add
    // nothing to the count.
    ASSERT_EQ(info.characterCount, 19);
    const engine::Color32 green = engine::Color32::FromColor(ui->winTitleColor);
    EXPECT_EQ(title->vertexColors()[static_cast<std::size_t>(info.characterInfo[0].vertexIndex)], green);
    const auto& cursor = info.characterInfo[18];
    // The cursor is compared with the default Color32 and not with the title's green: it is
    // coloured apart from the letters.
    EXPECT_EQ(title->vertexColors()[static_cast<std::size_t>(cursor.vertexIndex)], engine::Color32{});
    Step(1, 0.3);  // half a blink period: the cursor is hidden
    EXPECT_EQ(title->vertexColors()[static_cast<std::size_t>(cursor.vertexIndex)].a, 0);
    const int frames = RunToEnd();
    // The 0.3 s already stepped is added back, because RunToEnd counts only its own frames. The
    // stages add up to 3.74 s.
    EXPECT_NEAR(frames * kDt + 0.3, 1.68 + 0.45 + 0.9 + 0.28 + 0.15 + 0.28, 0.3);
}

// Covers two promises: music already started is not started again by Show, and of several taps
// only the first loads a scene.
TEST_F(ResultsUITest, OutcomeMusicStartsOnceAndTheButtonsLoadOneSceneWithTimeRunning) {
    std::map<std::string, int> built;
    engine::SceneManager::RegisterScene("MainMenu", 1, [&](engine::Scene&) { ++built["MainMenu"]; });
    engine::SceneManager::RegisterScene("Level_02", 5, [&](engine::Scene&) { ++built["Level_02"]; });
    (void)engine::SceneManager::LoadSceneAsync("Level_02", engine::LoadSceneMode::Additive);
    // The load is asynchronous; these frames let it finish, so the scene exists before it is
    // looked up by name.
    Step(2, kDt);
    ASSERT_EQ(built["Level_02"], 1);
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("Level_02"));

    ui->PlayOutcomeMusic(true);
    const int music = ui->OutcomeMusicHandle();
    // The outcome differs from the first call, yet the running music is kept: the handle must stay
    // the same here and after Show.
    ui->PlayOutcomeMusic(false);
    ui->Show(LevelResult::CreateWin(2, 1, 1, 1));
    EXPECT_EQ(ui->OutcomeMusicHandle(), music);
    // Counted while the music plays, so the later count has to be lower once it has stopped.
    const int loops = GameAudioManager::Instance().LoopCount();

    engine::Time::SetTimeScale(0.25f);  // as the last-kill slow motion may leave it
    // The restart acts during the click itself: the handle, the flag and the time scale are
    // checked below before any frame is stepped.
    restart->onClick.Invoke();
    restart->onClick.Invoke();
    menu->onClick.Invoke();
    EXPECT_TRUE(ui->LoadRequested());
    EXPECT_EQ(ui->OutcomeMusicHandle(), 0);
    EXPECT_LT(GameAudioManager::Instance().LoopCount(), loops);  // the music stopped
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    Step(3, kDt);
    // One build from the additive load above and one from the restart; a second accepted tap would
    // make it three.
    EXPECT_EQ(built["Level_02"], 2);  // restarted once, by its build index
    EXPECT_EQ(built["MainMenu"], 0);  // the later taps did nothing
}

// Unlike the restart, the menu button waits for the end of the frame before it resets time and
// loads. A refused restart must not set the load flag, or the menu tap after it would be ignored.
TEST_F(ResultsUITest, TheMenuButtonLoadsTheMainMenuAfterTheFrameEnds) {
    int menus = 0;
    engine::SceneManager::RegisterScene("MainMenu", 1, [&](engine::Scene&) { ++menus; });
    ui->Show(LevelResult::CreateLose(1, 0, 3, "Боєприпаси закінчилися"));
    restart->onClick.Invoke();  // no mission scene to restart: said so, and the menu stays reachable
    EXPECT_TRUE(log.Contains("ResultsUI: no scene with build index"));
    EXPECT_FALSE(ui->LoadRequested());
    engine::Time::SetTimeScale(0.f);  // paused
    // Both taps fall in the same frame, before the delayed load has run, so the second must be
    // stopped by the pending request and not by the scene change.
    menu->onClick.Invoke();
    menu->onClick.Invoke();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);  // nothing before the end of the frame
    // The wait must pass even at a time scale of zero, or a paused game could never leave for the
    // menu.
    Step(3, kDt);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(menus, 1);
}

// The title's characters are counted by the text component's own reading of the markup, so the cursor after
// a line break tag, a carriage return or a tag the component shows as written is the layout's last character
// and blinks.
TEST_F(ResultsUITest, TheCursorBlinksAfterAnyMarkupTheTextComponentReads) {
    ui->animateTitle = false;
    for (const char* t :
         {"MISSION<br>DONE", "MISSION\r\nDONE", "<color=red>DONE</color>", "<b>A</b><br/>B"}) {
        SCOPED_TRACE(t);
        ui->winResultTitle = t;
        ui->Show(LevelResult::CreateWin(1, 1, 1, 2));
        const engine::TextInfo& info = title->textInfo();
        ASSERT_GT(info.characterCount, 0);
        // The cursor is appended to the title, so it is found as the last laid-out character,
        // whatever the markup in front of it did to the count.
        const auto& cursor = info.characterInfo[static_cast<std::size_t>(info.characterCount - 1)];
        ASSERT_TRUE(cursor.isVisible);
        Step(1, 0.3);  // half a blink period: the cursor is hidden
        EXPECT_EQ(title->vertexColors()[static_cast<std::size_t>(cursor.vertexIndex)].a, 0);
        // Lets the routine finish before the next title is shown on the same screen.
        RunToEnd();
    }
}
