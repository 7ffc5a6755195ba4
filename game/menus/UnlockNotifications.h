#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace engine

namespace game {

class BuffConfig;
class IDisposable;
class IProgressSave;
class LevelsConfig;
class WeaponConfigBase;

// A popup announcing an item the stars have just unlocked, with a button to its menu. Pops in like the
// stars-locked popups, disappears at once when closed and reports that it is hidden.
class UnlockedPopup : public engine::Component, public IUiFadeTarget {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> openButton;
    std::string titleFormat;
    std::string descriptionFormat;
    float defaultShowDurationSeconds = 0.38f;
    float showScaleFrom = 0.78f;
    engine::Ref<engine::CanvasGroup> visibilityCanvasGroup;

    engine::Event<> OnHidden;
    engine::Event<> OnOpenRequested;

    void Show(const std::string& title, const std::string& description, std::shared_ptr<engine::Sprite> icon);
    void Hide() { DisableUI(0.f); }
    void RequestOpenArsenal();
    engine::RectTransform* GetArsenalButton() const;
    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;

protected:
    std::string Formatted(const std::string& pattern, const std::string& name) const;

private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    engine::CanvasGroup* EnsureGroup();
    void SetOpacity(float value);

    engine::Vec2 _restAnchoredPosition{0.f};
    engine::Vec3 _restLocalScale{1.f};
    bool _animActive = false;
    float _elapsed = 0.f, _duration = 0.f, _fromScale = 0.f, _toScale = 1.f;
};

class WeaponUnlockedPopup final : public UnlockedPopup {
public:
    WeaponUnlockedPopup();
    // Announced by the display name: a player never reads asset names.
    void Show(const WeaponConfigBase& weapon);
};

class BuffUnlockedPopup final : public UnlockedPopup {
public:
    BuffUnlockedPopup();
    void Show(const BuffConfig& buff);
};

// A red dot that grows and fades every pulse, in real time by default.
class NotifyIndicator final : public engine::Component {
public:
    engine::Ref<engine::Image> pulseImage;
    float pulseDurationSeconds = 1.1f;
    bool useUnscaledTime = true;
    float pulseScaleFrom = 1.f;
    float pulseScaleTo = 1.8f;
    float pulseAlphaFrom = 1.f;
    float pulseAlphaTo = 0.f;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ApplyPulse(float t);
    float _elapsed = 0.f;
};

// The badge of a tab: lit while a watched item that needs stars is unlocked and not yet looked at.
class UnlockBadgeController : public engine::Component {
public:
    engine::Ref<engine::GameObject> notifyIndicator;
    std::shared_ptr<const LevelsConfig> levelsConfig;

    void RefreshIndicator();

protected:
    virtual bool HasPendingUnlock() const = 0;

private:
    void OnEnable() override;
    void OnDisable() override;
    void DelayRefresh();
    std::shared_ptr<IDisposable> _acknowledged;
    std::shared_ptr<IDisposable> _bonusStars;
};

class ArsenalNotifyController final : public UnlockBadgeController {
public:
    std::vector<std::shared_ptr<const WeaponConfigBase>> weaponsToWatch;

private:
    bool HasPendingUnlock() const override;
};

class BuffsNotifyController final : public UnlockBadgeController {
public:
    std::vector<std::shared_ptr<const BuffConfig>> buffsToWatch;

private:
    bool HasPendingUnlock() const override;
};

}  // namespace game
