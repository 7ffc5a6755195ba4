/*
 * Starts the game, runs its frame loop and takes it down again. The options are parsed first, then
 * the game data and the data folder are found, then services, quality levels and scenes are
 * registered, and only then is a graphics context made, so a bad scene or quality name ends the
 * run before a window could open. Each loop pass ticks the engine, saves the screenshot if its
 * frame has come, and presents. The exit code is 2 for a bad option or setting, 3 when the data
 * folder cannot be claimed, and 1 for other failures, a screenshot not written among them.
 */
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/sound/AudioSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/rendering/QualityLevels.h"
#include "game/startup/GameServices.h"
#include "scenes/SceneRegistry.h"
#include "scenes/mission/MissionScene.h"
#ifdef KORVANTH_DEVTOOLS
#include "scenes/devtools/DevAids.h"
#endif

namespace {

// Kept in step with ParseOptions by hand: a flag added there needs a mention here too.
constexpr const char* kUsage =
    "usage: korvanth [--headless] [--frames N] [--seed N] [--fixed-dt S] [--data-dir DIR] [--scene NAME]\n"
    "                [--input-script FILE] [--screenshot FILE --screenshot-frame N] [--size WxH]\n"
    "                [--safe-area LEFT,TOP,RIGHT,BOTTOM]\n"
    "                [--quality NAME|INDEX] [--gl core33|es3]\n"
    "                [--analytics available|unavailable|failing|start-fails|never-answers]\n"
    "                [--rewarded-ads complete|close|fail|none|silent] [--audio-capture FILE.wav]\n";

// SDL's offscreen and dummy drivers need no display server, so naming either one is enough.
// Otherwise an X11 or Wayland variable must be set and not empty.
bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

// An installed game keeps its data beside the binary: PREFIX/bin/korvanth and PREFIX/share/korvanth/. A
// binary in the build tree falls back on the folders it was built from. The environment overrides either.
bool FindGameData() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Two steps up from the binary: /usr/bin/korvanth gives /usr, and so /usr/share/korvanth. If
    // the link could not be read the path stays empty, and the installed layout is not tried.
    const std::filesystem::path installed =
        ec ? std::filesystem::path() : exe.parent_path().parent_path() / "share" / "korvanth";
    const bool useInstalled =
        !installed.empty() && std::filesystem::is_directory(installed / "content" / "defs", ec);
    const char* content = std::getenv("KORVANTH_CONTENT");
    const char* generated = std::getenv("KORVANTH_GENERATED");
    // The two folders are decided separately, so overriding one by its variable leaves the other
    // at its installed place. A variable set to an empty string counts as unset.
    if (useInstalled && !(content && *content)) engine::Paths::SetContentDir(installed / "content");
    if (useInstalled && !(generated && *generated)) engine::Paths::SetGeneratedDir(installed / "generated");
    // Checks whichever folder won, installed or not, so that a wrong path is reported here by name
    // before any game code asks for a file.
    const std::filesystem::path defs = engine::Paths::ContentDir() / "defs";
    if (!std::filesystem::is_directory(defs, ec)) {
        engine::LogError("korvanth: no game content at " + defs.string() +
                         " (install the game with cmake --install, or set KORVANTH_CONTENT)");
        return false;
    }
    if (!std::filesystem::is_directory(engine::Paths::GeneratedDir(), ec)) {
        engine::LogError("korvanth: no generated sounds and sprites at " +
                         engine::Paths::GeneratedDir().string() +
                         " (install the game with cmake --install, or set KORVANTH_GENERATED)");
        return false;
    }
    engine::Log("korvanth: game data from " + engine::Paths::ContentDir().string() + " and " +
                engine::Paths::GeneratedDir().string());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto parsed = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fputs(error == "usage" ? kUsage : (error + "\n" + kUsage).c_str(), stderr);
        // Asking for help is a success; any other parse failure is a bad command line.
        return error == "usage" ? 0 : 2;
    }
    const app::AppOptions& opt = *parsed;
    if (!opt.headless && !HasDisplay()) {
        std::fputs(
            "korvanth: no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless\n",
            stderr);
        return 1;
    }

    if (!FindGameData()) return 1;
    // The folder is chosen before it is claimed, and claimed before the settings are read from it.
    if (!opt.dataDir.empty()) engine::DataFolder::SetDataDir(opt.dataDir);
    if (const auto claimed = engine::DataFolder::ClaimForThisProcess(); !claimed) {
        engine::LogError("korvanth: " + claimed.ErrorMessage());
        return 3;
    }
    // A settings file that cannot be used is an error, as the same value given as a flag is.
    if (!engine::platform::PlatformSettings::LoadFromDataFolder()) return 2;
    // Applied after the settings file is loaded, so a flag wins over the file.
    if (!opt.analytics.empty()) engine::platform::PlatformSettings::Current().analytics = opt.analytics;
    if (!opt.rewardedAds.empty()) engine::platform::PlatformSettings::Current().rewardedAds = opt.rewardedAds;
    game::InstallGameServices();
    game::InstallQualityLevels();
    if (!opt.quality.empty()) {
        // The name can be looked up only once InstallQualityLevels has run.
        const auto level = game::FindQualityLevel(opt.quality);
        if (!level) {
            engine::LogError("korvanth: unknown quality level '" + opt.quality + "'");
            return 2;
        }
        engine::render::QualitySettings::HoldForThisRun(*level);
    }
    scenes::RegisterAllScenes();
#ifdef KORVANTH_DEVTOOLS
    scenes::InstallDevAids();  // the on-screen log (Backquote) and the reload key (R)
