/*
 * Announces unlocked items in two ways: a popup that pops in and a pulsing badge. A popup
 * subclass's Show prepares texts and picture, the shared Show starts EnableUI, and Update carries
 * the animation to the rest pose; closing goes through DisableUI, which hides at once and raises
 * OnHidden. The badge controllers decide from the save whether the indicator is lit, on enabling
 * and again at the end of a frame in which an acknowledgement or bonus stars were reported. The
 * popups do not record the acknowledgement themselves, so showing one does not by itself put a
 * badge out.
 */
#include "game/menus/UnlockNotifications.h"

#include <algorithm>
#include <cmath>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/events/EventRecords.h"
#include "game/events/IDisposable.h"
#include "game/events/MetaEvents.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/PlayerProgress.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

// ---- UnlockedPopup ----

void UnlockedPopup::Awake() {
    // The pose found here is the one that EnableUI and DisableUI return to, so it has to be read
    // before an animation changes the scale.
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
        _restAnchoredPosition = rect->anchoredPosition();
    _restLocalScale = transform().localScale();
    EnsureGroup();
    if (engine::Button* b = closeButton.Get())
        b->onClick += engine::Delegate<void()>(this, &UnlockedPopup::Hide);
    if (engine::Button* b = openButton.Get())
        b->onClick += engine::Delegate<void()>(this, &UnlockedPopup::RequestOpenArsenal);
}

void UnlockedPopup::OnDestroy() {
    if (engine::Button* b = closeButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &UnlockedPopup::Hide);
    if (engine::Button* b = openButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &UnlockedPopup::RequestOpenArsenal);
}

engine::CanvasGroup* UnlockedPopup::EnsureGroup() {
    if (!visibilityCanvasGroup) {
        // Uses a group already on the object and adds one only if there is none, so SetOpacity can
        // rely on a group being there.
        engine::CanvasGroup* own = gameObject().GetComponent<engine::CanvasGroup>();
        visibilityCanvasGroup = own ? own : &gameObject().AddComponent<engine::CanvasGroup>();
    }
    return visibilityCanvasGroup.Get();
}

void UnlockedPopup::SetOpacity(float value) {
    engine::CanvasGroup* group = EnsureGroup();
    group->alpha = std::clamp(value, 0.f, 1.f);
    // A popup that is practically invisible must not catch clicks meant for what lies behind it,
    // so input is tied to the opacity.
    group->blocksRaycasts = group->interactable = group->alpha > 0.001f;
}

std::string UnlockedPopup::Formatted(const std::string& pattern, const std::string& name) const {
    std::string out = pattern;
    // The search goes on behind the inserted name, so a name that itself contains "{0}" is not
    // replaced again and cannot loop forever. With "{0} is ready" and "Bow" the next search starts
    // at 3. A pattern without "{0}" comes back unchanged.
    for (std::size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + name.size()))
        out.replace(at, 3, name);
    return out;
}

void UnlockedPopup::Show(const std::string& title, const std::string& description,
                         std::shared_ptr<engine::Sprite> icon) {
    if (engine::Text* t = titleText.Get()) t->SetText(title);
    if (engine::Text* t = descriptionText.Get()) t->SetText(description);
    if (engine::Image* image = iconImage.Get()) {
        image->sprite = std::move(icon);
        image->SetEnabled(image->sprite != nullptr);
    }
    EnableUI(defaultShowDurationSeconds);
}

void UnlockedPopup::EnableUI(float durationSeconds) {
    // Stops an animation still running; otherwise Update would go on overwriting the pose set by
    // the immediate branch below.
    _animActive = false;
    gameObject().SetActive(true);
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(_restAnchoredPosition);
    if (durationSeconds <= 0.f) {
        SetOpacity(1.f);
        transform().SetLocalScale(_restLocalScale);
        return;
    }
    // The floor of 0.01 keeps the starting scale above zero even if showScaleFrom is set to zero
    // or less.
    _fromScale = std::max(showScaleFrom, 0.01f);
    // The animation uses one number for all three axes, taken from the rest scale's x; the last
    // step of Update puts the full rest scale back.
    _toScale = _restLocalScale.x;
    SetOpacity(0.f);
    transform().SetLocalScale(engine::Vec3(_fromScale));
    _elapsed = 0.f;
    _duration = durationSeconds;
    _animActive = true;
}

