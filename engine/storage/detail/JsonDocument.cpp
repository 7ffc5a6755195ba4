#include "engine/storage/detail/JsonDocument.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine::detail {

StorageStatus ReadJsonObject(const std::filesystem::path& path, std::string_view owner, nlohmann::json& out) {
    std::string text;
    if (StorageStatus read = AtomicFile::Read(path, text); !read) return read;

    std::string problem;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        problem = "the file is empty";
    } else {
        try {
            out = nlohmann::json::parse(text);
            if (out.is_object()) return StorageStatus::Success();
            problem = std::string("the top level is a JSON ") + out.type_name() + ", not an object";
        } catch (const nlohmann::json::exception& e) {
            problem = e.what();
        }
    }
    out = nlohmann::json::object();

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
    return StorageStatus::Fail(StorageError::FileNotFound,
                               path.string() + " was corrupt and was moved to " + kept.Value().string());
}

StorageStatus WriteJsonObject(const std::filesystem::path& path, const nlohmann::json& object) {
    return AtomicFile::Write(path, object.dump(2) + "\n");
}

}  // namespace engine::detail
