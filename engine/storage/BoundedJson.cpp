/*
 * Parses JSON text under a size and nesting budget, and turns values and errors into short log
 * text. ParseBoundedJson checks the byte count first, then has JsonNestingDepth scan the raw
 * characters, and hands the text to the parser only when both fit. Parse errors and scalar
 * descriptions pass through LogExcerpt, so input bytes reach a message only in printable form.
 * Nothing here keeps state between calls.
 */
#include "engine/storage/BoundedJson.h"

#include <cstdio>

namespace engine {

// Follows only strings and brackets and does not match bracket kinds, so malformed text still gets
// a depth. With limit 2, "[[[[" returns 3 at the third bracket and the rest stays unread.
int JsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and expose the brackets behind it to the count.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case ']':
            case '}':
                // A stray closer leaves the depth at zero; without the check "]][[" would give 0
                // instead of 2.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

Result<nlohmann::json> ParseBoundedJson(std::string_view text, const JsonLimits& limits) {
    using R = Result<nlohmann::json>;
    if (text.size() > limits.maxBytes) {
        return R::Fail("it holds " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(limits.maxBytes) + " accepted");
    }
    if (JsonNestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        return R::Fail("it nests deeper than " + std::to_string(limits.maxDepth) + " levels");
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library's message quotes the last token whole, which may be huge or binary.
        std::string what = e.what();
        std::string lastRead;
        if (const auto at = what.find("; last read: "); at != std::string::npos) {
            // 13 is the length of the marker searched for, so only the quoted token is kept.
            lastRead = what.substr(at + 13);
            what.resize(at);
        }
        std::string message = LogExcerpt(what, 160);
        if (!lastRead.empty()) message += "; last read: " + LogExcerpt(lastRead);
        return R::Fail(message);
    } catch (const nlohmann::json::exception& e) {
        return R::Fail(LogExcerpt(e.what(), 160));
    }
}

std::string LogExcerpt(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t used = 0;
    std::size_t i = 0;
    for (; i < text.size() && used < maxChars; ++i) {
        // Read as unsigned because a byte such as 0xE9 is negative in a signed char and would
        // print sign-extended.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++used;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            used += 4;
        }
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string DescribeJsonValue(const nlohmann::json& value) {
    if (value.is_string()) return "the string \"" + LogExcerpt(value.get_ref<const std::string&>()) + "\"";
    if (value.is_object()) return "an object of " + std::to_string(value.size()) + " members";
    if (value.is_array()) return "an array of " + std::to_string(value.size()) + " elements";
    if (value.is_binary()) return "binary data";
    return LogExcerpt(value.dump());
}

}  // namespace engine
