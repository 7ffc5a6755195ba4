#pragma once

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* expression, const char* message, const char* file, int line);
}

// A bug, not a runtime condition: logs the message and aborts, in every build.
#define ENGINE_ASSERT(cond, message)                                                     \
    do {                                                                                 \
        if (!(cond)) ::engine::detail::AssertFailed(#cond, message, __FILE__, __LINE__); \
    } while (0)
