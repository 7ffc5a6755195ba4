/*
 * Runs the buffs tab from card selection to activation. The controller assigns catalog entries to
 * cards by position, and a card's click comes back to Select, which marks that card and passes it
 * to the info panel. Whether a buff runs is never stored as a flag: card and panel each keep a
 * copy of the expiry in Unix seconds and compare it with the current time in Update. BuffProgress
 * holds the expiry both copies are read from, so it has to be written before a card or panel
 * rereads it. Unlock state must be applied before a selection, because selecting acknowledges an
 * unlock only on an unlocked card.
 */
#include "game/menus/BuffMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ads/ADService.h"
#include "game/events/EventRecords.h"
#include "game/events/MetaEvents.h"
#include "game/menus/CardList.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/BuffProgress.h"
#include "game/progress/IBuffSave.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/progress/TutorialGlobal.h"

namespace game {

namespace {

// An empty name gives null without a load; the callers disable the image whenever they get null.
std::shared_ptr<engine::Sprite> NamedSprite(const std::string& name) {
    return name.empty() ? nullptr : engine::Sprite::LoadGenerated(name);
}

// Update calls reach this every frame, so SetActive is called only on a real change. A null object
// is ignored.
void SetActiveIfDifferent(engine::GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

void ShowButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) SetActiveIfDifferent(&b->gameObject(), shown);
}

}  // namespace

// ---- BuffCardUI ----

void BuffCardUI::Awake() {
    // An assigned selectButton wins; otherwise the button on the card's own object is used, and a
    // card with neither is simply not clickable.
    engine::Button* button = selectButton ? selectButton.Get() : gameObject().GetComponent<engine::Button>();
    if (!button) return;
    button->onClick += engine::Delegate<void()>(this, &BuffCardUI::OnClicked);
    // Remembered so that OnDestroy removes the handler from the very button that received it, even
    // if selectButton has been reassigned since.
    _wiredButton = button;
}

void BuffCardUI::OnDestroy() {
    if (engine::Button* b = _wiredButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &BuffCardUI::OnClicked);
}

// The order matters: ApplyPresentation hides the "new" marker, and ApplyNewMarkerState then
// decides whether it comes back.
void BuffCardUI::OnEnable() {
    ApplyPresentation();
    ApplyNewMarkerState();
}

void BuffCardUI::Setup(const BuffConfig* buffConfig) {
    config = buffConfig;
    // Without a config the expiry is 0, which lies before any current time, so the card counts as
    // not running.
    _expiryUnixSeconds = config ? BuffProgress::Instance().GetExpiryUnixSeconds(config->Id()) : 0;
    ApplyPresentation();
    ApplyNewMarkerState();
}

void BuffCardUI::ApplyPresentation() {
    if (!config) return;
    if (engine::Image* image = iconImage.Get()) {
        image->sprite = NamedSprite(config->Icon());
        image->SetEnabled(image->sprite != nullptr);
    }
    if (engine::Text* t = titleText.Get()) t->SetText(config->DisplayName());
    if (engine::Text* t = starsText.Get()) t->SetText(std::to_string(config->StarsRequiredToUnlock()));
    if (engine::GameObject* marker = newUnlockMarker.Get()) marker->SetActive(false);
}

void BuffCardUI::ApplyNewMarkerState() {
    engine::GameObject* marker = newUnlockMarker.Get();
    if (!marker) return;
    // The lock is read from the overlay object itself, so a card that has no overlay counts as not
    // locked here.
    const bool locked = blockedFade && blockedFade->activeSelf();
    marker->SetActive(config && !locked &&
                      !PlayerProgress::Instance().WasItemUnlockAcknowledged(config->AssetName()));
}

void BuffCardUI::SetActivity(bool unlocked) {
    _unlocked = unlocked;
    // The overlay has to change before the marker is refreshed, since ApplyNewMarkerState reads
    // the lock from it.
    if (engine::GameObject* fade = blockedFade.Get()) fade->SetActive(!unlocked);
    ApplyNewMarkerState();
}

void BuffCardUI::SetSelected(bool selected) {
    SetActiveIfDifferent(selectedHighlight.Get(), selected);
    // Looking at a locked buff is not seeing its unlock: its badge and dot must still come when it opens.
    if (!selected || !config || !_unlocked) return;
    // Once acknowledged, the refresh below finds the item seen and hides the marker; later
    // refreshes keep it hidden.
    PlayerProgress::Instance().MarkItemUnlockAcknowledged(config->AssetName());
    ApplyNewMarkerState();
}

