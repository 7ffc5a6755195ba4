#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::mt19937& Random::Engine() {
    static std::mt19937 engine(5489u);
    return engine;
}

void Random::InitState(std::uint32_t seed) { Engine().seed(seed); }

float Random::Value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    const std::uint32_t bits = Engine()() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int maxInclusive) {
    if (maxInclusive < min) std::swap(min, maxInclusive);
    // Written out, not std::uniform_int_distribution: each standard library has its own algorithm, and a
    // phone's build (libc++) must draw what this one does. This is libstdc++'s: Lemire's multiply and shift,
    // rejecting the biased low products.
    const std::uint32_t range = static_cast<std::uint32_t>(static_cast<std::uint32_t>(maxInclusive) -
                                                           static_cast<std::uint32_t>(min)) +
                                1u;
    std::mt19937& g = Engine();
    if (range == 0u)  // every int
        return static_cast<int>(static_cast<std::uint32_t>(min) + static_cast<std::uint32_t>(g()));
    std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(g())} * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = std::uint64_t{static_cast<std::uint32_t>(g())} * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::uint32_t>(min) + static_cast<std::uint32_t>(product >> 32));
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        // One draw a statement: a call's arguments go in the compiler's order (z, y, x is GCC's).
        const float z = Range(-1.f, 1.f);
        const float y = Range(-1.f, 1.f);
        const float x = Range(-1.f, 1.f);
        const glm::vec3 p(x, y, z);
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // A point too near the centre is redrawn, which avoids dividing by almost zero.
        if (len > 1e-4f) return p / len;
    }
}

}  // namespace engine
