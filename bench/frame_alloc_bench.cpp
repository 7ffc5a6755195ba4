// Heap allocations on the main thread per steady frame of real scenes, and peak memory over a long run, on
// the offscreen GL context.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/sound/AudioSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/UiSystem.h"
#include "game/startup/GameServices.h"
#include "scenes/SceneRegistry.h"

namespace {

// Runs a real scene headless through the engine's own frame loop and reports either heap
// allocations per frame or growth of peak resident memory. Each benchmark builds a Game, which
// sets up process-wide engine state and loads one scene, then steps it with Frame and tears it
// down on scope exit. Since that state is shared, one Game must be gone before the next is built.
// A missing GL context ends the benchmark with an error instead of numbers.
constexpr double kDt = 1.0 / 60.0;
constexpr int kWarmupFrames = 120;

// The app's start-up, headless: services, scenes, a GL context and renderer, input and UI, then one scene.
class Game {
public:
    // On a failed context the constructor returns early but the object still exists, so callers
    // must check ok() before Frame(), and the destructor still undoes the log sink and data
    // folder.
    explicit Game(const std::string& scene) {
        _dataDir = std::filesystem::temp_directory_path() / ("korvanth_alloc_bench_" + scene);
        // Emptied first, so files left by an interrupted run cannot change what the scene does.
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        engine::DataFolder::SetDataDir(_dataDir);
        engine::SetLogSink([](const engine::LogRecord&) {});
        // A function-local static runs its initialiser once per process, so later Games reuse the
        // registered services and scenes.
        static const bool kRegistered = [] {
            game::InstallGameServices();
            scenes::RegisterAllScenes();
            return true;
        }();
        (void)kRegistered;
        const auto o = engine::render::GraphicsContextOptions::Headless(1280, 720);
        auto made = engine::render::GraphicsContext::Create(o);
        if (!made) return;
        _context = std::move(made).Value();
        _renderer = std::make_unique<engine::render::Renderer>(_context->CreateDevice());
        _renderer->Install();
        engine::Input::Install();
        engine::UiSystem::Install();
        engine::FrameLoop::Boot();
        engine::AudioSystem::Init(engine::AudioDeviceKind::Null);
        (void)engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Single);
    }
    ~Game() {
        engine::FrameLoop::Shutdown();
        // The renderer holds a device created by the context, so it goes first, while the context
        // still exists.
        _renderer.reset();
        _context.reset();
        engine::AudioSystem::Shutdown();
        engine::ResetLogSink();
        // The error_code overload reports a failed delete instead of throwing, which would end the
        // process from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }
    bool ok() const { return _context != nullptr; }
    void Frame() {
        engine::FrameLoop::Tick(kDt);
        _context->Present();
    }

private:
    std::filesystem::path _dataDir;
    std::unique_ptr<engine::render::GraphicsContext> _context;
    std::unique_ptr<engine::render::Renderer> _renderer;
};

void FrameAllocations(benchmark::State& state, const char* scene) {
    Game game(scene);
    if (!game.ok()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    for (int i = 0; i < kWarmupFrames; ++i) game.Frame();
    long long allocations = 0;
    for (auto _ : state) {
        // Built anew inside the loop, so the count covers one frame and leaves out the benchmark
        // loop's own work.
        const bench_support::CountedAllocations counted;
        game.Frame();
        allocations += counted.Count();
    }
    // The mean over the measured frames: 480 allocations in 240 frames give 2.0. The lower bound
    // of 1 prevents a division by zero.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<long long>(1, state.iterations()));
}

// The process's peak resident size (VmHWM) in MiB.
double PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The prefix is six characters long; stod skips the blanks after it and stops at the unit.
        // The value is in kB, so 204800 gives 200 MiB.
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    // Reached where the file or the entry does not exist; the growth figure then stays 0.
    return 0.0;
}

// Frames the driver still queues cost memory: with the frames in flight bounded, the peak after 600 frames
// stays near the peak after 60. Runs first, so earlier benchmarks do not set the peak.
void BM_PeakMemory600vs60Frames_Level01(benchmark::State& state) {
    for (auto _ : state) {
        Game game("Level_01");
        if (!game.ok()) {
            state.SkipWithError("no offscreen GL context");
            return;
        }
        for (int i = 0; i < 60; ++i) game.Frame();
        const double after60 = PeakResidentMiB();
        // Continues the same game from frame 60, so the second reading is at 600 frames in total.
        for (int i = 60; i < 600; ++i) game.Frame();
        const double after600 = PeakResidentMiB();
        state.counters["peak_MiB_60"] = after60;
        state.counters["peak_MiB_600"] = after600;
        // 200 MiB rising to 210 MiB gives 5 percent.
        state.counters["growth_percent"] = after60 > 0.0 ? (after600 / after60 - 1.0) * 100.0 : 0.0;
    }
}

void BM_FrameAllocations_Level01(benchmark::State& state) { FrameAllocations(state, "Level_01"); }
void BM_FrameAllocations_Bootstrap(benchmark::State& state) { FrameAllocations(state, "Bootstrap"); }
void BM_FrameAllocations_DevPhysicsShowcase(benchmark::State& state) {
    FrameAllocations(state, "DevPhysicsShowcase");
}
void BM_FrameAllocations_DevUiShowcase(benchmark::State& state) { FrameAllocations(state, "DevUiShowcase"); }

// One iteration, because the peak is a high-water mark of the process: a second pass would start
// from the first one's peak and show little growth.
BENCHMARK(BM_PeakMemory600vs60Frames_Level01)->Iterations(1)->Unit(benchmark::kMillisecond);
// The fixed count makes every run measure the same 240 frames after the warm-up.
BENCHMARK(BM_FrameAllocations_Level01)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAllocations_Bootstrap)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAllocations_DevPhysicsShowcase)->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAllocations_DevUiShowcase)->Iterations(240)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