void BuffCardUI::ActivateBuff() {
    // Only rereads the stored expiry, so the activation must already have been written to
    // BuffProgress.
    if (config) _expiryUnixSeconds = BuffProgress::Instance().GetExpiryUnixSeconds(config->Id());
}

// An expiry equal to now already counts as over, because the running test is a strict less-than.
// This changes the card's copy only; the panel writes the stored value.
void BuffCardUI::DeactivateBuff() { _expiryUnixSeconds = BuffProgress::NowUnixSeconds(); }

void BuffCardUI::Update() {
    // With an expiry of 100 the mark is on at second 99 and off at second 100.
    SetActiveIfDifferent(activeImage.Get(), BuffProgress::NowUnixSeconds() < _expiryUnixSeconds);
}

// ---- BuffInfoPanelUI ----

std::string BuffInfoPanelUI::FormatTime(std::int64_t totalSeconds) {
    // 125 seconds give "02:05". Minutes are not capped at 59, so 3725 gives "62:05", and -3 gives
    // "00:00".
    const std::int64_t s = std::max<std::int64_t>(0, totalSeconds);
    // The largest 64-bit input has 18 digits of minutes; with colon, two digits of seconds and the
    // terminator that is 22 characters, so nothing is cut off.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
    return buf;
}

void BuffInfoPanelUI::Awake() {
    // The menu may have shown a buff already when both wake in one activation.
    if (engine::Image* image = iconImage.Get(); image && !_config) image->SetEnabled(false);
    if (engine::Button* b = activateAdsButton.Get())
        b->onClick += engine::Delegate<void()>(this, &BuffInfoPanelUI::OnActivateClicked);
    // This event belongs to the ad service rather than to a child of the panel, so OnDestroy has
    // to take the handler off again or the service would keep a delegate to a destroyed panel.
    ADService::OnNoAwailableRewards += engine::Delegate<void()>(this, &BuffInfoPanelUI::OnNoAdAvailable);
    if (engine::Text* t = adNoticeText.Get()) t->gameObject().SetActive(false);
    if (engine::Button* b = activateFreeButton.Get())
        b->onClick += engine::Delegate<void()>(this, &BuffInfoPanelUI::OnActiveFreeClick);
    if (engine::Button* b = blockedButton.Get())
        b->onClick += engine::Delegate<void()>(this, &BuffInfoPanelUI::OnBlockedClicked);
    if (engine::Button* b = unactiveButton.Get())
        b->onClick += engine::Delegate<void()>(this, &BuffInfoPanelUI::UnactiveButtonClicked);
}

void BuffInfoPanelUI::OnDestroy() {
    if (engine::Button* b = activateAdsButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &BuffInfoPanelUI::OnActivateClicked);
    ADService::OnNoAwailableRewards -= engine::Delegate<void()>(this, &BuffInfoPanelUI::OnNoAdAvailable);
    if (engine::Button* b = activateFreeButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &BuffInfoPanelUI::OnActiveFreeClick);
    if (engine::Button* b = blockedButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &BuffInfoPanelUI::OnBlockedClicked);
    if (engine::Button* b = unactiveButton.Get())
        b->onClick -= engine::Delegate<void()>(this, &BuffInfoPanelUI::UnactiveButtonClicked);
}

// A null card, or one without a config, is valid: all three action buttons are hidden and the
// expiry becomes 0.
void BuffInfoPanelUI::Show(BuffCardUI* card) {
    _cardUI = card;
    _config = card ? card->Config() : nullptr;
    IProgressSave* save = &PlayerProgress::Instance();
    if (_config && _config->IsUnlockedByStars(save, levelsConfig.get())) {
        ShowButton(blockedButton, false);
        // Exactly one activation button is offered for an unlocked buff; every type other than
        // Free goes through the ad button.
        const bool free = _config->BuffGetingType() == BuffConfig::BuffGetType::Free;
        ShowButton(activateFreeButton, free);
        ShowButton(activateAdsButton, !free);
    } else {
        ShowButton(blockedButton, _config != nullptr);
        ShowButton(activateFreeButton, false);
        ShowButton(activateAdsButton, false);
    }
    _expiryUnixSeconds = _config ? BuffProgress::Instance().GetExpiryUnixSeconds(_config->Id()) : 0;
    // Remaining time is clamped to 0 or more, so -1 matches no real value and the next refresh
    // must write the countdown text.
    _lastShownRemaining = -1;
    if (_config) {
        if (engine::Image* image = iconImage.Get()) {
            image->sprite = NamedSprite(_config->SelectedIcon());
            image->SetEnabled(image->sprite != nullptr);
        }
        if (engine::Text* t = titleText.Get()) t->SetText(_config->DisplayName());
        if (engine::Text* t = descriptionText.Get()) t->SetText(_config->Description());
        if (engine::Text* t = durationText.Get())
            t->SetText(FormatTime(static_cast<std::int64_t>(_config->DurationSeconds())));
    }
    // Update refreshes only while a config is set, so this call is what clears the running state
    // after showing an empty card.
    RefreshActivationState(BuffProgress::NowUnixSeconds());
}

