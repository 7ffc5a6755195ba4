#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/storage/StorageStatus.h"

namespace engine {

// The points of an atomic write where a test may pretend the process died or the disk refused.
enum class AtomicWriteStage {
    Create,        // the temporary file is about to be created
    BeforeRename,  // the temporary file is complete and flushed; the old file is still in place
};

// Whole-file reads and crash-safe writes: the new contents go to a temporary file of its own, created
// exclusively next to the target ("<file>.tmp-<pid>-<n>", never through a planted link), are flushed to
// the disk and renamed over the old file, so a reader sees the old file or the new one, whole.
class AtomicFile {
public:
    // A complete, flushed temporary file waiting to replace its target. Dropped uncommitted, it is removed.
    class Staged {
    public:
        Staged() = default;
        Staged(Staged&& other) noexcept;
        Staged& operator=(Staged&& other) noexcept;
        Staged(const Staged&) = delete;
        Staged& operator=(const Staged&) = delete;
        ~Staged();

        bool Pending() const { return !_temp.empty(); }
        // Renames the temporary file over the target.
        StorageStatus Commit();

    private:
        friend class AtomicFile;
        void Discard();

        std::filesystem::path _target;
        std::filesystem::path _temp;
    };

    static StorageStatus Write(const std::filesystem::path& path, std::string_view contents);
    // Writes the temporary file only; the target is replaced by `out.Commit()`.
    static StorageStatus Stage(const std::filesystem::path& path, std::string_view contents, Staged& out);
    // A directory is an I/O failure that says so; a file over `maxBytes` fails as TooLarge, unread.
    static StorageStatus Read(const std::filesystem::path& path, std::string& contents,
                              std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

    // Opens `path` with the open(2) `flags` (O_CREAT makes it 0644) without ever waiting on a FIFO or a
    // device, and refuses anything but a regular file: the descriptor in `fd` is then blocking, for the
    // caller to close. A directory is an I/O failure that says so.
    static StorageStatus OpenRegular(const std::filesystem::path& path, int flags, int& fd);

    // Renames an unreadable file to "<file>.corrupt-<UTC timestamp>" (a counter is added if that exists),
    // so nothing is ever deleted; returns the new path.
    [[nodiscard]] static Result<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    // What every temporary file of `path` starts with.
    static std::string TempPrefixFor(const std::filesystem::path& path);
    // Removes temporary files of `path` left by a writer that died. Call only under the folder's outermost
    // FolderWriteLock, when no other writer can be between its create and its rename.
    static void RemoveStaleTemps(const std::filesystem::path& path);

    // Failure injection: when the hook returns true at a stage, the write stops there as if the process had
    // been killed (a complete temporary file is left behind) and reports an I/O failure. nullptr removes it.
    using FaultHook = std::function<bool(AtomicWriteStage)>;
    static void SetFaultHook(FaultHook hook);
};

// Serialises the read-modify-write of the stores of one folder between processes (an advisory lock on the
// folder itself, released by the OS if the process dies). Re-entrant within the process. A folder that
// cannot be opened is not locked; the write that follows then fails on its own.
class FolderWriteLock {
public:
    explicit FolderWriteLock(const std::filesystem::path& folder);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

    // Whether this is the outermost lock of the folder in the process.
    bool Outermost() const { return _outermost; }

private:
    std::string _key;
    bool _outermost = false;
};

}  // namespace engine
