/*
 * Shapes camera blends and drives the real camera from the live virtual one. Each step compares
 * the live camera with the remembered one, and on a change picks a blend and stores the last
 * output as its start. It then writes the mixed or the live pose and raises cameraUpdated. With no
 * live camera the last output stays in place.
 */
#include "engine/anim/CameraBrain.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/VirtualCamera.h"
#include "engine/core/Mathf.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

// At t = 0.5 EaseIn gives 0.25 and EaseOut 0.75. The custom curve's result is clamped as well, so
// it cannot overshoot either pose.
float CameraBlendDefinition::Evaluate(float t) const {
    t = Clamp01(t);
    switch (style) {
        case CameraBlendStyle::Cut:
            return 1.f;
        case CameraBlendStyle::EaseInOut:
            return SmoothStep01(t);
        case CameraBlendStyle::EaseIn:
            return t * t;
        case CameraBlendStyle::EaseOut:
            return 1.f - (1.f - t) * (1.f - t);
        case CameraBlendStyle::Linear:
            return t;
        case CameraBlendStyle::Custom:
            return Clamp01(customCurve.Evaluate(t));
    }
    return t;
}

void CameraBrain::OnEnable() { Animation::Register(this); }

void CameraBrain::OnDisable() { Animation::Unregister(this); }

VirtualCamera* CameraBrain::ActiveVirtualCamera() const { return _live.Get(); }

// A null camera has an empty name, so it can only match through an entry's empty side. Entries
// with both names empty are passed over in favour of defaultBlend.
const CameraBlendDefinition& CameraBrain::FindBlend(const VirtualCamera* from,
                                                    const VirtualCamera* to) const {
    const std::string fromName = from ? from->gameObject().name : std::string();
    const std::string toName = to ? to->gameObject().name : std::string();
    // An exact pair first, then any camera to this one, then this one to any camera.
    for (const CustomCameraBlend& b : customBlends)
        if (!b.from.empty() && !b.to.empty() && b.from == fromName && b.to == toName) return b.blend;
    for (const CustomCameraBlend& b : customBlends)
        if (b.from.empty() && !b.to.empty() && b.to == toName) return b.blend;
    for (const CustomCameraBlend& b : customBlends)
        if (!b.from.empty() && b.to.empty() && b.from == fromName) return b.blend;
    return defaultBlend;
}

void CameraBrain::AnimationStep() {
    VirtualCamera* live = VirtualCamera::Live();
    VirtualCamera* previous = _live.Get();
    const bool changed = live != previous || (live && !_hasOutput);
    if (changed) {
        _live = live;
        if (live) {
            const CameraBlendDefinition& blend = FindBlend(previous, live);
            // The first output has no earlier pose to blend from, so it cuts.
            _blending = _hasOutput && blend.style != CameraBlendStyle::Cut && blend.time > 0.f;
            if (_blending) {
                // Copied, so changes to the blend settings do not disturb a blend already running.
                _blend = blend;
                _elapsed = 0.f;
                // Starting from the last output, not the previous camera's pose, avoids a jump
                // when the change comes in mid-blend.
                _fromPosition = _position;
                _fromRotation = _rotation;
                _fromFieldOfView = _fieldOfView;
            }
        }
        cameraActivated.Invoke(live, previous);
        live = _live.Get();  // a handler may have destroyed it
    }
    if (!live) return;

    const Vec3 targetPosition = live->StatePosition();
    const Quat targetRotation = live->StateRotation();
    const float targetFov = live->fieldOfView;
    if (_blending) {
        // The step that starts a blend adds no time, so it begins at progress 0. Half a second
        // into a 2 second blend, t is 0.25.
        if (!changed) _elapsed += ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        const float t = _blend.time > 0.f ? _elapsed / _blend.time : 1.f;
        if (t >= 1.f) _blending = false;
    }
    if (_blending) {
        _weight = _blend.Evaluate(_elapsed / _blend.time);
        _position = math::Lerp(_fromPosition, targetPosition, _weight);
        _rotation = math::Slerp(_fromRotation, targetRotation, _weight);
        _fieldOfView = Lerp(_fromFieldOfView, targetFov, _weight);
    } else {
        _weight = 1.f;
        _position = targetPosition;
        _rotation = targetRotation;
        _fieldOfView = targetFov;
    }
    // Set only once the output fields hold a real pose, which later blends may start from.
    _hasOutput = true;
    transform().SetPositionAndRotation(_position, _rotation);
    if (auto* camera = GetComponent<render::Camera>()) camera->fieldOfView = _fieldOfView;
    cameraUpdated.Invoke(*this);
}

}  // namespace engine
