/*
 * Turns a path into a shared, read-only JSON object and back, with one process-wide cache between
 * the disk and the callers. A read first compares the file's stat data with the cached entry,
 * then, for a fresh file, the hash of its text, and parses when neither settles it; text that
 * fails is moved aside under the folder's write lock. A write drops the entry, stages the text,
 * commits it and caches the new object. The cache mutex guards just the maps and is not held
 * during file work, so the stat data is what ties an entry to the file it came from.
 */
#include "engine/storage/detail/JsonDocument.h"

#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"

namespace engine::detail {
namespace {

// Fingerprint of one state of a file. A replace by rename usually shows as another inode, an edit
// in place as a new size or time. ctime is compared too because a program can set mtime back, but
// not ctime.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const Identity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

// contentHash is taken over the file's raw text, not over the parsed object, so it can be compared
// before any parsing.
struct Cached {
    Identity identity;
    std::size_t contentHash = 0;
    JsonObjectPtr doc;
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, Cached> entries;
    // Kept apart from entries so that the counts survive Forget. Both maps use the path as
    // spelled: "a.json" and "./a.json" are two keys.
    std::map<std::string, std::uint64_t> writes;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

bool StatOf(const std::filesystem::path& path, Identity& id) {
    struct stat st {};
    // Anything but a regular file leaves id at its defaults, so ino stays 0, which ReadJsonObject
    // later takes as "no state known".
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return true;
}

// A file changed within the clock's granularity can change again without its times moving, so its
// contents are compared too (as version control does with "racy" entries).
bool RecentlyChanged(const Identity& id) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto ns = [](const timespec& t) {
        return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
    };
    constexpr long long kWindow = 1'000'000'000LL;  // far above any file system's timestamp granularity
    // A time in the future gives a negative age, which also counts as recent, so a clock that was
    // set back costs an extra read rather than a stale result.
    return ns(now) - ns(id.ctime) < kWindow || ns(now) - ns(id.mtime) < kWindow;
}

std::size_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

void Remember(const std::filesystem::path& path, const Identity& id, std::size_t hash, JsonObjectPtr doc) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    cache.entries[path.string()] = Cached{id, hash, std::move(doc)};
}

void Forget(const std::filesystem::path& path) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    cache.entries.erase(path.string());
}

bool Lookup(const std::filesystem::path& path, const Identity& id, Cached& out) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    const auto it = cache.entries.find(path.string());
    if (it == cache.entries.end() || !(it->second.identity == id)) return false;
    out = it->second;
    return true;
}

}  // namespace

