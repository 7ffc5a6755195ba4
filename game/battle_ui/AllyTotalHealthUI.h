/*
 * Groups the scene-wired settings of a shared ally health display with the private state it
 * carries between frames. The public references, colours, durations and scales are its inputs, and
 * the engine enters through the overridden lifecycle methods. The private half remembers measured
 * bar widths, the trailing bar's inset, resting looks for the pulse, fade progress and one record
 * per star marker. The const accessors read that state and change nothing. Fade requests come in
 * separately, through the IUiFadeTarget interface.
 */
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
// Declarations are enough here because these types are held only through references, smart
// pointers and parameters. Code that uses their members has to include the full engine headers
// itself.
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace engine

namespace game {

// One bar for the health of every friendly unit together: an instant bar, a trailing bar, the buff's boost
// bar, percentage labels, a pulse on every drop, "DEAD" once all allies are gone, and the two- and
// three-star markers at the mission's pool thresholds. Reads battle state only.
class AllyTotalHealthUI final : public engine::Component, public IUiFadeTarget {
public:
    static constexpr float StarThresholdEpsilon = 0.001f;
    // Both thresholds are percentages from 0 to 100, not fractions. With the defaults, a pool at
    // 62 percent lies above the two-star limit and below the three-star one.
    static constexpr float DefaultTwoStarsMinHpPct = 50.f;
    static constexpr float DefaultThreeStarsMinHpPct = 85.f;
    // Sets the length of _slots, so valid slot indices are 0 and 1.
    static constexpr int HudStarSlotsUsed = 2;

    struct HudStarMarkerEntry {
        engine::Ref<engine::Image> starGraphic;
        engine::Ref<engine::Image> trackStick;
    };
    struct DamagePulseGraphicEntry {
        engine::Ref<engine::RectTransform> rectTransform;
        engine::Ref<engine::Image> image;
    };

    engine::Ref<engine::RectTransform> hpBarInstant;
    engine::Ref<engine::RectTransform> hpBarSmooth;
    float hpBarSmoothSpeed = 120.f;
    std::vector<engine::Ref<engine::GameObject>> healthBoostObjects;
    engine::Ref<engine::RectTransform> hpBarBoost;
    std::vector<engine::Ref<engine::Text>> hpPercentLabels;
    std::vector<engine::Ref<engine::Text>> damagePulseLabels;
    std::string deadLabelText = "DEAD";
    // Each entry pairs a transform with an image because the pulse has both a scale and a colour,
    // while a label entry needs one text reference.
    std::vector<DamagePulseGraphicEntry> damagePulseGraphics;
    engine::Vec4 damageTextColor{1.f, 0.35f, 0.3f, 1.f};
    engine::Vec4 damageImageColor{1.f, 0.35f, 0.3f, 1.f};
    float damagePulseDuration = 0.35f;
    float damageScalePeak = 1.2f;
    engine::Ref<engine::CanvasGroup> visibilityCanvasGroup;
    float hideSlideUpPixels = 72.f;
    std::vector<HudStarMarkerEntry> hudStarMarkers;
    engine::Ref<engine::RectTransform> hudStarTrackRect;
    float hudStarsAnchoredY = 0.f;
    bool hudStarsMoveToFront = true;
    // The sprites are held by shared ownership, so they stay alive as long as this component does.
    // The other UI pieces are plain scene references.
    std::shared_ptr<engine::Sprite> hudStarIconSpriteSecured;
    std::shared_ptr<engine::Sprite> hudStarIconSpriteAtRisk;
    engine::Vec4 hudStarStickSecuredColor{1.f, 0.92f, 0.35f, 1.f};
    engine::Vec4 hudStarStickAtRiskColor{0.32f, 0.34f, 0.38f, 0.75f};
    float hudStarSecuredRestScale = 1.18f;
    float hudStarAtRiskRestScale = 1.f;
    float hudStarSpringDuration = 0.38f;
    float hudStarSpringOvershoot = 0.12f;
    float hudStarSpriteSwapNormalizedTime = 0.f;
    // The mission manager's pool thresholds for two and three stars, asked once on start; false (or none
    // set) leaves 50 and 85. The scene wires it, as the mission manager's folder builds on this one.
    std::function<bool(float& twoStarsMinHpPct, float& threeStarsMinHpPct)> starThresholdsSource;

    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;

