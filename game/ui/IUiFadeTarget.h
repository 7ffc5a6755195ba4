#pragma once

namespace game {

// An interface element that can be shown and hidden with a duration, whatever its animation.
class IUiFadeTarget {
public:
    virtual ~IUiFadeTarget() = default;
    // Shows the element over durationSeconds; 0 or less shows it at once.
    virtual void EnableUI(float durationSeconds) = 0;
    // Hides the element the same way.
    virtual void DisableUI(float durationSeconds) = 0;
};

}  // namespace game
