// Steady battle frames, 30 s in with the gun held and for the 12 s after (later waves, launcher salvoes,
// first deaths), allocate nothing on the heap, at the lowest and at the highest quality level (shadow and
// post passes with their real command paths): the mission's load filled the pools (shots with their trails
// and arcs, hit and death effects with their particle buffers, overlay markers, routine frames and the
// scheduler's room, the draw lists) to what its content can keep alive at once. The one exception is a
// character the HUD shows for the first time (mission 10, as each case runs in a process of its own and
// the font has baked nothing yet): its glyph joins the font's table. Pools still growing or anything
// allocated per frame or per shot would break the limits. The program takes the malloc family over to
// count (so it has this test to itself), so Bullet's and the libraries' allocations count too; the battle
// is seeded and the counts exact, so no timing is involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include <ostream>

#include <memory>
#include <string>

#define KORVANTH_ALLOC_COUNTER_NO_BENCHMARK
#include "bench/AllocationCounter.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/NullDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/sound/AudioSystem.h"
#include "game/battle/EnemyRegistry.h"
#include "game/mission/LevelManager.h"
#include "game/rendering/QualityLevels.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

struct SteadyCase {
    const char* scene;
    const char* quality;
    int warmupFrames;  // until the enemies are in and the fight is on
    int countedFrames;
    int maxAllocatingFrames;  // 0 unless a first-seen character falls in the counted frames
    // A first-seen character costs its atlas entry and stb_truetype's rasteriser buffers (malloc counts too).
    int maxAllocations;
};

void PrintTo(const SteadyCase& c, std::ostream* os) {
    *os << c.scene << " at " << c.quality << ", " << c.countedFrames << " frames after " << c.warmupFrames;
}

class SteadyFrameAllocationTest : public testing_support::GameTest,
                                  public ::testing::WithParamInterface<SteadyCase> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::InstallQualityLevels();
        const auto level = game::FindQualityLevel(GetParam().quality);
        ASSERT_TRUE(level.has_value()) << GetParam().quality;
        engine::render::QualitySettings::SetQualityLevel(*level);
        auto device = std::make_unique<engine::render::NullDevice>(glm::ivec2(1280, 720));
        _device = device.get();
        _renderer = std::make_unique<engine::render::Renderer>(std::move(device));
        _renderer->Install();
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1,
                                   [] { engine::Input::InjectKey(engine::KeyCode::Space, true); });
        engine::AudioSystem::Init(engine::AudioDeviceKind::Null);
    }
    void TearDown() override {
        engine::FrameLoop::Shutdown();  // before the renderer it draws with goes
        _renderer.reset();
        engine::AudioSystem::Shutdown();
        GameTest::TearDown();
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
        if (i == 0) {
            // The frame's figures are what the benches report: every device draw counts, shadows included.
            long long deviceDraws = 0;
            for (const auto& call : _device->calls()) deviceDraws += call.op == "DrawIndexed";
            EXPECT_EQ(_renderer->lastFrameStats().drawCalls, deviceDraws);
        }
    }
    EXPECT_LE(allocatingFrames, c.maxAllocatingFrames)
        << c.scene << ": " << allocations << " heap allocations in " << allocatingFrames << " of "
        << c.countedFrames << " steady frames (KORVANTH_ALLOC_TRACE=all prints their stacks)";
    EXPECT_LE(allocations, c.maxAllocations)
        << c.scene << ": " << allocations << " heap allocations in " << allocatingFrames << " of "
        << c.countedFrames << " steady frames (KORVANTH_ALLOC_TRACE=all prints their stacks)";
}

std::vector<SteadyCase> Cases() {
    std::vector<SteadyCase> cases;
    static const char* const kScenes[] = {"Level_01", "Level_02", "Level_03", "Level_04", "Level_05",
                                          "Level_06", "Level_07", "Level_08", "Level_09", "Level_10"};
    for (const char* quality : {"Very Low", "Ultra"})
        for (const char* scene : kScenes)
            // The interface's digits are baked at the load, so no mission has a first-seen one here.
            cases.push_back(SteadyCase{scene, quality, 1800, 720, 0, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Missions, SteadyFrameAllocationTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SteadyCase>& p) {
                             std::string name = std::string(p.param.scene) + "_" + p.param.quality;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
