#pragma once
// Shared by the fuzz targets: a scratch data folder of this process's own, and a log sink that drops lines
// (bad input logs on every run; formatting the lines is still exercised).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace fuzzing {

// Under TMPDIR (tools/run-fuzzers.sh points it at a folder it removes afterwards: libFuzzer ends a run with
// _Exit, so nothing here could clean up).
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        auto d = std::filesystem::temp_directory_path() / ("korvanth-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d, ec);
        engine::SetLogSink([](const engine::LogRecord&) {});
        engine::DataFolder::SetDataDir(d);
        return d;
    }();
    return dir;
}

// Empties the scratch folder (files set aside as damaged pile up otherwise).
inline void ClearScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Scratch(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

inline void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzing
