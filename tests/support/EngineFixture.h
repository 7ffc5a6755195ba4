#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

// Collects log lines while alive; restores the default sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const { return _lines; }
    bool Contains(const std::string& fragment) const;
    int Count(const std::string& fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
};

// A clean engine for each test: no scenes, no routines, the clock at zero. Step() runs whole frames.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void Step(int frames = 1, double dt = 1.0 / 60.0);

    LogCapture log;
};

}  // namespace testing_support
