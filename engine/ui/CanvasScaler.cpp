/*
 * Reduces a screen size to one UI scale factor from its two ratios to the reference size, or uses
 * the fixed factor when either size is not positive.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0.f ||
        referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f)
        return scaleFactor > 0.f ? scaleFactor : 1.f;
    const float sx = screen.x / referenceResolution.x;
    const float sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            const float m = Clamp01(matchWidthOrHeight);
            // Averaging logarithms lets opposite ratios cancel: sx = 2 and sy = 0.5 at m = 0.5
            // give 2^0 = 1, where a plain average would give 1.25.
            return std::exp2(std::log2(sx) * (1.f - m) + std::log2(sy) * m);
        }
    }
}

}  // namespace engine
