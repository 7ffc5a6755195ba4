#pragma once
#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

// The process's one seedable random source. Ranges include both ends.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static float Value();                      // 0..1 inclusive
    static float Range(float min, float max);  // min..max inclusive (order of the ends does not matter)
    static int Range(int min, int maxInclusive);
    static glm::vec3 InsideUnitSphere();
    static glm::vec3 OnUnitSphere();

    static std::mt19937& Engine();
};

}  // namespace engine
