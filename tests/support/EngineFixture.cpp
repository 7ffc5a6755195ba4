/*
 * Gives tests a reset engine and a record of its log. SetUp() and TearDown() both shut the frame
 * loop down before running the static reset hooks, and Step() ticks the loop by hand.
 */
#include "tests/support/EngineFixture.h"

#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "game/startup/GameStatics.h"

namespace testing_support {

LogCapture::LogCapture() {
    // The sink captures this object's address, so the destructor has to remove it before _lines is
    // gone.
    engine::SetLogSink([this](const engine::LogRecord& r) { _lines.emplace_back(r.message); });
}

LogCapture::~LogCapture() { engine::ResetLogSink(); }

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(const std::string& fragment) const {
    int n = 0;
    // A line holding the fragment twice still counts once.
    for (const auto& l : _lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

// Every test starts from a fresh process's statics, engine and game alike.
void EngineTest::SetUp() {
    engine::FrameLoop::Shutdown();
    game::RegisterGameStaticResets();
    engine::StaticResetHooks::RunAll();
}

void EngineTest::TearDown() {
    engine::FrameLoop::Shutdown();
    engine::StaticResetHooks::RunAll();
}

void EngineTest::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine::FrameLoop::Tick(dt);
}

}  // namespace testing_support