// The caller passes the time in, so the button, the active state and the countdown are all judged
// at the same instant.
void BuffInfoPanelUI::RefreshActivationState(std::int64_t now) {
    const bool running = Running(now);
    if (engine::Button* b = activateAdsButton.Get()) b->interactable = !running;
    SetActiveIfDifferent(activeStateRoot.Get(), running);
    ShowButton(unactiveButton, running);
    if (engine::Text* t = remainingTimeText.Get()) {
        SetActiveIfDifferent(&t->gameObject(), running);
        if (running) {
            // With an expiry of 1000 and now at 940, 60 seconds remain and the text reads "01:00".
            // It is rewritten only when the whole second changes, not every frame.
            const std::int64_t remaining = std::max<std::int64_t>(0, _expiryUnixSeconds - now);
            if (remaining != _lastShownRemaining) {
                _lastShownRemaining = remaining;
                t->SetText(FormatTime(remaining));
            }
        } else {
            _lastShownRemaining = -1;
        }
    }
}

// The notice is timed out even when no buff is shown, and in unscaled time, so a paused game does
// not keep it on screen.
void BuffInfoPanelUI::Update() {
    if (_config) RefreshActivationState(BuffProgress::NowUnixSeconds());
    if (engine::Text* notice = adNoticeText.Get();
        notice && notice->gameObject().activeSelf() && engine::Time::UnscaledTime() >= _adNoticeHideAt)
        notice->gameObject().SetActive(false);
}

void BuffInfoPanelUI::OnActiveFreeClick() {
    // A click while the buff runs is dropped, so it cannot start the duration again.
    if (!_config || Running(BuffProgress::NowUnixSeconds())) return;
    RewardComplete(_config, _cardUI);
}

void BuffInfoPanelUI::OnActivateClicked() {
    if (!_config || Running(BuffProgress::NowUnixSeconds())) return;
    // The callbacks may run after the selection has changed, so buff and card are captured now.
    // Panel and card are held as Refs and checked on use; the buff is a raw pointer, so its
    // catalog must stay alive until the callbacks have run.
    const BuffConfig* buff = _config;
    engine::Ref<BuffCardUI> card = _cardUI;
    engine::Ref<BuffInfoPanelUI> self(this);
    engine::Log("BuffInfoPanelUI: rewarded advertisement for " + buff->AssetName());
    // Has to be cleared before the request: the no-ad event can arrive during the call, and
    // clearing afterwards would erase what it reported.
    _noAdThisClick = false;
    ADService::ShowRewardAds(
        [self, buff, card] {
            if (BuffInfoPanelUI* panel = self.Get()) panel->RewardComplete(buff, card);
        },
        [self, buff] {
            engine::Log("BuffInfoPanelUI: no reward for " + buff->AssetName());
            // With none ready the service said so first; that is the more useful line.
            if (BuffInfoPanelUI* panel = self.Get(); panel && !panel->_noAdThisClick)
                panel->ShowAdNotice(kNoRewardText);
        },
        ADRewardsPlacement::BUFF_REWARD);
}

void BuffInfoPanelUI::OnNoAdAvailable() {
    _noAdThisClick = true;
    ShowAdNotice(kNoAdText);
}

// A new notice replaces the text of a visible one and restarts its time: shown at 10.0 s, it is
// hidden from 14.0 s on.
void BuffInfoPanelUI::ShowAdNotice(const char* text) {
    engine::Text* notice = adNoticeText.Get();
    if (!notice) return;
    notice->text = text;
    notice->gameObject().SetActive(true);
    _adNoticeHideAt = engine::Time::UnscaledTime() + adNoticeSeconds;
}

