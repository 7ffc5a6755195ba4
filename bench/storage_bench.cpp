// Cost of reading keys from a large save file, as a start-up reading one key after another does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/storage/SaveFile.h"

namespace {

// A valid save of about `megabytes` MB: many flags, as a hand-made or damaged file may hold.
std::filesystem::path MakeSave(int megabytes) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("korvanth-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "Big.json";
    std::ofstream out(path);
    out << "{\"Korvanth_UnlockedLevelIndex\": 12";
    const long long entries = megabytes * 1024LL * 1024 / 48;
    for (long long i = 0; i < entries; ++i)
        out << ",\n  \"Korvanth_ItemUnlockNotified_Item" << i << "\": true";
    out << "}\n";
    out.close();
    // A file from an earlier session: one changed within the last second is checked byte for byte.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    return path;
}

void BM_LoadKeysFromLargeSave(benchmark::State& state) {
    const auto path = MakeSave(static_cast<int>(state.range(0)));
    const engine::SaveFile file(path);
    for (auto _ : state) {
        int sum = 0;
        for (int key = 0; key < 20; ++key) {
            sum += file.Load<std::int32_t>("Korvanth_LevelBestStars_" + std::to_string(key), 0).value;
        }
        benchmark::DoNotOptimize(sum);
    }
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_LoadKeysFromLargeSave)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
