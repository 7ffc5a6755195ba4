// Missions played from the first frame to the results screen through the real input path, as on a phone: a
// drag turns the drone's view, a second finger held on a fire button where the screen shows it shoots, and
// the mission records what a player's would.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/core/Random.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/PlayerContext.h"
#include "game/battle_ui/AimCanvasUI.h"
#include "game/battle_ui/FovSwitcher.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/battle_ui/WeaponButtonsBlockUI.h"
#include "game/mission/LevelManager.h"
#include "game/progress/PlayerProgress.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/mission/MissionScene.h"
#include "tests/support/BattleAutopilot.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/TextFit.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class MissionPlayTest : public testing_support::GameTest {
protected:
    MissionPlayTest() : GameTest(kWidth, kHeight) {}
    void SetUp() override {
        GameTest::SetUp();
        // After the input pump, before the interface routes the pointer: where a script's events go.
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1, [this] {
            if (pilot) autopilot.Frame();
        });
    }

    // Plays until the results screen has its outcome, or `seconds` of game time.
    game::LevelManager* Play(const std::string& mission, double seconds) {
        (void)engine::SceneManager::LoadSceneAsync(mission, engine::LoadSceneMode::Single);
        Step(2);
        game::LevelManager* manager = engine::FindFirst<game::LevelManager>();
        if (!manager) return nullptr;
        const int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames && !manager->IsResultHandled(); ++i) Step();
        Step(60 * 4);  // the slow motion, the result delay and the screen's opening
        return manager;
    }

    testing_support::ScopedDataFolder data;
    testing_support::BattleAutopilot autopilot;
    bool pilot = true;
};

// The mission interface's texts, the ammunition counters among them, with the largest count there is and a
// 40-character text: inside their boxes, at a legible size.
TEST_F(MissionPlayTest, EveryTextOfTheMissionInterfaceFitsItsBox) {
    pilot = false;
    (void)engine::SceneManager::LoadSceneAsync("Level_06", engine::LoadSceneMode::Single);
    Step(30);
    ASSERT_NE(engine::FindFirst<game::LevelManager>(), nullptr);
    const int checked =
        testing_support::ExpectEveryTextFits({"2147483647", "∞", "Щонайдовша назва у сорок літер завдовжки"});
    EXPECT_GE(checked, 60);
}

TEST_F(MissionPlayTest, ShootingEveryEnemyWinsMissionOneWithStarsSaved) {
    game::LevelManager* manager = Play("Level_01", 240.0);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->IsResultHandled()) << "the mission never ended";
    EXPECT_EQ(manager->EnemiesKilled(), manager->EnemiesTotal());
    EXPECT_GT(autopilot.shotsHeld, 0);
    const int stars = game::PlayerProgress::Instance().GetLevelBestStars(1);
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 3);

    const std::string progress = data.Read(data.File("KorvanthProgress.json"));
    EXPECT_NE(progress.find("Korvanth_LevelBestStars_1"), std::string::npos) << progress;
    const std::string analytics = data.Read(data.File("analytics.jsonl"));
    EXPECT_NE(analytics.find("\"mission_start\""), std::string::npos) << analytics;
    EXPECT_NE(analytics.find("\"mission_end\""), std::string::npos) << analytics;
    EXPECT_NE(analytics.find("\"mission_complete_lvl_2\""), std::string::npos) << analytics;
    EXPECT_TRUE(log.Contains("Ally healths at start: 5"));
}

// One case per mission, so that ctest runs the missions side by side.
template <typename Case>
class EveryMission : public MissionPlayTest, public testing::WithParamInterface<Case> {};

template <typename Case>
std::string SceneName(const testing::TestParamInfo<Case>& info) {
    return info.param.scene;
}

// A drone that never fires loses every mission, each with its defeat title typed out on the results screen
// and in the mission's exit record, and no stars: the allies fall (the launchers' salvos and missiles alone
// are enough), or the nuclear cargo reaches the border and goes off.
struct Defeat {
    const char* scene;
    int index;
    const char* title;
    friend void PrintTo(const Defeat& m, std::ostream* os) { *os << m.scene; }
};
using NeverFiringLosesEveryMission = EveryMission<Defeat>;