void BuffInfoPanelUI::RewardComplete(const BuffConfig* buff, engine::Ref<BuffCardUI> card) {
    if (!buff) return;
    // Activation comes first because the card and the panel below both read their expiry back from
    // BuffProgress.
    const bool activated = BuffProgress::Activate(buff->Id(), buff->DurationSeconds());
    // The card may have been destroyed or set up with another buff in the meantime; then its
    // expiry is left alone.
    if (BuffCardUI* c = card.Get(); c && c->Config() == buff) c->ActivateBuff();
    // The panel may show another buff by now; its own copy follows only the buff it shows.
    if (activated && buff == _config)
        _expiryUnixSeconds = BuffProgress::Instance().GetExpiryUnixSeconds(buff->Id());
    RefreshActivationState(BuffProgress::NowUnixSeconds());
}

void BuffInfoPanelUI::UnactiveButtonClicked() {
    if (!_config) return;
    // One time value serves the panel, the store and the refresh, so the buff reads as stopped at
    // once. The unused remainder is not kept.
    const std::int64_t now = BuffProgress::NowUnixSeconds();
    if (BuffCardUI* card = _cardUI.Get()) card->DeactivateBuff();
    _expiryUnixSeconds = now;
    BuffProgress::Instance().SetExpiryUnixSeconds(_config->Id(), now);
    RefreshActivationState(now);
    // Published last, so a subscriber that looks up the expiry already finds the ended one.
    MetaEvents::Publish(BuffDeActivatedEvent(_config->Id()));
}

void BuffInfoPanelUI::OnBlockedClicked() {
    if (!_config || !blockedPopupTemplate.IsValid()) return;
    // The popup is spawned on the first click and reused afterwards; without a configured parent
    // it goes under the root of this panel's hierarchy.
    if (!_blockedPopupInstance) {
        engine::Transform* parent = blockedPopupParent ? blockedPopupParent.Get() : transform().root();
        engine::GameObject& go = engine::Spawn(blockedPopupTemplate, parent);
        _blockedPopupInstance = go.GetComponent<BuffBlockedPopup>();
        go.SetActive(false);
        if (!_blockedPopupInstance) return;
    }
    IProgressSave* save = &PlayerProgress::Instance();
    // The star counts are gathered on each click, so the reused popup shows current progress.
    _blockedPopupInstance->Show(_config->DisplayName(),
                                ProgressStarsCache::GetTotalEarnedStars(save, levelsConfig.get()),
                                _config->StarsRequiredToUnlock());
}

// ---- BuffMenuController ----

void BuffMenuController::Awake() {
    if (cards.empty() && cardsContainer) {
        for (BuffCardUI* card : cardsContainer->GetComponentsInChildren<BuffCardUI>(true))
            cards.emplace_back(card);
    }
    if (catalog) {
        // Pairing is by index: with 5 cards and 3 buffs, cards 3 and 4 get no Setup call. An empty
        // card slot still uses up its buff, so the later pairs do not shift.
        const int n = std::min(static_cast<int>(cards.size()), catalog->Count());
        for (int i = 0; i < n; ++i)
            if (BuffCardUI* card = cards[static_cast<std::size_t>(i)].Get()) card->Setup(catalog->GetBuff(i));
    }
    WireCards(true);
    SetActivityToCards();
    for (auto& c : cards)
        if (BuffCardUI* card = c.Get()) card->SetSelected(false);
}

void BuffMenuController::OnEnable() {
    // Unlocks first: the selection reads them.
    SetActivityToCards();
    // Until the tutorial reports the buff lesson as behind, opening the tab selects nothing here.
    if (TutorialGlobal::BuffLessonIsBehind()) SelectDefault();
}

void BuffMenuController::OnDestroy() { WireCards(false); }

void BuffMenuController::WireCards(bool subscribe) {
    // Wiring twice would make one click call Select twice, and unwiring is skipped when nothing
    // was wired.
    if (subscribe == _wired) return;
    card_list::WireClicks(cards, this, &BuffMenuController::Select, subscribe);
    _wired = subscribe;
}

// Repeated on every enable because the earned stars may have changed while the tab was closed.
void BuffMenuController::SetActivityToCards() { card_list::MarkUnlocked(cards, levelsConfig.get()); }

void BuffMenuController::SelectDefault() {
    // The index is clamped and then wraps: index 7 with 3 cards tries card 2, then 0, then 1. If
    // no card is left, nothing is selected.
    if (BuffCardUI* card = card_list::DefaultCard(cards, defaultSelectedIndex)) Select(card);
}

// Selecting the same card again is allowed and makes the panel reread its buttons and expiry.
void BuffMenuController::Select(BuffCardUI* card) {
    if (!card) return;
    card_list::MarkSelected(cards, card);
    if (BuffInfoPanelUI* panel = infoPanel.Get()) panel->Show(card);
}

}  // namespace game
