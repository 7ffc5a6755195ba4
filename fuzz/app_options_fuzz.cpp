// The game's command line: the input split at NUL bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/AppOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    std::string error;
    const auto options = app::ParseOptions(args, error);
    // Every refusal says why; every accepted run has a sane size and a screenshot frame within its frames.
    if (!options && error.empty()) __builtin_trap();
    if (options && (options->width < 64 || options->height < 64 ||
                    (!options->screenshot.empty() && options->frames >= 0 &&
                     options->screenshotFrame > options->frames)))
        __builtin_trap();
    return 0;
}