    // Starts at 1, a full bar, until a real value has been computed.
    float Fraction() const { return _fraction; }
    float SmoothInset() const { return _smoothRightInset; }
    float FullWidthInstant() const { return _maxRightInstant; }
    float PulseTimer() const { return _hitAnimTimer; }
    bool MarkersPlaced() const { return _hudStarsLaidOut; }
    // The index is checked: 2 throws std::out_of_range, and so does -1, which becomes a huge
    // unsigned value. The result is also false for a slot that has not been judged yet.
    bool StarHeld(int slot) const { return _slots.at(static_cast<std::size_t>(slot)).held; }
    float Opacity() const;

    // Rounds halves to the even neighbour, as the labels do: 62.5 gives 62, 63.5 gives 64.
    static int RoundHalfToEven(float value);

private:
    // The resting colour and scale of one label, kept so that a pulse can be measured from them
    // and not from an already tinted or enlarged state.
    struct LabelFxBaseline {
        // The type needs its namespace because the member has the same name.
        engine::Ref<engine::Text> Text;
        engine::Vec4 BaseColor{1.f};
        engine::Vec3 BaseScale{1.f};
    };
    struct GraphicFxBaseline {
        engine::Ref<engine::RectTransform> Rect;
        engine::Ref<engine::Image> Image;
        engine::Vec3 BaseScale{1.f};
        engine::Vec4 BaseImageColor{1.f};
    };
    // State of one marker. As held starts out false, heldValid is what tells a slot never judged
    // from one judged as not held. The swap flags are separate from the spring flags, so the icon
    // can change at a chosen moment within the spring.
    struct StarSlot {
        bool baseCaptured = false;
        engine::Vec3 baseScale{1.f};
        bool heldValid = false;
        bool held = false;
        bool springRunning = false;
        float springElapsed = 0.f;
        bool swapPending = false;
        bool swapTarget = false;
        bool swapDone = false;
    };

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    bool MeasureLayout();
    void ApplyInset(engine::RectTransform* bar, float inset);
    void UpdateBoost(int current, float baseMax, int maximum, bool buffActive, bool exhausted);
    void UpdatePulse();
    bool PlaceMarkers();
    void UpdateMarkers(float percent);
    void SwapSprite(int slot, bool held);
    void ApplyOpacity(float alpha);
    void StepFade();
    void EnsureCanvasGroup();

    engine::Ref<engine::RectTransform> _slideRect;
    engine::Vec2 _visibilitySavedRestAnchoredPos{0.f};
    engine::Vec2 _visibilitySlideFrom{0.f};
    engine::Vec2 _visibilitySlideTo{0.f};
    bool _slideActive = false;
    float _maxRightInstant = 0.f;
    float _maxRightSmooth = 0.f;
    float _maxRightBoost = 0.f;
    bool _layoutReady = false;
    float _smoothRightInset = 0.f;
    bool _boostMeasured = false;
    bool _boostObjectsShown = false;
    bool _boostStateWritten = false;
    float _hitAnimTimer = 0.f;
    // The smallest int, marking that no sum has been seen. It is written as a subtraction because
    // 2147483648 does not fit in a 32-bit int before the minus sign applies.
    int _lastCurrentSum = -2147483647 - 1;
    bool _sumTrackingReady = false;
    std::vector<LabelFxBaseline> _labelBaselines;
    bool _labelBaselinesCaptured = false;
    std::vector<GraphicFxBaseline> _graphicBaselines;
    bool _graphicBaselinesCaptured = false;
    bool _everHadPositivePool = false;
    bool _visibilityFadeActive = false;
    float _visibilityFadeFrom = 0.f;
    float _visibilityFadeTo = 0.f;
    float _visibilityFadeElapsed = 0.f;
    float _visibilityFadeDuration = 0.f;
    bool _hudStarsLaidOut = false;
    // Begins at the default, so the markers have a usable limit even when no threshold source is
    // set.
    float _twoStarsMinHpPct = DefaultTwoStarsMinHpPct;
    float _threeStarsMinHpPct = DefaultThreeStarsMinHpPct;
    std::array<StarSlot, HudStarSlotsUsed> _slots{};
    float _fraction = 1.f;
    // No percentage from 0 to 100 equals -1, so the first real figure differs from it.
    int _lastPercentWritten = -1;
    bool _deadWritten = false;
};

}  // namespace game
