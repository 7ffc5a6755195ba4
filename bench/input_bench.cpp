/*
 * Times the input script with many touches down at once, parsing included, by replaying generated
 * text until the script reports it has finished.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"

namespace {

// N touches held at once, begun on one frame and lifted together 3 frames later.
void BM_ScriptSimultaneousHolds(benchmark::State& state) {
    const int holds = static_cast<int>(state.range(0));
    std::string text;
    // The x position wraps at the screen width, so hold 1281 lands on x = 1, on top of hold 1.
    for (int i = 0; i < holds; ++i) text += "frame 0 hold " + std::to_string(i % 1280) + " 100 3f\n";
    engine::Screen::SetSize(1280, 720);
    for (auto _ : state) {
        engine::Input::Reset();
        auto script = engine::InputScript::Parse(text);
        while (!script->Finished()) {
            engine::Input::BeginFrame();
            script->Step(1.f / 60.f);
        }
        benchmark::DoNotOptimize(engine::Input::touchCount());
    }
    engine::Input::Reset();
}
BENCHMARK(BM_ScriptSimultaneousHolds)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
