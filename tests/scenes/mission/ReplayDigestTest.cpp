// A recorded input replays mission 1 to one stored digest on every machine the game ships on: the x86-64
// build and the arm64 build (run under emulation in CI) must both land on it. A change to the battle's rules
// or content moves the digest on both at once; then record the new value here, from either.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/mission/LevelManager.h"
#include "game/startup/GameServices.h"
#include "scenes/SceneRegistry.h"
#include "scenes/mission/MissionScene.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

// For a 320x180 screen: the gun swept across the approach in bursts, a rocket of each kind down the road.
// The enemies walk their paths, the allies and the enemies trade fire, the view turns and the rounds run
// down: most of the battle's arithmetic is in the digest.
constexpr const char* kScript = R"(
frame 20  key down Space
frame 20  drag 120 90 100 90 1.0
frame 90  key up Space
frame 100 drag 120 90 140 95 0.8
frame 110 key down Space
frame 200 key up Space
frame 220 drag 120 90 110 80 0.5
frame 240 key down Space
frame 330 key up Space
frame 360 key press Q
frame 420 key press E
frame 440 drag 120 90 125 92 0.6
frame 480 key down Space
frame 560 key up Space
)";

constexpr std::uint64_t kRecordedDigest = 0xdc61f637db4001afULL;

class ReplayDigestTest : public testing_support::GameTest {
protected:
    ReplayDigestTest() : GameTest(320, 180) {}
    testing_support::ScopedDataFolder data;
};

TEST_F(ReplayDigestTest, MissionOneReplaysToTheRecordedDigest) {
    engine::Random::InitState(7);
    auto script = engine::InputScript::Parse(kScript);
    ASSERT_TRUE(script) << script.ErrorMessage();
    (void)engine::SceneManager::LoadSceneAsync("Level_01", engine::LoadSceneMode::Single);
    Step(2);
    ASSERT_NE(engine::FindFirst<game::LevelManager>(), nullptr);
    engine::Input::SetScript(std::move(script).Value());
    Step(620);
    const std::uint64_t digest = scenes::BattleDigest();
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(digest));
    EXPECT_EQ(digest, kRecordedDigest) << "this build replays to " << hex;
}

}  // namespace
