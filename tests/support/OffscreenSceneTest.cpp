/*
 * Gives a test one scene drawn through a headless GL context, with frames that can also run
 * undrawn. A derived fixture calls SetUpScene itself, and TearDown undoes it.
 */
#include "tests/support/OffscreenSceneTest.h"

#include <utility>

#include "engine/input/Screen.h"
#include "engine/render/Overlay.h"
#include "engine/scene/FrameLoop.h"
#include "engine/ui/UiSystem.h"

namespace testing_support {

void OffscreenSceneTest::SetUpScene(const std::string& name, int buildIndex, engine::SceneBuilder builder,
                                    int width, int height) {
    const auto o = engine::render::GraphicsContextOptions::Headless(width, height);
    auto made = engine::render::GraphicsContext::Create(o);
    // The skip returns from this method only: the caller carries on with context and renderer null
    // and no scene registered.
    if (!made) GTEST_SKIP() << "no GL context here: " << made.ErrorMessage();
    context = std::move(made).Value();
    engine::Screen::SetSize(width, height);
    renderer = std::make_unique<engine::render::Renderer>(context->CreateDevice());
    renderer->Install();
    engine::UiSystem::Install();
    engine::SceneManager::RegisterScene(name, buildIndex, std::move(builder));
}

void OffscreenSceneTest::StepUndrawn(int frames, double dt) {
    engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Render, 0, nullptr);
    for (int i = 0; i < frames; ++i) {
        Step(1, dt);
        // Dropped after every single frame, so that no overlays pile up for the renderer once it
        // is installed again.
        engine::render::ClearOverlays();
    }
    renderer->Install();
}

void OffscreenSceneTest::TearDown() {
    engine::FrameLoop::Shutdown();
    engine::FrameLoop::ClearHooks();
    engine::render::ClearOverlays();
    // The renderer was built on the context's device, so it goes first. After a skip both are null
    // and reset does nothing.
    renderer.reset();
    context.reset();
    EngineTest::TearDown();
}

}  // namespace testing_support
