#pragma once

namespace game {

// The arc settings that travel from whoever fires a rocket to the arc flight behaviour.
struct RocketArcParams {
    int bendCount = 3;
    float bendAngle = 15.f;        // degrees
    float segmentDuration = 0.4f;  // seconds
    float randomness = 0.7f;
    float initialUpwardHeight = 0.f;
};

}  // namespace game