void UnlockedPopup::DisableUI(float) {
    _animActive = false;
    // An already hidden popup returns here, so closing twice does not raise OnHidden a second
    // time.
    if (!gameObject().activeSelf()) return;
    SetOpacity(0.f);
    transform().SetLocalScale(_restLocalScale);
    gameObject().SetActive(false);
    // Raised last, so listeners find the popup already inactive and may show it again from here.
    OnHidden.Invoke();
}

void UnlockedPopup::Update() {
    if (!_animActive) return;
    // Real time, so the popup also appears while game time is slowed or stopped.
    _elapsed += engine::Time::UnscaledDeltaTime();
    const float t = _duration > 0.f ? std::clamp(_elapsed / _duration, 0.f, 1.f) : 1.f;
    const float e = StarsLockedPopup::PopInCurve(t);
    // From 0.78 to a rest scale of 1, a curve value of 0.5 gives 0.78 + 0.5 * 0.22 = 0.89, at
    // opacity 0.5.
    transform().SetLocalScale(engine::Vec3(_fromScale + e * (_toScale - _fromScale)));
    SetOpacity(e);
    if (t < 1.f) return;
    _animActive = false;
    transform().SetLocalScale(_restLocalScale);
    SetOpacity(1.f);
}

void UnlockedPopup::RequestOpenArsenal() {
    // Listeners hear of the request before OnHidden. If one of them hides the popup itself, the
    // call below finds it inactive and does nothing.
    OnOpenRequested.Invoke();
    DisableUI(0.f);
}

