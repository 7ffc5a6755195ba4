/*
 * Turns a failed assertion into one error line on the "assert" channel, "file:line: message
 * (expression)", and then aborts the process.
 */
#include "engine/core/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

void AssertFailed(const char* expression, const char* message, const char* file, int line) {
    LogTo(LogLevel::Error, "assert",
          std::string(file) + ":" + std::to_string(line) + ": " + message + " (" + expression + ")");
    std::abort();
}

}  // namespace engine::detail
