#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/AnalyticsSdk.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using engine::platform::AnalyticsSdk;

namespace {

class AnalyticsSdkTest : public testing_support::EngineTest {};

int LineCount(const std::filesystem::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// A full disk loses lines: said once when it starts, and counted when writing works again.
TEST_F(AnalyticsSdkTest, LinesLostOnAFullDiskAreReportedOnce) {
    testing_support::ScopedDataFolder folder;
    std::filesystem::create_directories(folder.Dir());
    const auto file = folder.File("analytics.jsonl");
    {
        // A file-size limit refuses the writes on a regular file as a full disk does.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit tiny = old;
        tiny.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        for (int i = 0; i < 3; ++i) AnalyticsSdk::LogEvent("game_start");
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(log.Count("events are dropped"), 1);
    EXPECT_TRUE(log.Contains("cannot write analytics.jsonl"));

    AnalyticsSdk::LogEvent("game_start");
    AnalyticsSdk::LogEvent("game_start");
    EXPECT_EQ(log.Count("writing again after 3 events dropped"), 1);
    EXPECT_EQ(LineCount(file), 2);
}

}  // namespace
