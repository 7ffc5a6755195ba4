#include "engine/storage/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

struct State {
    std::filesystem::path overrideDir;
    std::uint64_t generation = 1;
};

State& Get() {
    static State state;
    return state;
}

std::filesystem::path FromEnvironment() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "korvanth";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "korvanth";
    }
    // No home at all (a bare service account): the working folder is the only sane place left.
    return std::filesystem::path("korvanth-data");
}

}  // namespace

void DataFolder::SetDataDir(std::filesystem::path dir) {
    Get().overrideDir = std::move(dir);
    ++Get().generation;
}

std::filesystem::path DataFolder::Dir() {
    if (!Get().overrideDir.empty()) return Get().overrideDir;
    return FromEnvironment();
}

Result<std::filesystem::path> DataFolder::EnsureExists() {
    std::filesystem::path dir = Dir();
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return Result<std::filesystem::path>::Fail("cannot create data folder " + dir.string() + ": " +
                                                   ec.message());
    return dir;
}

std::uint64_t DataFolder::Generation() { return Get().generation; }

}  // namespace engine
