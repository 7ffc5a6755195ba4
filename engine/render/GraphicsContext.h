#pragma once
#include <array>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Result.h"

namespace engine::render {

class GraphicsDevice;

enum class ContextApi { OpenGL33Core, OpenGLES30 };
// "OpenGL 3.3 core" or "OpenGL ES 3.0", for messages.
const char* ContextApiName(ContextApi api);

struct GraphicsContextOptions {
    int width = 1280;
    int height = 720;
    bool headless = false;  // SDL's offscreen driver (EGL), no window on screen
    ContextApi api = ContextApi::OpenGL33Core;
    // Asked for 3.3 core and the driver has none (a phone's ES-only driver): try ES 3.0 before failing.
    bool fallbackToEs = false;
    bool vsync = true;
    bool resizable = true;
    std::string title = "Korvanth";

    // No window and no vsync, at `width` x `height`: what the headless game, the tests and the benches draw
    // on.
    static GraphicsContextOptions Headless(int width, int height) {
        GraphicsContextOptions o;
        o.width = width;
        o.height = height;
        o.headless = true;
        o.vsync = false;
        return o;
    }
};

// The SDL window and its GL context. One per process at a time; it must outlive the device made from it.
class GraphicsContext {
public:
    [[nodiscard]] static Result<std::unique_ptr<GraphicsContext>> Create(
        const GraphicsContextOptions& options);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // A GL device on this context (3.3 core or ES 3.0 as created).
    std::unique_ptr<GraphicsDevice> CreateDevice();
    // Swaps, then waits until the GPU is at most kMaxFramesInFlight frames behind.
    void Present();
    static constexpr int kMaxFramesInFlight = 2;
    glm::ivec2 DrawableSize() const;
    bool SetVsync(bool on);
    ContextApi api() const { return _api; }
    bool headless() const { return _headless; }
    std::string Description() const;                // version and renderer strings
    void* NativeWindow() const { return _window; }  // SDL_Window*, for the input layer

private:
    GraphicsContext() = default;
    static Result<std::unique_ptr<GraphicsContext>> CreateWith(const GraphicsContextOptions& options,
                                                               ContextApi api);
    void WaitForFrame(int slot);

    void* _window = nullptr;
    void* _context = nullptr;
    ContextApi _api = ContextApi::OpenGL33Core;
    bool _headless = false;
    std::array<void*, kMaxFramesInFlight> _frameFences{};  // GLsync of the last frames, a ring
    int _nextFence = 0;
};

}  // namespace engine::render
