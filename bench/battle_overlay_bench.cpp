// Cost of the battle overlay's interface frame: the overlay driver reading 40 units (20 enemies and 20
// allies near the aim, each with an outline box and its bars, plus their edge arrows), then laying out,
// building and submitting the UI, with heap allocations counted per steady frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocationCounter.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/UnitContourBounds.h"
#include "game/battle_ui/AimCanvasUI.h"
#include "game/progress/LevelBuffs.h"
#include "game/startup/GameStatics.h"
#include "scenes/UiBuilder.h"
#include "scenes/overlay/BattleOverlay.h"

namespace {

using engine::Vec3;

template <typename Unit>
void AddUnit(const char* name, Vec3 at) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.SetActive(false);
    go.transform().SetPosition(at);
    go.AddComponent<game::Health>().maxHealth = 100;
    go.AddComponent<Unit>();
    go.AddComponent<game::UnitContourBounds>();
    go.SetActive(true);
}

// range(0): 1 also builds and submits the UI; 0 runs the frame's components only.
void BM_BattleOverlayUiFrame(benchmark::State& state) {
    engine::FrameLoop::Shutdown();
    game::RegisterGameStaticResets();
    engine::StaticResetHooks::RunAll();

    engine::GameObject& rig = engine::GameObject::Create("Rig");
    rig.SetActive(false);
    auto& context = rig.AddComponent<game::PlayerContext>();
    engine::GameObject& cam = engine::GameObject::Create("Camera", &rig.transform());
    context.playerCamera = &cam.AddComponent<engine::render::Camera>();
    rig.SetActive(true);
    game::LevelBuffs::SetEnemyOutlineEnabled(true);

    // Ten columns of four units 60 m ahead: all inside the zones around the aim.
    for (int i = 0; i < 40; ++i) {
        const Vec3 at(static_cast<float>(i % 10) * 1.5f - 7.f, static_cast<float>(i / 10) * 1.5f - 2.f, 60.f);
        if (i % 2 == 0)
            AddUnit<game::EnemyUnit>("Enemy", at);
        else
            AddUnit<game::AllyUnit>("Ally", at);
    }
    engine::Canvas& canvas = scenes::ui::Canvas("InGameUI", 10);
    scenes::BattleOverlayLinks links;
    const scenes::BattleOverlay overlay = scenes::BuildBattleOverlay(canvas.transform(), links);
    for (int i = 0; i < 30; ++i) {
        engine::FrameLoop::Tick(1.0 / 60);
        engine::UiSystem::BuildAndSubmit();
        engine::render::ClearOverlays();
    }
    const bench_support::CountedAllocations counted;
    const bool ui = state.range(0) != 0;
    for (auto _ : state) {
        engine::FrameLoop::Tick(1.0 / 60);
        if (ui) engine::UiSystem::BuildAndSubmit();
        benchmark::DoNotOptimize(engine::render::PendingOverlays().data());
        engine::render::ClearOverlays();
    }
    state.counters["allocs_per_frame"] = counted.PerIteration(state);
    state.counters["arrows"] = static_cast<double>(overlay.aimView->ArrowCount());
    state.counters["enemy_boxes"] = static_cast<double>(overlay.aimView->EnemyContourCount());
    state.counters["ally_boxes"] = static_cast<double>(overlay.aimView->AllyContourCount());
    state.counters["drawCommands"] = engine::UiSystem::LastFrameStats().drawCommands;
    engine::FrameLoop::Shutdown();
    engine::StaticResetHooks::RunAll();
}
BENCHMARK(BM_BattleOverlayUiFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
