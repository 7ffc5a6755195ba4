#pragma once
#include <filesystem>
#include <string_view>

namespace engine {

// Stored preferences: string-keyed integers held in memory and written to "preferences.json" in the data
// folder only by Save(). The file is read on first use, and again after the data folder changes.
// A stored entry that is not a 32-bit integer reads as absent, is logged, and is written back unchanged;
// a SetInt over it keeps the old value under "<key>.unreadable".
class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "preferences.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    // Whether the file holds `key` with a value that is not a 32-bit integer.
    static bool HoldsUnreadable(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every value atomically; false (and a logged error) when the disk refused, or when the file
    // exists and could not be read (a directory, no permission), which a save would overwrite.
    static bool Save();
    // Forgets unsaved changes and reads the file again.
    static void Reload();

    static std::filesystem::path FilePath();
};

}  // namespace engine
