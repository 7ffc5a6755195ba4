#pragma once
#include <memory>
#include <string>

#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

// A development scene on a real offscreen GL frame, as the app runs it headless: a context, the renderer and
// the UI installed, and the scene registered under its name. Skips where no GL context can be made. Fixtures
// built on it are named "*SceneOnScreenTest" so that the sanitizer run knows they draw.
class OffscreenSceneTest : public EngineTest {
protected:
    void SetUpScene(const std::string& name, int buildIndex, engine::SceneBuilder builder, int width = 1280,
                    int height = 720);
    void TearDown() override;
    // Frames whose pictures nobody looks at, run whole but for the renderer's work (the UI's lists are built
    // and dropped): under an emulator, drawing with the software GL driver is nearly all of a frame's time.
    void StepUndrawn(int frames, double dt = 1.0 / 60.0);

    std::unique_ptr<engine::render::GraphicsContext> context;
    std::unique_ptr<engine::render::Renderer> renderer;
};

}  // namespace testing_support