TEST_P(NeverFiringLosesEveryMission, WithItsDefeatTitleAndNoStars) {
    const Defeat& m = GetParam();
    pilot = false;
    game::LevelManager* manager = Play(m.scene, 400.0);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->IsResultHandled()) << "the mission never ended";
    Step(60 * 4);  // the title types out
    game::ResultsUI* results = engine::FindFirst<game::ResultsUI>();
    ASSERT_NE(results, nullptr);
    ASSERT_NE(results->titleText.Get(), nullptr);
    EXPECT_NE(results->titleText.Get()->text.find(m.title), std::string::npos)
        << results->titleText.Get()->text;
    if (m.index != 10) {  // the cargo's blast takes its escort
        EXPECT_EQ(manager->EnemiesKilled(), 0);
    }
    EXPECT_EQ(game::PlayerProgress::Instance().GetLevelBestStars(m.index), 0);
    const std::string analytics = data.Read(data.File("analytics.jsonl"));
    EXPECT_NE(analytics.find(std::string("\"exit_reason\",\"Operation failed! \\n ") + m.title + "\""),
              std::string::npos)
        << analytics;
}

INSTANTIATE_TEST_SUITE_P(
    MissionPlay, NeverFiringLosesEveryMission,
    testing::Values(Defeat{"Level_01", 1, "Allies defeated"}, Defeat{"Level_04", 4, "Allies defeated"},
                    Defeat{"Level_05", 5, "Allies defeated"}, Defeat{"Level_06", 6, "Allies defeated"},
                    Defeat{"Level_07", 7, "Allies defeated"}, Defeat{"Level_08", 8, "Allies defeated"},
                    Defeat{"Level_09", 9, "Allies defeated"},
                    Defeat{"Level_10", 10, "The cargo got through"}),
    SceneName<Defeat>);

// The later missions can be won with the default loadout too.
struct Win {
    const char* scene;
    int index;
    friend void PrintTo(const Win& m, std::ostream* os) { *os << m.scene; }
};
using TheLaterMissionsCanBeWon = EveryMission<Win>;

TEST_P(TheLaterMissionsCanBeWon, WithTheDefaultLoadout) {
    const Win& m = GetParam();
    game::LevelManager* manager = Play(m.scene, 300.0);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->IsResultHandled())
        << manager->EnemiesKilled() << " of " << manager->EnemiesTotal() << " enemies down, fire held "
        << autopilot.shotsHeld << " frames in " << autopilot.firePresses << " presses";
    EXPECT_EQ(manager->EnemiesKilled(), manager->EnemiesTotal()) << data.Read(data.File("analytics.jsonl"));
    EXPECT_GE(game::PlayerProgress::Instance().GetLevelBestStars(m.index), 1);
}

INSTANTIATE_TEST_SUITE_P(MissionPlay, TheLaterMissionsCanBeWon,
                         testing::Values(Win{"Level_02", 2}, Win{"Level_03", 3}, Win{"Level_04", 4},
                                         Win{"Level_05", 5}, Win{"Level_06", 6}, Win{"Level_07", 7},
                                         Win{"Level_08", 8}, Win{"Level_09", 9}, Win{"Level_10", 10}),
                         SceneName<Win>);

// The same input replays the same battle, bit for bit: each long enough for the launchers' first salvo or
// missile to land, wrecks to be thrown and the nuclear truck to go off. Each run starts as a fresh process
// would: a restart inside the game reuses the effects the last battle parked, which are older objects, and
// so orders their contacts differently from a first battle.
struct Replay {
    const char* scene;
    double seconds;
    friend void PrintTo(const Replay& m, std::ostream* os) { *os << m.scene << ", " << m.seconds << " s"; }
};
using TheSameInputGivesTheSameBattle = EveryMission<Replay>;

TEST_P(TheSameInputGivesTheSameBattle, BitForBit) {
    const Replay& m = GetParam();
    std::uint64_t digests[2] = {};
    for (std::uint64_t& digest : digests) {
        // As a fresh process starts: nothing of the last run left, pooled effects included.
        RestartAsAFreshProcess();
        engine::Random::InitState(5489);
        autopilot = testing_support::BattleAutopilot();
        Play(m.scene, m.seconds);
        digest = scenes::BattleDigest();
    }
    EXPECT_EQ(digests[0], digests[1]);
    EXPECT_GT(autopilot.shotsHeld, 0);  // shots were fired: a still battle would prove little
}

