/*
 * Resolves the folder that holds the game's files, creates it on demand and locks it for one
 * process. A folder set through SetDataDir wins over the environment, and Dir works the answer out
 * afresh at each call. ClaimForThisProcess builds on EnsureExists, which builds on Dir, so a claim
 * covers the folder resolved at that moment and does not follow a later SetDataDir.
 */
#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <system_error>

#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

struct State {
    std::filesystem::path overrideDir;
    // Starts at 1, so a cache that uses 0 for "never loaded" differs from it at first use.
    std::uint64_t generation = 1;
};

State& Get() {
    static State state;
    return state;
}

std::filesystem::path FromEnvironment() {
    // A variable set to an empty string counts as unset, and the search moves on to HOME.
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

Result<void> DataFolder::ClaimForThisProcess() {
    const Result<std::filesystem::path> dir = EnsureExists();
    if (!dir) return Result<void>::Fail(dir.ErrorMessage());
    std::error_code ec;
    // Two spellings of one folder, such as a symlink and its target, must give the same key in
    // `claimed`.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(dir.Value(), ec);
    const std::filesystem::path folder = ec ? dir.Value() : canonical;
    // Descriptors held for the life of the process; closing one would drop its lock.
    static std::map<std::string, int> claimed;
    // flock belongs to the open file, not to the process: opening and locking the file a second
    // time would clash with our own lock and be reported as another game.
    if (claimed.count(folder.string()) > 0) return {};

    const std::filesystem::path lockPath = folder / kLockFileName;
    int fd = -1;
    if (const StorageStatus opened = AtomicFile::OpenRegular(lockPath, O_RDWR | O_CREAT | O_NOFOLLOW, fd);
        !opened)
        return Result<void>::Fail("cannot open the lock file: " + opened.message);
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            return Result<void>::Fail("another Korvanth is already running on the data folder " +
                                      folder.string() + "; only one game may use a data folder at a time");
        }
        return Result<void>::Fail("cannot lock " + lockPath.string() + ": " + std::strerror(e));
    }
    // The holder's process id, for whoever wonders which game holds the folder.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Written only once the lock is held, so a process that loses the race leaves the holder's id
    // intact. A failed write is ignored: the lock is the claim, not the text.
    if (::ftruncate(fd, 0) == 0) (void)!::write(fd, pid.data(), pid.size());
    claimed[folder.string()] = fd;
    return {};
}

}  // namespace engine
