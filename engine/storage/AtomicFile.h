#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/storage/StorageStatus.h"

namespace engine {

// The points of an atomic write where a test may pretend the process died.
enum class AtomicWriteStage {
    BeforeRename,  // the temporary file is complete and flushed; the old file is still in place
};

// Whole-file reads and crash-safe writes: the new contents go to "<file>.tmp" in the same folder, are
// flushed to the disk, and renamed over the old file, so a reader sees the old file or the new one, whole.
class AtomicFile {
public:
    static StorageStatus Write(const std::filesystem::path& path, std::string_view contents);
    static StorageStatus Read(const std::filesystem::path& path, std::string& contents);

    // Renames an unreadable file to "<file>.corrupt-<UTC timestamp>" (a counter is added if that exists),
    // so nothing is ever deleted; returns the new path.
    [[nodiscard]] static Result<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    static std::filesystem::path TempPathFor(const std::filesystem::path& path);

    // Failure injection: when the hook returns true at a stage, the write stops there as if the process had
    // been killed (the temporary file is left behind) and reports an I/O failure. nullptr removes it.
    using FaultHook = std::function<bool(AtomicWriteStage)>;
    static void SetFaultHook(FaultHook hook);
};

}  // namespace engine
