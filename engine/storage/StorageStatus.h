#pragma once
#include <string>
#include <utility>

namespace engine {

// How a storage operation went. FileNotFound is told apart from other disk trouble because the save stores
// answer it by recreating their file and trying once more.
enum class StorageError {
    None,
    FileNotFound,  // the file, or the folder it lives in, is missing
    Io,            // the disk refused: permissions, space, a failed rename
    Format,        // a stored value has another type than the one asked for, or lies outside its range
    TooLarge,      // the file is larger than its reader accepts
};

struct [[nodiscard]] StorageStatus {
    StorageError error = StorageError::None;
    std::string message;

    static StorageStatus Success() { return {}; }
    static StorageStatus Fail(StorageError e, std::string msg) { return {e, std::move(msg)}; }
    bool Ok() const { return error == StorageError::None; }
    explicit operator bool() const { return Ok(); }
};

// A loaded value, or the default together with the reason it could not be read.
template <typename T>
struct [[nodiscard]] StorageValue {
    T value{};
    StorageStatus status;

    bool Ok() const { return status.Ok(); }
};

}  // namespace engine
