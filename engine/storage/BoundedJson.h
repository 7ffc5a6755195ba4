#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// How much of a JSON text a reader accepts. Deep nesting is what turns a small hostile file into a crash or
// a huge rewrite (the indented dump grows with the square of the depth), so it is refused before parsing.
struct JsonLimits {
    std::size_t maxBytes;
    int maxDepth;  // a flat object is depth 1
};

// Save files and stored preferences are flat objects of scalars of a few kilobytes.
inline constexpr JsonLimits kStoreJsonLimits{16u << 20, 32};

// The deepest nesting of arrays and objects in `text`, counted outside strings; stops once past `limit`.
int JsonNestingDepth(std::string_view text, int limit);

// Parses `text` within the limits. The error message quotes at most a short printable excerpt of the input.
Result<nlohmann::json> ParseBoundedJson(std::string_view text, const JsonLimits& limits);

// At most `maxChars` characters of `text` for a log line: printable ASCII as is, other bytes as \xNN, and
// when cut, "..." and the full length.
std::string LogExcerpt(std::string_view text, std::size_t maxChars = 48);

// A short description of a JSON value for a log line: scalars as an excerpt, containers by size.
std::string DescribeJsonValue(const nlohmann::json& value);

}  // namespace engine
