/*
 * Opens an SDL window with a GL context, paces its frames and hands out a device that draws into
 * it. Create makes one attempt, or two when falling back to ES. Each attempt starts SDL video,
 * sets the attributes, then makes the window and the context, and undoes its own steps on failure.
 * Present swaps and keeps a ring of fences, so the CPU waits once it runs too far ahead of the
 * GPU. The destructor releases things in reverse order and gives back the video reference taken at
 * creation.
 */
#include "engine/render/GraphicsContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GLDevice.h"

namespace engine::render {

const char* ContextApiName(ContextApi api) {
    return api == ContextApi::OpenGLES30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

Result<std::unique_ptr<GraphicsContext>> GraphicsContext::Create(const GraphicsContextOptions& options) {
    auto made = CreateWith(options, options.api);
    // A second try makes sense only if the first failed, the caller allowed it and it was not ES
    // already. When both fail the caller gets the ES error; the first one is only in the log.
    if (made || !options.fallbackToEs || options.api == ContextApi::OpenGLES30) return made;
    LogTo(LogLevel::Warning, "render",
          "GraphicsContext: " + made.ErrorMessage() + "; trying " + ContextApiName(ContextApi::OpenGLES30));
    return CreateWith(options, ContextApi::OpenGLES30);
}

Result<std::unique_ptr<GraphicsContext>> GraphicsContext::CreateWith(const GraphicsContextOptions& options,
                                                                     ContextApi api) {
    using R = Result<std::unique_ptr<GraphicsContext>>;
    // SDL reads the driver hint when video starts, so it is of no use once video runs. In that
    // case a headless context stays on the running driver and only the hidden window flag keeps it
    // off screen.
    if (options.headless && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL counts these starts. This one is matched by one SDL_QuitSubSystem, either on a failure
    // path below or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return R::Fail(std::string("no display: SDL video could not start (") + SDL_GetError() + ")");
    }
    const bool es = api == ContextApi::OpenGLES30;
    // Attributes are global to SDL and outlive an attempt, so those of a failed core attempt must
    // not leak into the ES one. They are set before the window is made, since its pixel format
    // depends on them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    // The video subsystem and the GL driver stay loaded for the rest of the process: contexts come and go
    // (tests make many), reloading a driver is slow, and a driver unloaded at exit hides its own allocations
    // from leak reports.
    static const bool kDriverPinned = [] {
        // No quit ever matches this extra start, so the count stays above zero when the last
        // context goes. The static initialiser makes it happen once per process.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        return SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)kDriverPinned;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window) {
        // Copied before the cleanup, since further SDL calls may replace the error text.
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return R::Fail("window could not be created: " + err);
    }
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return R::Fail(std::string(ContextApiName(api)) + " context unavailable: " + err);
    }
    SDL_GL_MakeCurrent(window, gl);
    // The constructor is private, so make_unique cannot reach it. Once the fields below are set,
    // the destructor owns the cleanup of window, context and video reference.
    std::unique_ptr<GraphicsContext> ctx(new GraphicsContext());
    ctx->_window = window;
    ctx->_context = gl;
    ctx->_api = api;
    ctx->_headless = options.headless;
    // The swap interval belongs to the current context, so this has to come after
    // SDL_GL_MakeCurrent.
    ctx->SetVsync(options.vsync && !options.headless);
    LogTo(LogLevel::Info, "render",
          std::string("GraphicsContext: ") + ContextApiName(api) + " context, " + ctx->Description());
    return R(std::move(ctx));
}

GraphicsContext::~GraphicsContext() {
    if (_context) {
        // Fences belong to this context, which must be current to delete them and must still
        // exist, hence before SDL_GL_DeleteContext.
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
        for (void*& fence : _frameFences) {
            if (fence) glDeleteSync(static_cast<GLsync>(fence));
            fence = nullptr;
        }
    }
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GraphicsDevice> GraphicsContext::CreateDevice() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
    // The callback holds a bare pointer to this object, so the device must not ask for its size
    // after the context is gone. Asking anew each time is what makes it follow resizes.
    return std::make_unique<GLDevice>(_api == ContextApi::OpenGLES30, [this] { return DrawableSize(); });
}

// A swap need not flush or block (headless, the software driver neither does), so without a bound the driver
// queues frames without end: memory grows, a scene switch stalls on the backlog and the frame time the loop
// measures is not what a frame costs.
void GraphicsContext::Present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
    // The slot about to be reused holds the oldest fence. With 2 slots, the third Present finds
    // the first frame's fence in slot 0 and waits for it, leaving at most frames two and three
    // pending. The wait also empties the slot, so the new fence overwrites nothing.
    WaitForFrame(_nextFence);
    _frameFences[static_cast<std::size_t>(_nextFence)] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sends the fence to the GPU now, so that it can signal without waiting for later commands.
    glFlush();
    _nextFence = (_nextFence + 1) % kMaxFramesInFlight;
}

void GraphicsContext::WaitForFrame(int slot) {
    void*& fence = _frameFences[static_cast<std::size_t>(slot)];
    // Slots are empty until the ring has gone round once, so the first two frames do not wait.
    if (!fence) return;
    constexpr GLuint64 kTimeoutNs = 2'000'000'000;
    const GLenum status =
        glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, kTimeoutNs);
    if (status == GL_TIMEOUT_EXPIRED || status == GL_WAIT_FAILED) {
        LogTo(LogLevel::Warning, "render",
              "GraphicsContext: a frame did not finish within 2 s; going on without it");
    }
    // The fence is dropped after a timeout too, so a stuck GPU costs about 2 s per call instead of
    // blocking forever.
    glDeleteSync(static_cast<GLsync>(fence));
    fence = nullptr;
}

// In pixels, not window units: with high DPI allowed, a 1280 x 720 window at scale 2 gives 2560 x
// 1440.
glm::ivec2 GraphicsContext::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &w, &h);
    return {w, h};
}

// Returns false when the driver refuses the interval.
bool GraphicsContext::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

std::string GraphicsContext::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, which std::string must not be built from.
    return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

}  // namespace engine::render
