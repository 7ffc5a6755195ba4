#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Clock.h"

namespace engine {
namespace {

AtomicFile::FaultHook& Hook() {
    static AtomicFile::FaultHook hook;
    return hook;
}

bool Injected(AtomicWriteStage stage) { return Hook() && Hook()(stage); }

std::string Errno(int e) { return std::strerror(e); }

StorageStatus FailFromErrno(int e, const std::string& what) {
    const StorageError kind = (e == ENOENT || e == ENOTDIR) ? StorageError::FileNotFound : StorageError::Io;
    return StorageStatus::Fail(kind, what + ": " + Errno(e));
}

// The rename is only durable once the folder's entry is on the disk too; failure here is not fatal.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

std::string TimestampUtc() {
    const std::time_t now = static_cast<std::time_t>(UtcClock::NowUnixSeconds());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    return tmp;
}

void AtomicFile::SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

StorageStatus AtomicFile::Write(const std::filesystem::path& path, std::string_view contents) {
    const std::filesystem::path tmp = TempPathFor(path);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FailFromErrno(errno, "cannot create " + tmp.string());

    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return FailFromErrno(e, "cannot write " + tmp.string());
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return FailFromErrno(e, "cannot flush " + tmp.string());
    }
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return FailFromErrno(e, "cannot close " + tmp.string());
    }
    if (Injected(AtomicWriteStage::BeforeRename)) {
        return StorageStatus::Fail(StorageError::Io,
                                   "write of " + path.string() + " interrupted before rename");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return FailFromErrno(e, "cannot replace " + path.string());
    }
    SyncFolder(path.parent_path());
    return StorageStatus::Success();
}

StorageStatus AtomicFile::Read(const std::filesystem::path& path, std::string& contents) {
    contents.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return StorageStatus::Fail(StorageError::FileNotFound, "no file " + path.string());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return StorageStatus::Fail(StorageError::Io, "cannot open " + path.string());
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return StorageStatus::Fail(StorageError::Io, "cannot read " + path.string());
    contents = std::move(buf).str();
    return StorageStatus::Success();
}

Result<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path) {
    const std::string stamp = TimestampUtc();
    std::error_code ec;
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = path;
        target += ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::filesystem::rename(path, target, ec);
    if (ec)
        return Result<std::filesystem::path>::Fail("cannot move " + path.string() +
                                                   " aside: " + ec.message());
    return target;
}

}  // namespace engine
