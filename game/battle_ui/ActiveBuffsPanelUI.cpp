/*
 * Shows active buffs through three parallel lists (id, expiry, last written seconds) whose index
 * is also the cell's index, so entries must be added and erased in all three together. Events and
 * enabling mark the panel dirty; Update then runs Rebuild, which also runs when a shown expiry has
 * passed, and refreshes the countdowns. Buffs already shown keep their order, new ones are
 * appended in id order, and those beyond the number of cells wait for room. A separate routine
 * fades the canvas group.
 */
#include "game/battle_ui/ActiveBuffsPanelUI.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/battle/PlayerContext.h"
#include "game/events/EventRecords.h"
#include "game/events/MetaEvents.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/BuffProgress.h"
#include "game/progress/IBuffSave.h"
#include "game/progress/LevelBuffs.h"

namespace game {

namespace {

// Stands for the expiry of buffs added during a mission, so that the clock tests in Update and
// OnBuffDeActivated do not remove them.
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();

// The existence of a PlayerContext is what counts as being in a mission here.
bool InMission() { return PlayerContext::Instance() != nullptr; }

void SetActiveIfChanged(engine::GameObject& go, bool active) {
    if (go.activeSelf() != active) go.SetActive(active);
}

}  // namespace

std::string ActiveBuffsPanelUI::FormatCountdown(std::int64_t seconds) {
    const std::int64_t s = std::max<std::int64_t>(seconds, 0);
    char buffer[32];
    // The width of 2 is a minimum, so long times just grow: 3725 gives 62:05 and 6000 gives
    // 100:00. The largest input needs 21 characters, which fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
    return buffer;
}

void ActiveBuffsPanelUI::Awake() {
    _allBuffIds.clear();
    // Relies on the BuffId values running from 0 to kBuffIdCount - 1 without gaps.
    for (int i = 0; i < kBuffIdCount; ++i) _allBuffIds.push_back(static_cast<BuffId>(i));
    _shownIds.reserve(cells.size());
    _shownExpiry.reserve(cells.size());
    _shownLastRemaining.reserve(cells.size());
}

void ActiveBuffsPanelUI::OnEnable() {
    if (!_activatedSubscription)
        _activatedSubscription =
            MetaEvents::Subscribe<BuffActivatedEvent>(this, &ActiveBuffsPanelUI::OnBuffActivated);
    if (!_deActivatedSubscription)
        _deActivatedSubscription =
            MetaEvents::Subscribe<BuffDeActivatedEvent>(this, &ActiveBuffsPanelUI::OnBuffDeActivated);
    // Buffs may have changed while nothing was subscribed, so the first Update must rebuild.
    _dirty = true;
}

void ActiveBuffsPanelUI::OnDisable() {
    if (_activatedSubscription) _activatedSubscription->Dispose();
    if (_deActivatedSubscription) _deActivatedSubscription->Dispose();
    _activatedSubscription.reset();
    _deActivatedSubscription.reset();
}

// If OnDisable ran before, both subscriptions are already empty and this does nothing.
void ActiveBuffsPanelUI::OnDestroy() { OnDisable(); }

void ActiveBuffsPanelUI::OnBuffActivated(const BuffActivatedEvent&) { _dirty = true; }

void ActiveBuffsPanelUI::OnBuffDeActivated(const BuffDeActivatedEvent&) {
    const std::int64_t now = BuffProgress::NowUnixSeconds();
    // Walks backwards so that an erase does not shift entries still to be visited. The event's
    // content is not read: whatever has run out goes.
    for (std::size_t i = _shownIds.size(); i-- > 0;) {
        if (_shownExpiry[i] > now) continue;
        _shownIds.erase(_shownIds.begin() + static_cast<std::ptrdiff_t>(i));
        _shownExpiry.erase(_shownExpiry.begin() + static_cast<std::ptrdiff_t>(i));
        _shownLastRemaining.erase(_shownLastRemaining.begin() + static_cast<std::ptrdiff_t>(i));
    }
    _dirty = true;
}

void ActiveBuffsPanelUI::Update() {
    const std::int64_t now = BuffProgress::NowUnixSeconds();
    // Catches a buff that runs out without an event.
    const bool expired =
        std::any_of(_shownExpiry.begin(), _shownExpiry.end(), [now](std::int64_t e) { return e <= now; });
    if (_dirty || expired) Rebuild(now);
    const bool mission = InMission();
    for (std::size_t i = 0; i < _shownIds.size() && i < cells.size(); ++i) {
        engine::Text* text = cells[i].timerText.Get();
        if (!text) continue;
        SetActiveIfChanged(text->gameObject(), !mission);
        if (mission) continue;
        const std::int64_t remaining = std::max<std::int64_t>(_shownExpiry[i] - now, 0);
        // The text is written only when the whole second changes. The -1 stored by Rebuild matches
        // no remaining time, so a new entry is written at once.
        if (remaining == _shownLastRemaining[i]) continue;
        _shownLastRemaining[i] = remaining;
        text->SetText(FormatCountdown(remaining));
    }
}

void ActiveBuffsPanelUI::Rebuild(std::int64_t now) {
    _dirty = false;
    const std::size_t capacity = cells.size();
    const bool mission = InMission();
    for (std::size_t i = _shownIds.size(); i-- > 0;) {
        // Outside a mission this is the exact opposite of Update's e <= now. Keeping an entry at
        // now == expiry would trigger a rebuild every frame.
        const bool keep = mission ? LevelBuffs::IsActiveThisLevel(_shownIds[i]) : now < _shownExpiry[i];
        if (keep) continue;
        _shownIds.erase(_shownIds.begin() + static_cast<std::ptrdiff_t>(i));
        _shownExpiry.erase(_shownExpiry.begin() + static_cast<std::ptrdiff_t>(i));
        _shownLastRemaining.erase(_shownLastRemaining.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (BuffId id : _allBuffIds) {
        // The lists are reserved for this many entries and each needs a cell.
        if (_shownIds.size() >= capacity) break;
        if (std::find(_shownIds.begin(), _shownIds.end(), id) != _shownIds.end()) continue;
        std::int64_t expiry = kForever;
        if (mission) {
            if (!LevelBuffs::IsActiveThisLevel(id)) continue;
        } else {
            expiry = BuffProgress::Instance().GetExpiryUnixSeconds(id);
            if (now >= expiry) continue;
        }
        _shownIds.push_back(id);
        _shownExpiry.push_back(expiry);
        _shownLastRemaining.push_back(-1);
    }
    // Goes over all the cells, not just the shown ones: removals move later buffs up, so icons are
    // reassigned and cells left over are switched off.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const bool shown = i < _shownIds.size();
        if (engine::GameObject* root = cell.root.Get()) SetActiveIfChanged(*root, shown);
        if (!shown) continue;
        if (engine::Image* icon = cell.icon.Get()) {
            const BuffConfig* config = catalog ? catalog->FindById(_shownIds[i]) : nullptr;
            icon->sprite =
                config && !config->Icon().empty() ? engine::Sprite::LoadGenerated(config->Icon()) : nullptr;
            // A missing catalogue, config or icon name gives a null sprite, and the image is then
            // disabled.
            icon->SetEnabled(icon->sprite != nullptr);
        }
    }
    if (hideWhenEmpty)
        if (engine::GameObject* root = panelRoot.Get()) SetActiveIfChanged(*root, !_shownIds.empty());
}

void ActiveBuffsPanelUI::EnableUI(float durationSeconds) { StartFade(true, durationSeconds); }
void ActiveBuffsPanelUI::DisableUI(float durationSeconds) { StartFade(false, durationSeconds); }

// One fade at a time. The new one starts from the alpha reached so far, so a reversal halfway does
// not jump.
void ActiveBuffsPanelUI::StartFade(bool show, float durationSeconds) {
    if (_currentRoutine) StopRoutine(_currentRoutine);
    _currentRoutine = {};
    _currentRoutine = StartRoutine(Fade(show, durationSeconds));
}

engine::Routine ActiveBuffsPanelUI::Fade(bool show, float durationSeconds) {
    engine::CanvasGroup* group = _canvasGroup.Get();
    // Without a canvas group there is nothing to fade: the cells stay as they are.
    if (!group) {
        _currentRoutine = {};
        co_return;
    }
    // The fade blends from here to the target: from 0.4 to 1, halfway through the duration is 0.7.
    const float initial = group->alpha;
    const float target = show ? 1.f : 0.f;
    // Raycast blocking switches at the start, so a panel being hidden stops catching touches at
    // once; interactable follows at the end.
    group->blocksRaycasts = show;
    if (durationSeconds > 0.f) {
        float elapsed = 0.f;
        while (elapsed < durationSeconds) {
            elapsed += engine::Time::UnscaledDeltaTime();  // with the other widgets, whatever the slow motion
            // Looked up again each frame, since the group may be destroyed while the routine
            // waits.
            if (engine::CanvasGroup* g = _canvasGroup.Get())
                g->alpha = initial + (target - initial) * std::clamp(elapsed / durationSeconds, 0.f, 1.f);
            co_await engine::NextFrame();
        }
    }
    // Lands exactly on the target and is the whole change when the duration is 0 or less.
    if (engine::CanvasGroup* g = _canvasGroup.Get()) {
        g->alpha = target;
        g->blocksRaycasts = show;
        g->interactable = show;
    }
    _currentRoutine = {};
}

}  // namespace game
