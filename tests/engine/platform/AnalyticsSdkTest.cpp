/*
 * Logs events into a file that refuses writes, then into one that accepts them, and checks what
 * the log and the file hold afterwards.
 */
#include <gtest/gtest.h>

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
    // /dev/full opens normally but fails its writes for lack of space, so the events are lost on
    // the real write path.
    std::filesystem::create_symlink("/dev/full", file);
    for (int i = 0; i < 3; ++i) AnalyticsSdk::LogEvent("game_start");
    EXPECT_EQ(log.Count("events are dropped"), 1);
    EXPECT_TRUE(log.Contains("cannot write analytics.jsonl"));

    // Removes the link, not the device behind it. The next event starts a regular file, and the
    // three lost lines are not replayed into it.
    std::filesystem::remove(file);
    AnalyticsSdk::LogEvent("game_start");
    AnalyticsSdk::LogEvent("game_start");
    EXPECT_EQ(log.Count("writing again after 3 events dropped"), 1);
    EXPECT_EQ(LineCount(file), 2);
}

}  // namespace
