#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "scenes/SceneRegistry.h"

namespace {

constexpr const char* kUsage =
    "usage: korvanth [--headless] [--frames N] [--fixed-dt S] [--data-dir DIR] [--scene NAME]\n"
    "                [--input-script FILE] [--screenshot FILE --screenshot-frame N] [--size WxH]\n";

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto parsed = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fputs(error == "usage" ? kUsage : (error + "\n" + kUsage).c_str(), stderr);
        return error == "usage" ? 0 : 2;
    }
    const app::AppOptions& opt = *parsed;
    if (!opt.headless && !HasDisplay()) {
        std::fputs("korvanth: no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless\n",
                   stderr);
        return 1;
    }

    scenes::RegisterAllScenes();
    if (!engine::SceneManager::IsRegistered(opt.scene)) {
        engine::LogError("korvanth: unknown scene '" + opt.scene + "'");
        return 2;
    }
    engine::FrameLoop::Boot();
    (void)engine::SceneManager::LoadSceneAsync(opt.scene, engine::LoadSceneMode::Single);

    using Clock = std::chrono::steady_clock;
    const double headlessDt = opt.fixedDt > 0.0 ? opt.fixedDt : 1.0 / 60.0;
    auto last = Clock::now();
    engine::Log("korvanth: frames started");
    long long frame = 0;
    for (; opt.frames < 0 || frame < opt.frames; ++frame) {
        double dt = headlessDt;
        if (!opt.headless && opt.fixedDt <= 0.0) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine::FrameLoop::Tick(dt);
        if (!opt.headless) {
            const int target = engine::Time::TargetFrameRate();
            if (target > 0) {
                const auto frameEnd = last + std::chrono::duration<double>(1.0 / target);
                std::this_thread::sleep_until(std::chrono::time_point_cast<Clock::duration>(frameEnd));
            }
        }
    }
    engine::Log("korvanth: frames ended after " + std::to_string(frame) + " frames");
    engine::FrameLoop::Shutdown();
    return 0;
}
