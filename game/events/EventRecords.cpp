/*
 * Cleans up a camera-shake request while it is being built, so that handlers get a usable profile
 * name and intensity.
 */
#include "game/events/EventRecords.h"

#include <algorithm>
#include <cctype>

namespace game {
namespace {

std::string NormaliseShakeId(std::string_view id) {
    // all_of is true for an empty range, so an empty id counts as blank too.
    const bool blank =
        std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    return blank ? std::string("impact.generic") : std::string(id);
}

}  // namespace

// NaN fails the comparison and becomes 0 as well.
CameraShakeRequestedEvent::CameraShakeRequestedEvent(std::string_view shakeId, float intensityMultiplier)
    : ShakeId(NormaliseShakeId(shakeId)),
      IntensityMultiplier(intensityMultiplier > 0.f ? intensityMultiplier : 0.f) {}

}  // namespace game
