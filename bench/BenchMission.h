#pragma once
// What the mission benches share: the offscreen GL context and a mission started as the app starts it.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/NullDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/sound/AudioSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/UiSystem.h"
#include "game/rendering/QualityLevels.h"
#include "game/startup/GameServices.h"
#include "game/startup/GameStatics.h"
#include "scenes/SceneRegistry.h"

namespace bench_support {

inline constexpr double kFrameDt = 1.0 / 60.0;

// The headless GL context at `width` x `height` without vsync; null, with `error` said, where there is none.
inline std::unique_ptr<engine::render::GraphicsContext> HeadlessGlContext(int width, int height,
                                                                          std::string& error) {
    const auto o = engine::render::GraphicsContextOptions::Headless(width, height);
    auto made = engine::render::GraphicsContext::Create(o);
    if (!made) {
        error = made.ErrorMessage();
        return nullptr;
    }
    return std::move(made).Value();
}

// A mission as the app runs it on `device` at `quality` (1280 x 720, a fresh data folder, the gun held, no
// log), `warmupFrames` in. A counting device's call log is emptied through the warm-up: it is not the game's.
class Mission {
public:
    Mission(std::unique_ptr<engine::render::GraphicsDevice> device, const char* scene, const char* quality,
            int warmupFrames) {
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::ClearHooks();
        game::RegisterGameStaticResets();
        engine::StaticResetHooks::RunAll();
        _dataDir = std::filesystem::temp_directory_path() / ("korvanth_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dataDir);
        engine::DataFolder::SetDataDir(_dataDir);
        engine::SetLogSink([](const engine::LogRecord&) {});
        engine::Screen::SetSize(1280, 720);
        game::InstallGameServices();
        game::InstallQualityLevels();
        if (const auto level = game::FindQualityLevel(quality))
            engine::render::QualitySettings::SetQualityLevel(*level);
        scenes::RegisterAllScenes();
        _renderer = std::make_unique<engine::render::Renderer>(std::move(device));
        _renderer->Install();
        engine::Input::Install();
        engine::UiSystem::Install();
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1,
                                   [] { engine::Input::InjectKey(engine::KeyCode::Space, true); });
        engine::FrameLoop::Boot();
        engine::AudioSystem::Init(engine::AudioDeviceKind::Null);
        (void)engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Single);
        auto* null = dynamic_cast<engine::render::NullDevice*>(&_renderer->device());
        for (int i = 0; i < warmupFrames; ++i) {
            engine::FrameLoop::Tick(kFrameDt);
            if (null) null->ClearCalls();
        }
    }
    ~Mission() {
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::ClearHooks();
        _renderer.reset();
        engine::AudioSystem::Shutdown();
        engine::ResetLogSink();
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;
    engine::render::Renderer& renderer() { return *_renderer; }

private:
    std::filesystem::path _dataDir;
    std::unique_ptr<engine::render::Renderer> _renderer;
};

}  // namespace bench_support
