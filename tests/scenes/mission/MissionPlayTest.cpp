// Missions played from the first frame to the results screen through the real input path: a drag turns the
// drone's view as a finger would, the desktop's fire keys shoot, and the mission records what a player's
// would.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/PlayerContext.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/mission/LevelManager.h"
#include "game/progress/PlayerProgress.h"
#include "game/startup/GameServices.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneRegistry.h"
#include "scenes/mission/MissionScene.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A player in a hurry: turns the view onto the enemy closest to the crosshair with one long drag and fires
// at it when it sits under the crosshair: the gun at soldiers, guided rockets at tanks, whatever is left when
// those are spent.
class Autopilot {
public:
    bool fire = true;
    int shotsHeld = 0;

    void Frame() {
        game::PlayerContext* player = game::PlayerContext::Instance();
        engine::render::Camera* camera = player ? player->PlayerCamera() : nullptr;
        if (!camera) return;
        // Stays on one enemy until it falls: a guided rocket follows the crosshair all the way in.
        const game::EnemyUnit* target = _target.Get();
        if (!target || !target->IsVisibleToPlayerSystems() || !InReach(*camera, *target))
            target = PickTarget(*camera);
        _target = const_cast<game::EnemyUnit*>(target);
        ReleaseKeys();
        if (!target) return;
        const bool tank = target->Type() == game::EnemyType::Vehicle;
        const Vec3 aim = AimOf(*target);
        const Vec3 screen = camera->WorldToScreenPoint(aim);
        const Vec2 off(screen.x - kWidth * 0.5f, screen.y - kHeight * 0.5f);
        Drag(Vec2(std::clamp(off.x * 0.9f, -60.f, 60.f), std::clamp(off.y * 0.9f, -60.f, 60.f)));
        if (!fire || !InReach(*camera, *target) || std::fabs(off.x) > 6.f || std::fabs(off.y) > 6.f) return;
        _held = KeyFor(*player, tank);
        engine::Input::InjectKey(_held, true);
        ++shotsHeld;
    }

private:
    // In sight (no ridge or building in the way) and within the gun's reach.
    static bool InReach(const engine::render::Camera& camera, const game::EnemyUnit& enemy) {
        const Vec3 from = camera.transform().position();
        const Vec3 to = AimOf(enemy) - from;
        const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        if (distance > 400.f) return false;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(from, to / distance, hit, distance + 2.f)) return false;
        return hit.transform && hit.transform->IsChildOf(&enemy.transform());
    }

    static Vec3 AimOf(const game::EnemyUnit& enemy) {
        const bool tank = enemy.Type() == game::EnemyType::Vehicle;
        return enemy.transform().position() + Vec3(0.f, tank ? 1.4f : 0.9f, 0.f);
    }

    // The enemy in reach nearest the crosshair, else the nearest to it of all.
    static const game::EnemyUnit* PickTarget(const engine::render::Camera& camera) {
        const game::EnemyUnit* best = nullptr;
        float bestAngle = std::numeric_limits<float>::max();
        const Vec3 from = camera.transform().position();
        const Vec3 forward = camera.transform().forward();
        for (const game::EnemyRegistry::Entry& entry : game::EnemyRegistry::All()) {
            const game::EnemyUnit* enemy = entry.Get();
            if (!enemy || !enemy->IsVisibleToPlayerSystems()) continue;
            Vec3 to = enemy->transform().position() - from;
            const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
            if (length < 1e-3f) continue;
            const float cosine = (to.x * forward.x + to.y * forward.y + to.z * forward.z) / length;
            const float angle =
                std::acos(std::clamp(cosine, -1.f, 1.f)) + (InReach(camera, *enemy) ? 0.f : 10.f);
            if (angle < bestAngle) {
                bestAngle = angle;
                best = enemy;
            }
        }
        return best;
    }

    static engine::KeyCode KeyFor(game::PlayerContext& player, bool tank) {
        game::AmmoInventory* ammo = player.AmmoInventory();
        const auto has = [&](const char* name) {
            if (!ammo || !ammo->Config()) return false;
            for (const game::WeaponConfigBase* weapon : ammo->Config()->EnumerateWeapons())
                if (weapon->AssetName() == name) return ammo->GetAmmo(weapon) > 0;
            return false;
        };
        if (tank && has("LaserGuidedRocket")) return engine::KeyCode::E;
        if (tank && has("HydraRockets")) return engine::KeyCode::Q;
        if (has("MachineGun")) return engine::KeyCode::Space;
        return has("HydraRockets") ? engine::KeyCode::Q : engine::KeyCode::E;
    }

    void ReleaseKeys() {
        if (_held != engine::KeyCode::Count) engine::Input::InjectKey(_held, false);
        _held = engine::KeyCode::Count;
    }

    // One finger on the open field left of the fire buttons, lifted and put down again before it leaves it.
    void Drag(Vec2 step) {
        const Vec2 home(kWidth * 0.3f, kHeight * 0.5f);
        if (!_down || std::fabs(_finger.x - home.x) > 300.f || std::fabs(_finger.y - home.y) > 250.f) {
            if (_down) engine::Input::InjectTouch(kFinger, engine::TouchPhase::Ended, _finger);
            _finger = home;
            engine::Input::InjectTouch(kFinger, engine::TouchPhase::Began, _finger);
            _down = true;
            return;
        }
        _finger = _finger + step;
        engine::Input::InjectTouch(kFinger, engine::TouchPhase::Moved, _finger);
    }

    static constexpr int kFinger = 7;
    bool _down = false;
    Vec2 _finger{0.f};
    engine::KeyCode _held = engine::KeyCode::Count;
    engine::Ref<game::EnemyUnit> _target;
};

class MissionPlayTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Input::Install();
        engine::UiSystem::Install();
        game::InstallGameServices();
        scenes::RegisterAllScenes();
        // After the input pump, before the interface routes the pointer: where a script's events go.
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1, [this] {
            if (pilot) autopilot.Frame();
        });
    }
    void TearDown() override {
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::ClearHooks();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        EngineTest::TearDown();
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
    Autopilot autopilot;
    bool pilot = true;
};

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

// A drone that never fires loses every mission, each with its defeat title typed out on the results screen
// and in the mission's exit record, and no stars: the allies fall (the launchers' salvos and missiles alone
// are enough), or the nuclear cargo reaches the border and goes off.
TEST_F(MissionPlayTest, NeverFiringLosesEveryMission) {
    pilot = false;
    const struct {
        const char* scene;
        int index;
        const char* title;
    } missions[] = {{"Level_01", 1, "Allies defeated"}, {"Level_04", 4, "Allies defeated"},
                    {"Level_05", 5, "Allies defeated"}, {"Level_06", 6, "Allies defeated"},
                    {"Level_07", 7, "Allies defeated"}, {"Level_08", 8, "Allies defeated"},
                    {"Level_09", 9, "Allies defeated"}, {"Level_10", 10, "The cargo got through"}};
    for (const auto& m : missions) {
        SCOPED_TRACE(m.scene);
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
}

// The later missions can be won with the default loadout too.
TEST_F(MissionPlayTest, TheLaterMissionsCanBeWon) {
    const struct {
        const char* scene;
        int index;
    } missions[] = {{"Level_02", 2}, {"Level_03", 3}, {"Level_04", 4}, {"Level_05", 5}, {"Level_06", 6},
                    {"Level_07", 7}, {"Level_08", 8}, {"Level_09", 9}, {"Level_10", 10}};
    for (const auto& m : missions) {
        SCOPED_TRACE(m.scene);
        autopilot = Autopilot();
        game::LevelManager* manager = Play(m.scene, 300.0);
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->IsResultHandled());
        EXPECT_EQ(manager->EnemiesKilled(), manager->EnemiesTotal())
            << data.Read(data.File("analytics.jsonl"));
        EXPECT_GE(game::PlayerProgress::Instance().GetLevelBestStars(m.index), 1);
    }
}

// The same input replays the same battle, bit for bit: each long enough for the launchers' first salvo or
// missile to land, wrecks to be thrown and the nuclear truck to go off. Each run starts as a fresh process
// would: a restart inside the game reuses the effects the last battle parked, which are older objects, and
// so orders their contacts differently from a first battle.
TEST_F(MissionPlayTest, TheSameInputGivesTheSameBattle) {
    const struct {
        const char* scene;
        double seconds;
    } missions[] = {{"Level_01", 20.0}, {"Level_04", 40.0}, {"Level_05", 24.0}, {"Level_06", 32.0},
                    {"Level_07", 40.0}, {"Level_08", 45.0}, {"Level_09", 40.0}, {"Level_10", 30.0}};
    for (const auto& m : missions) {
        SCOPED_TRACE(m.scene);
        std::uint64_t digests[2] = {};
        for (std::uint64_t& digest : digests) {
            // As a fresh process starts: nothing of the last run left, pooled effects included.
            engine::FrameLoop::Shutdown();
            engine::Input::Reset();
            engine::EventSystem::Reset();
            engine::Input::Install();
            engine::UiSystem::Install();
            engine::StaticResetHooks::RunAll();
            engine::Random::InitState(5489);
            game::InstallGameServices();
            scenes::RegisterAllScenes();
            autopilot = Autopilot();
            Play(m.scene, m.seconds);
            digest = scenes::BattleDigest();
        }
        EXPECT_EQ(digests[0], digests[1]);
        EXPECT_GT(autopilot.shotsHeld, 0);  // shots were fired: a still battle would prove little
    }
}

}  // namespace
