#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The device's UTC wall clock in whole Unix seconds; tests inject their own.
class UtcClock {
public:
    static std::int64_t NowUnixSeconds();
    static void SetSource(std::function<std::int64_t()> source);  // nullptr restores the system clock
};

}  // namespace engine
