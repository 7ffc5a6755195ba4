#pragma once
#include <string>

#include "engine/core/Curve.h"

namespace engine {

enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, Linear, Custom };

// How a CameraBrain moves from one live camera to the next: a shape over `time` seconds.
struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.f;
    AnimationCurve customCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);  // Custom: weight over 0..1

    // Weight of the incoming camera at blend progress t (0..1).
    float Evaluate(float t) const;
};

// A blend for one pair of cameras, named by their objects' names; an empty name matches any camera.
struct CustomCameraBlend {
    std::string from;
    std::string to;
    CameraBlendDefinition blend;
};

}  // namespace engine
