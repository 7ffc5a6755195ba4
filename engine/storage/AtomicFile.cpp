/*
 * Replaces and reads whole files, and locks a folder against writers in other processes. Write
 * takes the folder lock, clears abandoned temporaries if it is the outermost holder, then lets
 * Stage create, fill and flush a temporary file and Commit rename it over the target. Staged owns
 * that file through its name: a non-empty `_temp` is a file still to be renamed or unlinked. Reads
 * go through OpenRegular, which examines the descriptor it has opened. The fault hook and the
 * table of held locks are shared by the whole process.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/Clock.h"

namespace engine {
namespace {

AtomicFile::FaultHook& Hook() {
    static AtomicFile::FaultHook hook;
    return hook;
}

// An empty std::function throws when called, hence the test before the call.
bool Injected(AtomicWriteStage stage) { return Hook() && Hook()(stage); }

std::string Errno(int e) { return std::strerror(e); }

// Takes the error number as an argument because close and unlink, which callers run before
// reporting, may overwrite errno. ENOTDIR counts as a missing file: a parent in the path is not a
// folder.
StorageStatus FailFromErrno(int e, const std::string& what) {
    const StorageError kind = (e == ENOENT || e == ENOTDIR) ? StorageError::FileNotFound : StorageError::Io;
    return StorageStatus::Fail(kind, what + ": " + Errno(e));
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    // A bare "save.json" has an empty parent, and an empty path cannot be opened as a folder.
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// The rename is only durable once the folder's entry is on the disk too; failure here is not fatal.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::string TimestampUtc() {
    const std::time_t now = static_cast<std::time_t>(UtcClock::NowUnixSeconds());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    // Unix time 0 becomes "19700101T000000Z", which sorts by time and has no colons.
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

void AtomicFile::RemoveStaleTemps(const std::filesystem::path& path) {
    const std::string prefix = AtomicFile::TempPrefixFor(path);
    std::error_code ec;
    // A folder that cannot be listed ends the loop without an error, as the clean-up is best
    // effort.
    for (std::filesystem::directory_iterator it(FolderOf(path), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A starts-with test: for "a.json" it matches "a.json.tmp-12-1" but not "a.json.bak".
        if (name.rfind(prefix, 0) == 0 && !it->is_directory(ec)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

namespace {

// The process's hold on one folder: `depth` counts the nested FolderWriteLocks, and `fd` stays -1
// if the folder could not be opened.
struct HeldLock {
    int fd = -1;
    int depth = 0;
};

// Guards the table of held locks and the entries in it.
std::mutex& LockMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, HeldLock>& HeldLocks() {
    static std::map<std::string, HeldLock> held;
    return held;
}

}  // namespace

AtomicFile::Staged::Staged(Staged&& other) noexcept
    : _target(std::move(other._target)), _temp(std::move(other._temp)) {
    // A moved-from path has unspecified contents, so it is cleared by hand; otherwise both objects
    // might unlink the same file.
    other._temp.clear();
}

AtomicFile::Staged& AtomicFile::Staged::operator=(Staged&& other) noexcept {
    if (this != &other) {
        // A file still pending here is removed before the other one is taken over, or nothing
        // would own it any more.
        Discard();
        _target = std::move(other._target);
        _temp = std::move(other._temp);
        other._temp.clear();
    }
    return *this;
}

AtomicFile::Staged::~Staged() { Discard(); }

void AtomicFile::Staged::Discard() {
    // Makes repeated calls harmless, including the destructor's after a commit.
    if (_temp.empty()) return;
    ::unlink(_temp.c_str());
    _temp.clear();
}

StorageStatus AtomicFile::Staged::Commit() {
    // Reached by a default-constructed or moved-from object and by a second Commit.
    if (_temp.empty()) return StorageStatus::Fail(StorageError::Io, "nothing staged for " + _target.string());
    if (Injected(AtomicWriteStage::BeforeRename)) {
        _temp.clear();  // left behind, as a killed process would leave it
        return StorageStatus::Fail(StorageError::Io,
                                   "write of " + _target.string() + " interrupted before rename");
    }
    // Both names are in one folder, hence on one file system, where rename swaps the target in a
    // single step.
    if (::rename(_temp.c_str(), _target.c_str()) != 0) {
        // Saved first, because the unlink in Discard may change errno.
        const int e = errno;
        Discard();
        return FailFromErrno(e, "cannot replace " + _target.string());
    }
    // The temporary name no longer exists, so the destructor must not try to unlink it.
    _temp.clear();
    SyncFolder(FolderOf(_target));
    return StorageStatus::Success();
}

std::string AtomicFile::TempPrefixFor(const std::filesystem::path& path) {
    // "/data/save.json" gives "save.json.tmp-". Stage builds names from this and RemoveStaleTemps
    // searches by it, so the two must keep sharing it.
    return path.filename().string() + ".tmp-";
}

void AtomicFile::SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

StorageStatus AtomicFile::Stage(const std::filesystem::path& path, std::string_view contents, Staged& out) {
    // Drops whatever `out` still had pending, and leaves it empty if creation fails.
    out = Staged();
    if (Injected(AtomicWriteStage::Create)) {
        return StorageStatus::Fail(
            StorageError::Io, "cannot create a temporary file for " + path.string() + ": injected failure");
    }
    static std::uint64_t counter = 0;
    std::filesystem::path tmp;
    int fd = -1;
    // A name already taken is retried with the next counter value, up to 101 attempts; any other
    // error ends the loop at once.
    for (int attempt = 0; fd < 0; ++attempt) {
        tmp = FolderOf(path) /
              (TempPrefixFor(path) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // O_EXCL makes the open fail if the name exists in any form, a symbolic link included, so
        // no existing file is written to.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            return FailFromErrno(errno, "cannot create " + tmp.string());
        }
    }
    // Recorded as soon as the file exists, so that each failure below can remove it through
    // Discard.
    out._target = path;
    out._temp = tmp;

    const char* data = contents.data();
    std::size_t left = contents.size();
    // write may take less than it was offered: if 4096 of 10000 bytes go through, the next turn
    // offers the other 5904. Empty contents skip the loop and make an empty file.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            out.Discard();
            return FailFromErrno(e, "cannot write " + tmp.string());
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Must come before the rename: otherwise a power cut could leave the new name on disk without
    // its data.
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        out.Discard();
        return FailFromErrno(e, "cannot flush " + tmp.string());
    }
    // close can still report a delayed write error, so the file only counts as staged after it
    // succeeds.
    if (::close(fd) != 0) {
        const int e = errno;
        out.Discard();
        return FailFromErrno(e, "cannot close " + tmp.string());
    }
    return StorageStatus::Success();
}

StorageStatus AtomicFile::Write(const std::filesystem::path& path, std::string_view contents) {
    // Declared before `staged`, so it is destroyed after it: the lock covers the rename and also
    // the removal of a temporary that failed.
    FolderWriteLock lock(FolderOf(path));
    // A nested call must not sweep, since an outer holder may have staged files of its own waiting
    // to be committed.
    if (lock.Outermost()) AtomicFile::RemoveStaleTemps(path);
    Staged staged;
    if (StorageStatus s = Stage(path, contents, staged); !s) return s;
    return staged.Commit();
}

StorageStatus AtomicFile::OpenRegular(const std::filesystem::path& path, int flags, int& fd) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for its other end for ever.
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            return StorageStatus::Fail(StorageError::FileNotFound, "no file " + path.string());
        if (e == EISDIR)
            return StorageStatus::Fail(StorageError::Io, path.string() + " is a directory, not a file");
        if (e == ENXIO)  // a FIFO with no reader, or a device that is not there
            return StorageStatus::Fail(StorageError::Io, path.string() + " is not a regular file");
        return FailFromErrno(e, "cannot open " + path.string());
    }
    struct stat st {};
    // Closes the descriptor and resets it to -1, so the caller is not handed a closed one. The
    // status argument is built before the close, while errno is still that of the failed call.
    const auto refuse = [&](StorageStatus status) {
        ::close(fd);
        fd = -1;
        return status;
    };
    // Asks about the open descriptor, not the path, so the answer holds even if the name is
    // replaced meanwhile.
    if (::fstat(fd, &st) != 0) return refuse(FailFromErrno(errno, "cannot inspect " + path.string()));
    if (S_ISDIR(st.st_mode))
        return refuse(StorageStatus::Fail(StorageError::Io, path.string() + " is a directory, not a file"));
    if (!S_ISREG(st.st_mode))
        return refuse(StorageStatus::Fail(StorageError::Io, path.string() + " is not a regular file"));
    // O_NONBLOCK was only needed for the open; the caller gets an ordinary blocking descriptor.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)
        return refuse(FailFromErrno(errno, "cannot open " + path.string()));
    return StorageStatus::Success();
}

StorageStatus AtomicFile::Read(const std::filesystem::path& path, std::string& contents,
                               std::size_t maxBytes) {
    contents.clear();
    int fd = -1;
    if (StorageStatus opened = OpenRegular(path, O_RDONLY, fd); !opened) return opened;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return FailFromErrno(e, "cannot inspect " + path.string());
    }
    const auto tooLarge = [&] {
        return StorageStatus::Fail(StorageError::TooLarge,
                                   path.string() + " holds more than " + std::to_string(maxBytes) + " bytes");
    };
    // Exactly `maxBytes` is still accepted.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    contents.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    // Reads to the end of the file and does not rely on st_size, which is only a snapshot.
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            contents.clear();
            return FailFromErrno(e, "cannot read " + path.string());
        }
        if (n == 0) break;
        // With a limit of 100000 and 65536 bytes held, a chunk of 40000 fails before it is
        // appended. Failures clear `contents`, so no partial file gets out.
        if (contents.size() + static_cast<std::size_t>(n) > maxBytes) {  // it grew while being read
            ::close(fd);
            contents.clear();
            return tooLarge();
        }
        contents.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return StorageStatus::Success();
}

Result<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path) {
    const std::string stamp = TimestampUtc();
    std::error_code ec;
    std::filesystem::path target;
    // The first name has no counter; a second file moved aside within the same second gets "-2".
    for (int n = 1;; ++n) {
        target = path;
        target += ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        // symlink_status does not follow links, so even a dangling link counts as taken; rename
        // would otherwise replace it.
        if (!std::filesystem::exists(std::filesystem::symlink_status(target, ec))) break;
    }
    std::filesystem::rename(path, target, ec);
    if (ec)
        return Result<std::filesystem::path>::Fail("cannot move " + path.string() +
                                                   " aside: " + ec.message());
    return target;
}

FolderWriteLock::FolderWriteLock(const std::filesystem::path& folder) {
    std::error_code ec;
    // Gives "saves" and "./saves" one key. With two keys, a nested lock would open a second
    // descriptor, and its flock would wait for ever on the first.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    _key = (ec ? folder : canonical).string();
    std::lock_guard<std::mutex> guard(LockMutex());
    HeldLock& held = HeldLocks()[_key];
    // The process already holds this folder, so only the count goes up.
    if (held.depth++ > 0) return;
    _outermost = true;
    // O_CLOEXEC keeps a program started through exec from inheriting the descriptor and holding
    // the lock on.
    held.fd = ::open(_key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The entry stays counted without a descriptor, so nested locks and the destructor still
    // balance.
    if (held.fd < 0) return;
    // Waits until other processes let go; a signal that interrupts the wait just starts it again.
    while (::flock(held.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderWriteLock::~FolderWriteLock() {
    std::lock_guard<std::mutex> guard(LockMutex());
    auto it = HeldLocks().find(_key);
    // Inner locks only lower the count; the last one out closes the descriptor.
    if (it == HeldLocks().end() || --it->second.depth > 0) return;
    if (it->second.fd >= 0) ::close(it->second.fd);  // closing the last descriptor releases the lock
    // Erased so that the next lock starts from depth 0 and opens the folder afresh.
    HeldLocks().erase(it);
}

}  // namespace engine
