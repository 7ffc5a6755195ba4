#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/storage/StorageStatus.h"

namespace engine::detail {

// Reads a JSON object file for the stores. A file that is not a JSON object is moved aside and logged as
// corrupt under `owner`; the result then reads as FileNotFound.
StorageStatus ReadJsonObject(const std::filesystem::path& path, std::string_view owner, nlohmann::json& out);
StorageStatus WriteJsonObject(const std::filesystem::path& path, const nlohmann::json& object);

}  // namespace engine::detail