engine::RectTransform* UnlockedPopup::GetArsenalButton() const {
    engine::Button* b = openButton.Get();
    // Null when no button is assigned or its object has no RectTransform, so callers must check.
    return b ? b->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

WeaponUnlockedPopup::WeaponUnlockedPopup() {
    titleFormat = "New weapon unlocked!";
    descriptionFormat = "{0} is now available in your arsenal.";
}

void WeaponUnlockedPopup::Show(const WeaponConfigBase& weapon) {
    // The base class must be named: this class's own Show hides the inherited one, and a plain
    // call would not find it. An empty icon name passes null, which switches the image off.
    UnlockedPopup::Show(Formatted(titleFormat, weapon.DisplayName()),
                        Formatted(descriptionFormat, weapon.DisplayName()),
                        weapon.Icon().empty() ? nullptr : engine::Sprite::LoadGenerated(weapon.Icon()));
}

BuffUnlockedPopup::BuffUnlockedPopup() {
    titleFormat = "New buff unlocked!";
    descriptionFormat = "{0} is now available in your buffs.";
}

void BuffUnlockedPopup::Show(const BuffConfig& buff) {
    UnlockedPopup::Show(
        Formatted(titleFormat, buff.DisplayName()), Formatted(descriptionFormat, buff.DisplayName()),
        buff.SelectedIcon().empty() ? nullptr : engine::Sprite::LoadGenerated(buff.SelectedIcon()));
}

// ---- NotifyIndicator ----

// A badge shown again starts its pulse from rest, not where it was hidden.
void NotifyIndicator::OnEnable() {
    _elapsed = 0.f;
    ApplyPulse(0.f);
}

// Puts the image back to the start of the pulse, so it does not stay enlarged or half faded.
void NotifyIndicator::OnDisable() {
    engine::Image* image = pulseImage.Get();
    if (!image) return;
    image->color.w = pulseAlphaFrom;
    image->transform().SetLocalScale(engine::Vec3(pulseScaleFrom));
}

void NotifyIndicator::Update() {
    // A duration of zero or less stops the pulse and keeps the division below from dividing by
    // zero.
    if (!pulseImage.Get() || pulseDurationSeconds <= 0.f) return;
    _elapsed += useUnscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    // The remainder is kept instead of starting at 0, so the rhythm does not drift: with 1.1
    // seconds, 1.2 becomes 0.1.
    if (_elapsed >= pulseDurationSeconds) _elapsed = std::fmod(_elapsed, pulseDurationSeconds);
    ApplyPulse(_elapsed / pulseDurationSeconds);
}

void NotifyIndicator::ApplyPulse(float t) {
    engine::Image* image = pulseImage.Get();
    if (!image) return;
    // The scale eases in and out while the opacity below changes evenly. With the default values,
    // t = 0.25 gives s = 0.15625, a scale of 1.125 and an opacity of 0.75.
    const float s = std::clamp(t * t * (3.f - 2.f * t), 0.f, 1.f);
    const float k = pulseScaleFrom + s * (pulseScaleTo - pulseScaleFrom);
    image->transform().SetLocalScale(engine::Vec3(k, k, 1.f));
    image->color.w =
        std::clamp(pulseAlphaFrom + std::clamp(t, 0.f, 1.f) * (pulseAlphaTo - pulseAlphaFrom), 0.f, 1.f);
}

// ---- badges ----

void UnlockBadgeController::OnEnable() {
    // Subscribes only when no subscription is held; OnDisable disposes and clears both, so the
    // next enabling subscribes afresh.
    if (!_acknowledged)
        _acknowledged = MetaEvents::Subscribe<ItemUnlockAcknowledgedEvent>(
            EventHandler<ItemUnlockAcknowledgedEvent>::BoundTo(
                this, [this](const ItemUnlockAcknowledgedEvent&) { DelayRefresh(); }));
    if (!_bonusStars)
        _bonusStars = MetaEvents::Subscribe<AddBonusStarsEvent>(EventHandler<AddBonusStarsEvent>::BoundTo(
            this, [this](const AddBonusStarsEvent&) { DelayRefresh(); }));
    // Events sent while this was disabled were not heard, so the state is read anew at once.
    RefreshIndicator();
}

void UnlockBadgeController::OnDisable() {
    if (_acknowledged) _acknowledged->Dispose();
    if (_bonusStars) _bonusStars->Dispose();
    _acknowledged.reset();
    _bonusStars.reset();
}

void UnlockBadgeController::DelayRefresh() {
    // The badge is judged at the end of the frame, so changes to the save made after the event but
    // within the frame still count. The reference is a parameter, not a capture, because the
    // lambda is a temporary while the parameter lives on in the coroutine.
    StartRoutine([](engine::Ref<UnlockBadgeController> self) -> engine::Routine {
        co_await engine::EndOfFrame();
        // The controller may be gone after the wait, hence the check.
        if (UnlockBadgeController* me = self.Get()) me->RefreshIndicator();
    }(engine::Ref<UnlockBadgeController>(this)));
}

void UnlockBadgeController::RefreshIndicator() {
    engine::GameObject* badge = notifyIndicator.Get();
    if (!badge) return;
    const bool lit = HasPendingUnlock();
    if (badge->activeSelf() != lit) badge->SetActive(lit);
}

bool ArsenalNotifyController::HasPendingUnlock() const {
    IProgressSave* save = &PlayerProgress::Instance();
    // Items that need no stars are skipped, as they were never locked by them. With 10 stars
    // needed, the badge lights from 10 on and stays lit until the item is acknowledged under its
    // asset name, not its display name. Missing entries are passed over, and an empty list gives
    // no badge.
    return std::any_of(weaponsToWatch.begin(), weaponsToWatch.end(), [&](const auto& w) {
        return w && w->StarsRequiredToUnlock() > 0 && w->IsUnlockedByStars(save, levelsConfig.get()) &&
               !save->WasItemUnlockAcknowledged(w->AssetName());
    });
}

bool BuffsNotifyController::HasPendingUnlock() const {
    IProgressSave* save = &PlayerProgress::Instance();
    // The same test as for weapons; one unacknowledged buff is enough, and the search stops there.
    return std::any_of(buffsToWatch.begin(), buffsToWatch.end(), [&](const auto& b) {
        return b && b->StarsRequiredToUnlock() > 0 && b->IsUnlockedByStars(save, levelsConfig.get()) &&
               !save->WasItemUnlockAcknowledged(b->AssetName());
    });
}

}  // namespace game
