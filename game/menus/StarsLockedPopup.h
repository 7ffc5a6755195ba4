#pragma once
#include <string>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/progress/LockedLevelUnlockDetails.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// A popup telling the player that the stars collected do not unlock an item yet. It pops in and, closed,
// falls away downward while tilting, shrinking and fading; all in real time.
class StarsLockedPopup : public engine::Component, public IUiFadeTarget {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> closeButton;
    std::string titleFormat;
    std::string descriptionFormat;
    float defaultShowDurationSeconds = 0.38f;
    float showScaleFrom = 0.78f;
    float defaultHideDurationSeconds = 0.55f;
    float hideTiltDegrees = 16.f;
    float hideFallPixels = 520.f;
    float hideDriftRightPixels = 48.f;
    float hideScaleTo = 0.9f;
    engine::Ref<engine::CanvasGroup> visibilityCanvasGroup;

    void Hide() { DisableUI(defaultHideDurationSeconds); }
    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;
    bool IsAnimating() const { return _animActive; }

    // The pop-in curve: ease-out-back with its overshoot cut at 1.
    static float PopInCurve(float t);

protected:
    // Each member's own wording; "{0}", "{1}", "{2}" are replaced, "\n" is a line feed.
    void ShowTexts(const std::string& displayName, const std::string& description);
    static std::string Format(std::string pattern, const std::string& a0, const std::string& a1 = "",
                              const std::string& a2 = "");
    // The mission popup takes its rest pose at every show; the others only once.
    bool recaptureRestPoseOnShow = false;

private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    engine::CanvasGroup* EnsureGroup();
    void CaptureRestPose();
    void SetOpacity(float value);
    void FinishHidden();

    engine::RectTransform* _rect = nullptr;
    bool _restPoseCaptured = false;
    engine::Vec2 _restAnchoredPosition{0.f};
    engine::Vec3 _restLocalScale{1.f};
    engine::Quat _restLocalRotation{};
    bool _animActive = false;
    bool _isEnabling = false;
    float _elapsed = 0.f;
    float _duration = 0.f;
    float _enableFromScale = 0.f;
    float _enableToScale = 1.f;
    engine::Vec2 _disableStartAnchored{0.f};
    engine::Vec3 _disableStartScale{1.f};
    float _disableStartEulerZ = 0.f;
    float _disableStartAlpha = 1.f;
    bool _wired = false;
};

// A mission that the stars do not unlock yet.
class LockedLevelBlockedPopup final : public StarsLockedPopup {
public:
    LockedLevelBlockedPopup();
    void Show(const LockedLevelUnlockDetails& details, const std::string& levelDisplayName);
};

// A weapon that the stars do not unlock yet.
class ArsenalWeaponBlockedPopup final : public StarsLockedPopup {
public:
    ArsenalWeaponBlockedPopup();
    void Show(const std::string& weaponDisplayName, int playerStars, int requiredStars);
};

// A buff or support that the stars do not unlock yet.
class BuffBlockedPopup final : public StarsLockedPopup {
public:
    BuffBlockedPopup();
    void Show(const std::string& buffDisplayName, int playerStars, int requiredStars);
};

}  // namespace game
