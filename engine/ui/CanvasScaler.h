#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Sets the scale factor of the canvas on its object from the screen size, so that one layout in reference
// units suits every screen. MatchWidthOrHeight blends (in log space) between fitting the width (0) and the
// height (1); Expand keeps the whole reference area on screen whatever the shape (portrait or landscape);
// Shrink fills the screen with it.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920.f, 1080.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.f;  // ConstantPixelSize

    float ComputeScaleFactor(Vec2 screenSize) const;
};

}  // namespace engine