INSTANTIATE_TEST_SUITE_P(MissionPlay, TheSameInputGivesTheSameBattle,
                         testing::Values(Replay{"Level_01", 20.0}, Replay{"Level_04", 40.0},
                                         Replay{"Level_05", 24.0}, Replay{"Level_06", 32.0},
                                         Replay{"Level_07", 40.0}, Replay{"Level_08", 45.0},
                                         Replay{"Level_09", 40.0}, Replay{"Level_10", 30.0}),
                         SceneName<Replay>);

}  // namespace

namespace {

// The child of the mission's interface canvas that holds `t`.
const engine::Transform* UnderCanvas(const engine::Transform* t) {
    while (t && t->parent() && t->parent()->parent()) t = t->parent();
    return t;
}

}  // namespace

// Ally and enemy boxes may pass under the thumb's corner: the fire buttons and the zoom are drawn after them.
// The drone's camera draws the profile's sky through the tonemapped material, clouds and all, while the
// scene's own sky (for the ambient light) stays the plain one; the ground carries its detail texture.
TEST_F(MissionPlayTest, TheDroneCameraDrawsTheTonemappedCloudySkyOverDetailedGround) {
    namespace render = engine::render;
    pilot = false;
    (void)engine::SceneManager::LoadSceneAsync("Level_06", engine::LoadSceneMode::Single);
    Step(2);
    const render::Camera* camera = render::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->clearFlags, render::CameraClearFlags::Skybox);
    const auto* sky = camera->GetComponent<render::Skybox>();
    ASSERT_TRUE(sky && sky->material);
    EXPECT_EQ(sky->material->name, "Generated_TonemappedSkybox");
    EXPECT_TRUE(sky->material->IsKeywordEnabled("_CUSTOM_TONEMAP"));
    EXPECT_TRUE(sky->material->GetTexture("_CloudTex").texture) << "no clouds on the camera's sky";
    EXPECT_GT(sky->material->GetFloat("_CloudIntensityR"), 0.f);
    ASSERT_TRUE(render::RenderSettings::skybox);
    EXPECT_EQ(render::RenderSettings::skybox->name, "Generated_GlobalSkybox");
    EXPECT_FALSE(render::RenderSettings::skybox->IsKeywordEnabled("_CUSTOM_TONEMAP"));

    const render::Material* material = nullptr;
    for (const render::MeshRenderer* r : engine::FindAll<render::MeshRenderer>())
        if (r->gameObject().name == "Ground") material = r->sharedMaterial().get();
    ASSERT_NE(material, nullptr) << "no ground";
    EXPECT_TRUE(material->IsKeywordEnabled("_DETAIL_ON"));
    const auto detail = material->GetTexture("_DetailTex").texture;
    ASSERT_TRUE(detail);
    EXPECT_GE(detail->width(), 512);
    EXPECT_TRUE(detail->repeat && detail->mipmaps);
}

TEST_F(MissionPlayTest, TheFireButtonsAreDrawnOverTheOutlineBoxes) {
    (void)engine::SceneManager::LoadSceneAsync("Level_01", engine::LoadSceneMode::Single);
    Step(2);
    const auto* aim = engine::FindFirst<game::AimCanvasLogicUI>(true);
    const auto* buttons = engine::FindFirst<game::WeaponButtonsBlockUI>(true);
    const auto* zoom = engine::FindFirst<game::FovSwitcher>(true);
    ASSERT_TRUE(aim && aim->allyDetectionContainer && buttons && zoom);
    const engine::RectTransform* boxes = aim->allyDetectionContainer.Get();
    const engine::Transform* overlay = UnderCanvas(&boxes->transform());
    ASSERT_EQ(overlay->parent(), buttons->transform().parent());
    EXPECT_GT(buttons->transform().GetSiblingIndex(), overlay->GetSiblingIndex());
    EXPECT_GT(zoom->transform().GetSiblingIndex(), overlay->GetSiblingIndex());
}
