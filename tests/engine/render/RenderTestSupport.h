/*
 * Gives each GL render test a headless context and a renderer for its API, starting from reset
 * process-wide render state. SetUp clears that state before building the context and then the
 * renderer, and TearDown clears it again so settings, shader globals and overlays don't leak into
 * the next test.
 */
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Overlay.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/FrameLoop.h"

namespace engine::render::test {

inline void ResetRenderState() {
    RenderSettings::Reset();
    Shader::ResetGlobals();
    QualitySettings::Reset();
    RenderTexture::AllowMultisampleOnSoftwareRasteriser(false);
    ClearOverlays();
}

// A 64x64 offscreen frame on a real GL context of the parameter's kind; skips when the machine has none.
class RenderGL : public ::testing::TestWithParam<ContextApi> {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        ResetRenderState();
        GraphicsContextOptions o = GraphicsContextOptions::Headless(kSize, kSize);
        o.api = GetParam();
        auto made = GraphicsContext::Create(o);
        // The skip returns from SetUp, but TearDown still runs, with both pointers null.
        if (!made) GTEST_SKIP() << "no context of this kind here: " << made.ErrorMessage();
        context = std::move(made).Value();
        renderer = std::make_unique<Renderer>(context->CreateDevice());
    }
    void TearDown() override {
        FrameLoop::Shutdown();
        ResetRenderState();
        renderer.reset();
        RenderTexture::ResetPool();
        // Last, because GL objects can only be deleted while their context exists.
        context.reset();
    }
    std::array<int, 4> Pixel(int x, int y) {
        const auto p = renderer->ReadPixels(x, y, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }
    // Alpha is not compared. With the default tolerance, a wanted 255 accepts 249 and up.
    static void ExpectNear(const std::array<int, 4>& got, std::array<int, 3> want, int tolerance = 6) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], tolerance)
                << "channel " << i << " of (" << got[0] << ", " << got[1] << ", " << got[2] << ")";
        }
    }

    // Declared before the renderer so that implicit destruction also drops the renderer first.
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Renderer> renderer;
};

// Test names must be unique, so a third API would need its own branch here.
inline std::string ApiName(const ::testing::TestParamInfo<ContextApi>& info) {
    return info.param == ContextApi::OpenGLES30 ? "GLES30" : "GL33Core";
}

}  // namespace engine::render::test