StorageStatus ReadJsonObject(const std::filesystem::path& path, std::string_view owner, JsonObjectPtr& out) {
    // Cleared first, so a caller never keeps an older object after a failure.
    out.reset();
    Identity before;
    Cached hit;
    // before is filled even when Lookup misses; the checks further down depend on it.
    const bool known = StatOf(path, before) && Lookup(path, before, hit);
    if (known && !RecentlyChanged(before)) {
        out = hit.doc;
        return StorageStatus::Success();
    }

    std::string text;
    StorageStatus read = AtomicFile::Read(path, text, kStoreJsonLimits.maxBytes);
    std::string problem;
    if (read.error == StorageError::TooLarge) {
        problem = "it is larger than " + std::to_string(kStoreJsonLimits.maxBytes) + " bytes";
    } else if (!read) {
        // No file was read, so there is nothing to move aside; the reader's own error goes back
        // unchanged.
        Forget(path);
        return read;
    } else {
        const std::size_t hash = HashOf(text);
        // The stat data matched but was too fresh to trust alone. Equal text means the cached
        // object still holds, and the parse is saved.
        if (known && hit.contentHash == hash) {
            out = hit.doc;
            return StorageStatus::Success();
        }
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            problem = "the file is empty";
        } else {
            Result<nlohmann::json> parsed = ParseBoundedJson(text, kStoreJsonLimits);
            if (parsed && parsed.Value().is_object()) {
                auto doc = std::make_shared<const nlohmann::json>(std::move(parsed).Value());
                Identity after;
                // The text was read between the two stats. If they differ, it may belong to either
                // state, so it is returned but not cached; caching it could pin old contents to
                // the new file's identity.
                if (StatOf(path, after) && after == before) Remember(path, after, hash, doc);
                out = std::move(doc);
                return StorageStatus::Success();
            }
            problem = parsed ? std::string("the top level is a JSON ") + parsed.Value().type_name() +
                                   ", not an object"
                             : parsed.ErrorMessage();
        }
    }
    Forget(path);

    // Another process's writer may have just replaced the file whole; only the file that was read is moved.
    FolderWriteLock lock(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
    // One nested attempt per thread: if the file seen under the lock is not the one that failed,
    // it is read afresh. The count stops a file that keeps changing from causing endless
    // recursion.
    static thread_local int retries = 0;
    if (Identity now; retries == 0 && before.ino != 0 && StatOf(path, now) && !(now == before)) {
        ++retries;
        StorageStatus again = ReadJsonObject(path, owner, out);
        --retries;
        return again;
    }
    const Result<std::filesystem::path> kept = AtomicFile::MoveAside(path);
    if (!kept) {
        LogTo(LogLevel::Error, "storage",
              std::string(owner) + ": " + path.string() + " cannot be parsed (" + problem +
                  ") and could not be moved aside: " + kept.ErrorMessage());
        return StorageStatus::Fail(StorageError::Io,
                                   path.string() + " is corrupt and stuck: " + kept.ErrorMessage());
    }
    LogTo(LogLevel::Error, "storage",
          std::string(owner) + ": " + path.string() + " cannot be parsed (" + problem + "); kept as " +
              kept.Value().string() + ", starting from a fresh file");
    // The file did exist, but it is gone from this path now, so the caller can treat it as missing
    // and create it again.
    return StorageStatus::Fail(StorageError::FileNotFound,
                               path.string() + " was corrupt and was moved to " + kept.Value().string());
}

StorageStatus WriteJsonObject(const std::filesystem::path& path, const nlohmann::json& object) {
    bool replaced = false;
    return WriteJsonObject(path, object, {}, replaced);
}

StorageStatus WriteJsonObject(const std::filesystem::path& path, const nlohmann::json& object,
                              const std::function<bool()>& beforeReplace, bool& replaced) {
    replaced = false;
    // Built before the lock is taken and the cache touched: dump throws on a string that is not
    // valid UTF-8, and then the old file and its entry are still as they were.
    const std::string text = object.dump(2) + "\n";
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    FolderWriteLock lock(folder);
    // Dropped before the outcome is known, so after a failed or declined write the next read goes
    // to the disk.
    Forget(path);
    AtomicFile::Staged staged;
    if (StorageStatus s = AtomicFile::Stage(path, text, staged); !s) return s;
    // A refusal is not an error: the status is Success, and replaced, still false, is the caller's
    // sign that the old file stayed.
    if (beforeReplace && !beforeReplace()) return StorageStatus::Success();
    if (StorageStatus s = staged.Commit(); !s) return s;
    replaced = true;
    {
        Cache& cache = TheCache();
        std::lock_guard<std::mutex> guard(cache.mutex);
        ++cache.writes[path.string()];
    }
    // Under the folder's lock no other writer can have replaced it since the rename.
    if (Identity id; StatOf(path, id)) {
        // The hash covers the text with its final newline, exactly what a reader will hash. The
        // object is copied, so later changes by the caller do not reach those who share the cached
        // one.
        Remember(path, id, HashOf(text), std::make_shared<const nlohmann::json>(object));
    }
    return StorageStatus::Success();
}

std::uint64_t WriteCount(const std::filesystem::path& path) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    const auto it = cache.writes.find(path.string());
    return it == cache.writes.end() ? 0 : it->second;
}

}  // namespace engine::detail
