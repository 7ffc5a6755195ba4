#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"

namespace testing_support {

// A fresh, empty data folder for one test; the stored preferences follow it. Removed afterwards.
class ScopedDataFolder {
public:
    ScopedDataFolder() {
        static std::atomic<int> counter{0};
        _dir = std::filesystem::temp_directory_path() /
               ("korvanth-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_dir);
        engine::DataFolder::SetDataDir(_dir);
    }
    ~ScopedDataFolder() {
        engine::DataFolder::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    const std::filesystem::path& Dir() const { return _dir; }
    std::filesystem::path File(const std::string& name) const { return _dir / name; }

    // Files of the folder whose names start with `prefix`.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(_dir, ec)) {
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        }
        return out;
    }

    void Write(const std::string& name, const std::string& contents) const {
        std::filesystem::create_directories(_dir);
        std::ofstream(File(name), std::ios::binary) << contents;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Stored preferences as a new process would see them: unsaved values dropped, the file read again.
    static void RestartPreferences() { engine::PlayerPrefs::Reload(); }

private:
    std::filesystem::path _dir;
};

}  // namespace testing_support
