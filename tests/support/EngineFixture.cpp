#include "tests/support/EngineFixture.h"

#include "engine/scene/FrameLoop.h"

namespace testing_support {

LogCapture::LogCapture() {
    engine::SetLogSink([this](const engine::LogRecord& r) { _lines.emplace_back(r.message); });
}

LogCapture::~LogCapture() { engine::ResetLogSink(); }

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : _lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

void EngineTest::SetUp() { engine::FrameLoop::Shutdown(); }

void EngineTest::TearDown() { engine::FrameLoop::Shutdown(); }

void EngineTest::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine::FrameLoop::Tick(dt);
}

}  // namespace testing_support