#endif
    // Must follow RegisterAllScenes, which fills the list this asks.
    if (!engine::SceneManager::IsRegistered(opt.scene)) {
        engine::LogError("korvanth: unknown scene '" + opt.scene + "'");
        return 2;
    }
    // SDL2 reports no cutout on the desktop: the flag stands in for a phone's.
    engine::Screen::SetSafeAreaInsets({opt.safeLeft, opt.safeTop, opt.safeRight, opt.safeBottom});
    engine::render::GraphicsContextOptions contextOptions;
    contextOptions.width = opt.width;
    contextOptions.height = opt.height;
    contextOptions.headless = opt.headless;
    contextOptions.vsync = !opt.headless;
    // A phone's driver may offer ES only: without a choice the game takes 3.3 core where there is one.
    contextOptions.api =
        opt.gl == "es3" ? engine::render::ContextApi::OpenGLES30 : engine::render::ContextApi::OpenGL33Core;
    // An explicit --gl core33 gets no fallback: if that context cannot be made, the run ends with
    // the error instead of quietly using ES.
    contextOptions.fallbackToEs = opt.gl.empty();
    auto context = engine::render::GraphicsContext::Create(contextOptions);
    if (!context) {
        engine::LogError("korvanth: " + context.ErrorMessage());
        return 1;
    }
    // A software rasteriser pays for every full-screen pass: without a chosen level it starts at "Low" (no
    // shadows or post effects), where a battle keeps 60 frames a second. The settings panel can raise it.
    if (opt.quality.empty()) {
        // This choice has to wait for the context, since only its description tells what is
        // drawing.
        const std::string description = context.Value()->Description();
        if (engine::render::IsSoftwareRasteriserName(description)) {
            if (const auto low = game::FindQualityLevel("Low")) {
                engine::render::QualitySettings::SetQualityLevel(*low);
                engine::Log("korvanth: software rasteriser: quality \"Low\" unless chosen");
            }
        }
    }
    // The renderer owns a device made by the context, so it must go first. Declared after the
    // context, it does so on an early return as well.
    auto renderer = std::make_unique<engine::render::Renderer>(context.Value()->CreateDevice());
    renderer->Install();
    engine::Input::Install();
    engine::UiSystem::Install();
    if (!opt.inputScript.empty() && !engine::Input::LoadScriptFile(opt.inputScript)) return 2;

    engine::FrameLoop::Boot();
    // The cast loses nothing because ParseOptions limits the range. Seeding comes before the scene
    // is requested, so that random draws made while it loads follow the seed too.
    engine::Random::InitState(static_cast<std::uint32_t>(opt.seed));
    if (!opt.audioCapture.empty()) {
        if (!opt.headless) engine::LogWarning("korvanth: --audio-capture records headless runs only");
        engine::AudioSystem::CaptureTo(opt.audioCapture);
    }
    engine::AudioSystem::Init(opt.headless ? engine::AudioDeviceKind::Null : engine::AudioDeviceKind::System);
    (void)engine::SceneManager::LoadSceneAsync(opt.scene, engine::LoadSceneMode::Single);

    using Clock = std::chrono::steady_clock;
    // Despite its name this also drives a windowed run given --fixed-dt; only a windowed run
    // without that flag measures the clock.
    const double headlessDt = opt.fixedDt > 0.0 ? opt.fixedDt : 1.0 / 60.0;
    // Taken after the setup above, so the first measured delta does not include the time spent
    // starting up.
    auto last = Clock::now();
    engine::Log("korvanth: frames started");
    // NotYet is kept apart from Failed so that the end of the run can tell a frame that was not
    // reached from a file that could not be written.
    enum class Shot { NotYet, Written, Failed } screenshot = Shot::NotYet;
    // Counts finished frames from 0, which is why the screenshot test below compares frame + 1
    // with its 1-based option.
    long long frame = 0;
    for (; opt.frames < 0 || frame < opt.frames; ++frame) {
        double dt = headlessDt;
        if (!opt.headless && opt.fixedDt <= 0.0) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine::FrameLoop::Tick(dt);
        // Read back before Present, while the back buffer still holds this frame.
        if (!opt.screenshot.empty() && frame + 1 == opt.screenshotFrame)
            screenshot = renderer->SaveScreenshot(opt.screenshot) ? Shot::Written : Shot::Failed;
        context.Value()->Present();
        if (engine::Input::QuitRequested()) {
            engine::Log("korvanth: quit requested");
            // The break skips the loop's own increment, so the frame just presented is counted
            // here.
            ++frame;
            break;
        }
        if (!opt.headless) {
            const int target = engine::Time::TargetFrameRate();
            if (target > 0) {
                // When the clock drives the run, last is the start of this frame: a target of 60
                // sleeps until about 16.7 ms after it. A frame that took longer is already past
                // that point, and sleep_until returns at once.
                const auto frameEnd = last + std::chrono::duration<double>(1.0 / target);
                std::this_thread::sleep_until(std::chrono::time_point_cast<Clock::duration>(frameEnd));
            }
        }
    }
    scenes::LogBattleDigest();
    engine::Log("korvanth: frames ended after " + std::to_string(frame) + " frames");
    engine::FrameLoop::Shutdown();
    // The order matters: the renderer's device came from the context, so the renderer is released
    // while the context still exists.
    renderer.reset();
    context.Value().reset();
    engine::AudioSystem::Shutdown();
    engine::platform::AnalyticsSdk::ForgetPending();
    if (opt.screenshot.empty()) return 0;
    // ParseOptions has already refused a screenshot frame beyond --frames, so this is reached when
    // a quit request ended the run early.
    if (screenshot == Shot::NotYet)
        engine::LogError("korvanth: the run ended after " + std::to_string(frame) +
                         " frames, before screenshot frame " + std::to_string(opt.screenshotFrame) +
                         "; no screenshot written");
    return screenshot == Shot::Written ? 0 : 1;
}
