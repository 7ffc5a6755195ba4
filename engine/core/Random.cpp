/*
 * Draws every number from one shared Mersenne Twister with a fixed initial seed, so the sequence
 * repeats from run to run until InitState reseeds it.
 */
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
    // The distribution needs ordered bounds; Range(5, 2) draws from 2 to 5, both included.
    if (maxInclusive < min) std::swap(min, maxInclusive);
    std::uniform_int_distribution<int> d(min, maxInclusive);
    return d(Engine());
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        // Rejecting points outside the sphere keeps the rest evenly spread; (0.9, 0.9, 0.9) has
        // squared length 2.43 and is redrawn.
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
