// Steady battle frames, 30 s in with the gun held, allocate nothing on the heap: the mission's load filled
// the pools (shots, hit and death effects with their particle buffers, overlay markers, routine frames and
// the scheduler's room) to what its content can keep alive at once. The one exception is a character the
// HUD shows for the first time (mission 10, when the case runs alone and the font has baked nothing yet):
// its glyph joins the font's table. Pools still growing or anything allocated per frame or per shot would
// break the limits. The program replaces operator new to count (so it has this test to itself); the battle
// is seeded and the counts exact, so no timing is involved.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>

#define KORVANTH_ALLOC_COUNTER_NO_BENCHMARK
#include "bench/AllocationCounter.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/NullDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/EnemyRegistry.h"
#include "game/mission/LevelManager.h"
#include "game/rendering/QualityLevels.h"
#include "game/startup/GameServices.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

struct SteadyCase {
    const char* scene;
    int warmupFrames;  // until the enemies are in and the fight is on
    int countedFrames;
    int maxAllocatingFrames;  // 0 unless a first-seen character falls in the counted frames
    // A first-seen character costs its atlas entry and stb_truetype's rasteriser buffers (malloc counts too).
    int maxAllocations;
};

void PrintTo(const SteadyCase& c, std::ostream* os) {
    *os << c.scene << ", " << c.countedFrames << " frames after " << c.warmupFrames;
}

class SteadyFrameAllocationTest : public testing_support::EngineTest,
                                  public ::testing::WithParamInterface<SteadyCase> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        game::InstallGameServices();
        game::InstallQualityLevels();
        if (const auto level = game::FindQualityLevel("Low"))
            engine::render::QualitySettings::SetQualityLevel(*level);
        scenes::RegisterAllScenes();
        auto device = std::make_unique<engine::render::NullDevice>(glm::ivec2(1280, 720));
        _device = device.get();
        _renderer = std::make_unique<engine::render::Renderer>(std::move(device));
        _renderer->Install();
        engine::Input::Install();
        engine::UiSystem::Install();
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1,
                                   [] { engine::Input::InjectKey(engine::KeyCode::Space, true); });
        engine::AudioSystem::Init(engine::AudioDeviceKind::Null);
    }
    void TearDown() override {
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::ClearHooks();
        _renderer.reset();
        engine::AudioSystem::Shutdown();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        EngineTest::TearDown();
    }

    engine::render::NullDevice* _device = nullptr;
    std::unique_ptr<engine::render::Renderer> _renderer;
    testing_support::ScopedDataFolder data;
};

TEST_P(SteadyFrameAllocationTest, SteadyFramesAllocateNothingButScriptedEvents) {
    const SteadyCase& c = GetParam();
    engine::Random::InitState(7);
    (void)engine::SceneManager::LoadSceneAsync(c.scene, engine::LoadSceneMode::Single);
    Step(c.warmupFrames);
    ASSERT_NE(engine::FindFirst<game::LevelManager>(), nullptr);
    ASSERT_FALSE(game::EnemyRegistry::All().empty()) << "the battle is over before the counted frames";
    long long allocations = 0;
    int allocatingFrames = 0;
    for (int i = 0; i < c.countedFrames; ++i) {
        _device->ClearCalls();  // the counting device's log is its own, not the frame's
        const bench_support::CountedAllocations counted;
        Step(1);
        allocations += counted.Count();
        if (counted.Count() > 0) ++allocatingFrames;
    }
    EXPECT_LE(allocatingFrames, c.maxAllocatingFrames)
        << c.scene << ": " << allocations << " heap allocations in " << allocatingFrames << " of "
        << c.countedFrames << " steady frames (KORVANTH_ALLOC_TRACE=all prints their stacks)";
    EXPECT_LE(allocations, c.maxAllocations)
        << c.scene << ": " << allocations << " heap allocations in " << allocatingFrames << " of "
        << c.countedFrames << " steady frames (KORVANTH_ALLOC_TRACE=all prints their stacks)";
}

INSTANTIATE_TEST_SUITE_P(
    Missions, SteadyFrameAllocationTest,
    ::testing::Values(SteadyCase{"Level_04", 1800, 120, 0, 0}, SteadyCase{"Level_05", 1800, 120, 0, 0},
                      SteadyCase{"Level_06", 1800, 120, 0, 0}, SteadyCase{"Level_07", 1800, 120, 0, 0},
                      SteadyCase{"Level_08", 1800, 120, 0, 0}, SteadyCase{"Level_09", 1800, 120, 0, 0},
                      SteadyCase{"Level_10", 1800, 120, 2, 12}),
    [](const ::testing::TestParamInfo<SteadyCase>& p) { return std::string(p.param.scene); });

}  // namespace
