/*
 * Runs the mission list and the announcements of newly unlocked weapons and buffs.
 * LevelButtonsSpawner makes one button a mission and keeps the selection; a click on an open
 * mission reaches MissionConsoleUI through OnLevelSelected, which fills in the title and
 * description, while a click on a locked one opens a popup. StartOperation then loads whatever the
 * spawner has selected. Two Feed objects, one for weapons and one for buffs, collect what is due
 * and pass it one request at a time to the shared PopupQueueService. Mission numbers count from 1,
 * while LevelsConfig::GetLevel and the button list count from 0.
 */
#include "game/menus/MissionConsole.h"

#include <algorithm>
#include <deque>
#include <functional>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/UiSoundService.h"
#include "game/events/EventRecords.h"
#include "game/events/IDisposable.h"
#include "game/events/MetaEvents.h"
#include "game/menus/RatingPopup.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/menus/UnlockNotifications.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/LevelDescription.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/RateUsProgress.h"
#include "game/progress/TutorialGlobal.h"
#include "game/ui/PopupQueueService.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

// ---- MissionButton ----

void MissionButton::Setup(const LevelDescription* description, int levelIndex, bool isUnlocked, int bestStars,
                          int starsRequiredForUnlock) {
    // The state is stored first because ApplyBadge and ApplyBackground, called at the end, read it
    // from the fields.
    _levelDescription = description;
    _isUnlocked = isUnlocked;
    _bestStars = bestStars;
    if (engine::Text* t = missionNumberText.Get()) t->SetText(std::to_string(levelIndex));
    if (engine::Text* t = levelNameText.Get())
        t->SetText(description ? description->LevelName() : "Level " + std::to_string(levelIndex));
    if (engine::GameObject* root = statusRoot.Get()) root->SetActive(isUnlocked);
    if (engine::GameObject* need = needStarsStatus.Get()) need->SetActive(!isUnlocked);
    if (!isUnlocked)
        if (engine::Text* t = needStarsRequiredText.Get()) t->SetText(std::to_string(starsRequiredForUnlock));
    // Puts the lock back into its star-count form, since an earlier ShowNeedsWinOf may have
    // swapped the count for the text. This is why ShowNeedsWinOf has to be called after Setup, not
    // before it.
    if (engine::GameObject* count = needStarsCount.Get()) count->SetActive(true);
    if (engine::Text* t = needWinText.Get()) t->gameObject().SetActive(false);
    ApplyBadge();
    ApplyBackground();
}

// Replaces the star count of a locked mission with a line naming the mission to win first. Without
// a text object the count stays, so the lock still shows some requirement.
void MissionButton::ShowNeedsWinOf(int previousLevelIndex) {
    engine::Text* text = needWinText.Get();
    if (_isUnlocked || !text) return;
    std::string line = needWinFormat;
    // Only the first {0} is replaced, and a format without one is shown unchanged. With previous
    // mission 4, "Win {0}" would become "Win 4".
    if (const auto at = line.find("{0}"); at != std::string::npos)
        line.replace(at, 3, std::to_string(previousLevelIndex));
    text->SetText(line);
    text->gameObject().SetActive(true);
    if (engine::GameObject* count = needStarsCount.Get()) count->SetActive(false);
}

void MissionButton::SetSelected(bool selected) {
    _isSelected = selected;
    ApplyBackground();
}

void MissionButton::SetBestStars(int bestStars) {
    _bestStars = bestStars;
    ApplyBadge();
}

void MissionButton::ApplyBadge() {
    engine::Image* badge = statusSprite.Get();
    // A locked mission keeps its old badge image; Setup has already hidden statusRoot for it.
    if (!badge || !_isUnlocked) return;
    // Unlocked but with no stars yet: the image is switched off, not given an empty sprite.
    if (_bestStars <= 0) {
        badge->SetEnabled(false);
        return;
    }
    std::shared_ptr<engine::Sprite> sprite;
    // A missing sprite for two or three stars falls back to the one-star sprite, and a missing
    // one-star sprite in the last branch to the plain unlocked one. Counts above 3 are shown as 3.
    if (_bestStars >= 3) {
        sprite = threeStarsStatusSprite ? threeStarsStatusSprite : oneStarsStatusSprite;
    } else if (_bestStars == 2) {
        sprite = twoStarsStatusSprite ? twoStarsStatusSprite : oneStarsStatusSprite;
    } else {
        sprite = oneStarsStatusSprite ? oneStarsStatusSprite : unlockedStatusSprite;
    }
    badge->sprite = sprite;
    badge->SetEnabled(true);
}

// Selection shows only on an unlocked mission, and falls back to the active sprite when no
// selected one is set. If the chosen sprite is missing, the image keeps what it has.
void MissionButton::ApplyBackground() {
    engine::Image* image = buttonImage.Get();
    if (!image) return;
    std::shared_ptr<engine::Sprite> chosen;
    if (_isUnlocked) {
        chosen = _isSelected && buttonSpriteSelected ? buttonSpriteSelected : buttonSpriteActive;
    } else {
        chosen = buttonSpriteInactive;
    }
    if (chosen) image->sprite = chosen;
}

// ---- LevelButtonsSpawner ----

IProgressSave* LevelButtonsSpawner::ProgressSave() const {
    return _progressSave ? _progressSave : &PlayerProgress::Instance();
}

// The star value for the lock label: 0 for an unlocked mission, or when the config has no lock
// details for it.
int LevelButtonsSpawner::RequiredStars(int levelIndex, bool unlocked) const {
    if (unlocked || !_levelsConfig) return 0;
    LockedLevelUnlockDetails details;
    return _levelsConfig->TryGetLockedLevelUnlockDetails(levelIndex, ProgressSave(), details)
               ? details.RequiredValue
               : 0;
}

void LevelButtonsSpawner::ShowLock(MissionButton& mission, int levelIndex, bool unlocked) const {
    mission.Setup(_levelsConfig->GetLevel(levelIndex - 1), levelIndex, unlocked,
                  ProgressSave()->GetLevelBestStars(levelIndex), RequiredStars(levelIndex, unlocked));
    LockedLevelUnlockDetails details;
    // A requirement that is not cumulative concerns the previous mission, so the label names that
    // mission in place of a star total.
    if (!unlocked && _levelsConfig->TryGetLockedLevelUnlockDetails(levelIndex, ProgressSave(), details) &&
        !details.IsCumulativeRequirement)
        mission.ShowNeedsWinOf(details.PreviousLevelIndex);
}

// Rebuilds the whole list, so it can be called again with another config or save. A null save
// means the shared PlayerProgress; the pointer is kept, not owned, and must outlive its use here.
void LevelButtonsSpawner::FillLevelButtons(std::shared_ptr<const LevelsConfig> config, IProgressSave* save) {
    engine::RectTransform* parent = container.Get();
    if (!config || !parent || !levelButtonTemplate.IsValid()) return;
    _progressSave = save ? save : &PlayerProgress::Instance();
    for (auto& button : _spawnedButtons)
        if (engine::Button* b = button.Get()) engine::Destroy(&b->gameObject());
    _spawnedButtons.clear();
    _levelsConfig = std::move(config);
    _selectedLevelIndex = 1;
    for (int n = 1; n <= _levelsConfig->Count(); ++n) {
        engine::GameObject& copy = engine::Spawn(levelButtonTemplate, &parent->transform());
        copy.SetActive(true);
        engine::Button* button = copy.GetComponent<engine::Button>();
        if (!button) button = &copy.AddComponent<engine::Button>();
        const bool unlocked = _levelsConfig->IsLevelUnlocked(n, _progressSave);
        // Locked missions stay clickable: the click explains what they need.
        button->interactable = true;
        if (MissionButton* mission = copy.GetComponent<MissionButton>()) ShowLock(*mission, n, unlocked);
        // Drops listeners that came with the template, so a click runs ClickMission alone. The
        // mission number is captured by value, which gives each button its own.
        button->onClick.Clear();
        button->onClick += engine::Delegate<void()>::BoundTo(this, [this, n] { ClickMission(n); });
        _spawnedButtons.emplace_back(button);
    }
    // Comes after the loop, when the new buttons are already under the container.
    UiSoundService::BindHierarchy(&parent->gameObject());
    SyncSelectionVisuals();
}

void LevelButtonsSpawner::ClickMission(int n) {
    if (!_levelsConfig) return;
    const LevelDescription* entry = _levelsConfig->GetLevel(n - 1);
    // Asked afresh on each click and not remembered from the spawn, as the save may have changed
    // since. A locked click leaves the selection where it was.
    if (!_levelsConfig->IsLevelUnlocked(n, ProgressSave())) {
        ShowLockedPopup(n, entry);
        return;
    }
    _selectedLevelIndex = n;
    SyncSelectionVisuals();
    OnLevelSelected.Invoke(entry);
}

void LevelButtonsSpawner::SyncSelectionVisuals() {
    for (std::size_t p = 0; p < _spawnedButtons.size(); ++p) {
        engine::Button* button = _spawnedButtons[p].Get();
        if (!button) continue;
        // Position p holds mission p + 1, so with mission 3 selected the button at position 2 is
        // lit. Destroyed buttons are skipped but keep their slot, so the numbering does not shift.
        if (MissionButton* mission = button->GetComponent<MissionButton>())
            mission->SetSelected(static_cast<int>(p) + 1 == _selectedLevelIndex);
    }
}

void LevelButtonsSpawner::ShowLockedPopup(int n, const LevelDescription* entry) {
    if (!lockedLevelPopupTemplate.IsValid() || !_levelsConfig) return;
    LockedLevelUnlockDetails details;
    if (!_levelsConfig->TryGetLockedLevelUnlockDetails(n, ProgressSave(), details)) return;
    engine::Transform* parent = lockedLevelPopupParent.Get();
    // Without a set parent the popup goes to the root of the container's hierarchy, or of this
    // object's when there is no container.
    if (!parent) parent = container ? container->transform().root() : transform().root();
    // One popup is spawned on first need and reused for later locked clicks; it stays inactive
    // until Show.
    if (!_lockedLevelPopupInstance) {
        engine::GameObject& popup = engine::Spawn(lockedLevelPopupTemplate, parent);
        _lockedLevelPopupInstance = popup.GetComponent<LockedLevelBlockedPopup>();
        popup.SetActive(false);
        if (!_lockedLevelPopupInstance) {
            engine::LogError("LevelButtonsSpawner: the locked popup template has no LockedLevelBlockedPopup");
            return;
        }
    }
    const std::string name =
        entry && !entry->LevelName().empty() ? entry->LevelName() : "Mission " + std::to_string(n);
    engine::Log("MissionConsole: mission " + std::to_string(n) + " is locked, " +
                std::to_string(details.Missing) + " more stars needed");
    _lockedLevelPopupInstance->Show(details, name);
}

void LevelButtonsSpawner::SelectLastUnlockedLevel() {
    if (!_levelsConfig || _spawnedButtons.empty()) return;
    // Capped by the number of buttons: with mission 7 unlocked but only 5 spawned, 5 is taken.
    const int h = std::min(_levelsConfig->GetHighestUnlockedLevelIndex(ProgressSave()), SpawnedCount());
    if (h < 3) return;
    _selectedLevelIndex = h;
    SyncSelectionVisuals();
    if (h <= _levelsConfig->Count()) OnLevelSelected.Invoke(_levelsConfig->GetLevel(h - 1));
}

// Updates the existing buttons in place after the save has changed. Each MissionButton remembers
// whether it is selected, so its background stays right without another SyncSelectionVisuals.
void LevelButtonsSpawner::RefreshLevelButtons() {
    if (!_levelsConfig) return;
    for (std::size_t i = 0; i < _spawnedButtons.size(); ++i) {
        engine::Button* button = _spawnedButtons[i].Get();
        if (!button) continue;
        const int p = static_cast<int>(i) + 1;
        const bool unlocked = _levelsConfig->IsLevelUnlocked(p, ProgressSave());
        button->interactable = true;
        if (MissionButton* mission = button->GetComponent<MissionButton>()) ShowLock(*mission, p, unlocked);
    }
}

void LevelButtonsSpawner::LoadSelectedLevel() {
    if (!_levelsConfig || _selectedLevelIndex <= 0) return;
    // Checked again because the selection can outlast the unlock: MissionConsoleUI::ResetProgress
    // refreshes the buttons but leaves _selectedLevelIndex alone.
    if (!_levelsConfig->IsLevelUnlocked(_selectedLevelIndex, ProgressSave())) return;
    // A second tap before the scene changes would queue a second load of the same mission.
    if (_launchRequested) return;
    _launchRequested = true;
    engine::Log("MissionConsole: launching mission " + std::to_string(_selectedLevelIndex));
    _levelsConfig->LoadLevel(_selectedLevelIndex);
}

// Takes a mission number, not a position: 1 gives the first button. Null for a number out of range
// or a button already destroyed.
engine::Button* LevelButtonsSpawner::GetButtonByIndex(int index) const {
    if (index < 1 || index > SpawnedCount()) return nullptr;
    return _spawnedButtons[static_cast<std::size_t>(index - 1)].Get();
}

// ---- unlock feeds ----

// One feed (weapons or buffs): the items to announce, the one popup instance, and the popup queue's hidden
// callback of the announcement on screen.
struct MissionConsoleUI::Feed {
    struct Item {
        std::string name;
        std::function<bool()> due;  // unlocked and never announced
        std::function<void(UnlockedPopup&)> show;
        std::function<void()> markNotified;
    };
    MissionConsoleUI* owner = nullptr;
    const engine::ObjectTemplate* popupTemplate = nullptr;
    engine::Event<>* openEvent = nullptr;
    std::function<std::vector<Item>()> collect;
    engine::Ref<UnlockedPopup> popup;
    std::deque<Item> pending;
    std::string requested;  // waiting in the popup queue, not yet shown
    std::function<void()> hiddenCallback;
    bool subscribed = false;

    // Rebuilds the waiting list from the current save, so repeated runs do not pile up duplicates.
    // The item already in the popup queue is left out, as its request is still to come.
    void Run() {
        if (!popupTemplate->IsValid()) return;
        pending.clear();
        for (Item& item : collect())
            if (item.name != requested) pending.push_back(std::move(item));
        TryShowNext();
    }

    void TryShowNext() {
        // A non-empty requested blocks a second request, so each feed has at most one waiting in
        // the shared queue.
        if (pending.empty() || !popupTemplate->IsValid() || !requested.empty()) return;
        PopupQueueService* queue = PopupQueueService::Instance();
        // Without a queue nothing is popped, so the items stay pending for a later call.
        if (!queue) return;
        Item item = std::move(pending.front());
        pending.pop_front();
        // Set before Enqueue because the callback clears it. Set afterwards, it would stay filled
        // if the queue called back at once, and the feed would be blocked.
        requested = item.name;
        engine::Ref<MissionConsoleUI> console(owner);
        // The queue watches the popup's object: should a scene change take it while it shows, the queue
        // moves on instead of waiting for a hidden report that will never come.
        engine::GameObject* watched = EnsurePopup() ? &popup->gameObject() : &owner->gameObject();
        queue->Enqueue(
            PopupPriority::Normal,
            [this, console, item](PopupQueueService::HiddenCallback hidden) {
                // The console owns this feed, so once it is gone no member may be touched. The
                // check uses the captured reference, and hidden is still reported so the queue can
                // go on.
                if (!console) {
                    if (hidden) hidden();
                    return;
                }
                requested.clear();
                // The stars or the save may have changed while the request waited: announce only
                // what is due.
                if (!item.due() || !EnsurePopup()) {
                    if (hidden) hidden();
                    TryShowNext();
                    return;
                }
                hiddenCallback = std::move(hidden);
                engine::Log("MissionConsole: announcing the unlock of " + item.name);
                // Marked only when it is really about to be shown. A request dropped above leaves
                // the save unmarked, so the item can be announced later.
                item.markNotified();
                item.show(*popup);
            },
            watched);
    }

    bool EnsurePopup() {
        if (!popup) {
            engine::Transform* parent = owner->weaponUnlockedPopupParent
                                            ? owner->weaponUnlockedPopupParent.Get()
                                            : &owner->transform();
            engine::GameObject& go = engine::Spawn(*popupTemplate, parent);
            popup = go.GetComponent<UnlockedPopup>();
            go.SetActive(false);
        }
        // Still null here when the template has no UnlockedPopup; the callers then treat the
        // announcement as impossible.
        if (!popup) return false;
        if (!subscribed) {
            popup->OnHidden += engine::Delegate<void()>::BoundTo(owner, [this] { HandleHidden(); });
            popup->OnOpenRequested += engine::Delegate<void()>::BoundTo(owner, [this] { HandleOpen(); });
            subscribed = true;
        }
        return true;
    }

    void HandleHidden() {
        // The field is emptied before the callback runs. The callback may lead to another popup
        // that stores its own callback here, and clearing afterwards would wipe that one.
        std::function<void()> callback = std::exchange(hiddenCallback, nullptr);
        if (callback) callback();
        TryShowNext();
    }

    // Pressing open ends this round of announcements. The dropped items were never marked as
    // notified, so the next Run can collect them again.
    void HandleOpen() {
        pending.clear();
        if (openEvent) openEvent->Invoke();
    }
};

// The feeds keep pointers to this object and its members, so it must stay at one address. The
// collect functions read the lists, the config and the save when called, so values set after
// construction are seen.
MissionConsoleUI::MissionConsoleUI()
    : _weaponFeed(std::make_unique<Feed>()), _buffFeed(std::make_unique<Feed>()) {
    _weaponFeed->owner = this;
    _weaponFeed->popupTemplate = &weaponUnlockedPopupTemplate;
    _weaponFeed->openEvent = &onOpenArsenalRequested;
    _weaponFeed->collect = [this] {
        std::vector<Feed::Item> items;
        for (const auto& w : weaponsToNotifyOnUnlock) {
            if (!w || w->StarsRequiredToUnlock() <= 0) continue;
            // The same test serves twice: here to choose the items, and again when the queue gives
            // the popup its turn. Items that need no stars were never locked by them and are
            // skipped before it.
            auto due = [this, w] {
                IProgressSave* s = ResolveProgressSave();
                return w->IsUnlockedByStars(s, levelsConfig.get()) &&
                       !s->WasItemUnlockNotified(w->AssetName());
            };
            if (!due()) continue;
            // The cast is unchecked, so weaponUnlockedPopupTemplate has to carry a
            // WeaponUnlockedPopup; the buff feed has the same rule for its own template.
            items.push_back({w->AssetName(), due,
                             [w](UnlockedPopup& p) { static_cast<WeaponUnlockedPopup&>(p).Show(*w); },
                             [this, w] { ResolveProgressSave()->MarkWeaponUnlockNotified(w->AssetName()); }});
        }
        return items;
    };
    _buffFeed->owner = this;
    _buffFeed->popupTemplate = &buffUnlockedPopupTemplate;
    _buffFeed->openEvent = &onOpenBuffsRequest;
    _buffFeed->collect = [this] {
        std::vector<Feed::Item> items;
        for (const auto& b : buffsToNotifyOnUnlock) {
            if (!b || b->StarsRequiredToUnlock() <= 0) continue;
            auto due = [this, b] {
                IProgressSave* s = ResolveProgressSave();
                return b->IsUnlockedByStars(s, levelsConfig.get()) &&
                       !s->WasBuffUnlockNotified(b->AssetName());
            };
            if (!due()) continue;
            items.push_back({b->AssetName(), due,
                             [b](UnlockedPopup& p) { static_cast<BuffUnlockedPopup&>(p).Show(*b); },
                             [this, b] { ResolveProgressSave()->MarkBuffUnlockNotified(b->AssetName()); }});
        }
        return items;
    };
}

// Defined here because unique_ptr can delete a Feed only where that type is complete.
MissionConsoleUI::~MissionConsoleUI() = default;

void MissionConsoleUI::ShowPendingWeaponUnlockNotifications() { _weaponFeed->Run(); }
void MissionConsoleUI::ShowPendingBuffUnlockNotifications() { _buffFeed->Run(); }

// Null until the feed has first spawned its popup, or when the popup is of another type.
WeaponUnlockedPopup* MissionConsoleUI::GetWeaponUnlockedPopup() const {
    return dynamic_cast<WeaponUnlockedPopup*>(_weaponFeed->popup.Get());
}

BuffUnlockedPopup* MissionConsoleUI::GetBuffUnlockedPopup() const {
    return dynamic_cast<BuffUnlockedPopup*>(_buffFeed->popup.Get());
}

// The tutorial gates each feed separately. Weapons go first, so of two requests made here the
// weapon's enters the queue ahead.
void MissionConsoleUI::RunFeeds() {
    if (TutorialGlobal::CanShopWeaponPopUps()) ShowPendingWeaponUnlockNotifications();
    if (TutorialGlobal::CanShowBuffsPopUps()) ShowPendingBuffUnlockNotifications();
}

void MissionConsoleUI::OnAddBonusStars(const AddBonusStarsEvent&) {
    // The reference is passed as an argument, not captured: arguments are copied into the
    // coroutine, while captures would end with the temporary lambda. After the wait the console
    // may be gone, hence the test.
    StartRoutine([](engine::Ref<MissionConsoleUI> self) -> engine::Routine {
        co_await engine::EndOfFrame();
        if (MissionConsoleUI* me = self.Get()) me->RunFeeds();
    }(engine::Ref<MissionConsoleUI>(this)));
}

// ---- MissionConsoleUI ----

IProgressSave* MissionConsoleUI::ResolveProgressSave() const {
    return progressSaveOverride ? progressSaveOverride : &PlayerProgress::Instance();
}

void MissionConsoleUI::Start() {
    if (LevelButtonsSpawner* spawner = levelButtonsSpawner.Get(); spawner && levelsConfig) {
        spawner->FillLevelButtons(levelsConfig, ResolveProgressSave());
        // Added before SelectLastUnlockedLevel, so a mission selected there also fills the title
        // and description.
        spawner->OnLevelSelected +=
            engine::Delegate<void(const LevelDescription*)>(this, &MissionConsoleUI::HandleLevelSelected);
        spawner->SelectLastUnlockedLevel();
    }
    if (engine::Button* start = startOperationButton.Get()) {
        start->onClick += engine::Delegate<void()>(this, &MissionConsoleUI::StartOperation);
        _wiredStart = true;
    }
    if (TutorialPopUps* popups = tutorialPopUps.Get()) {
        if (TutorialGlobal::CanShowRateUsPopUps() ||
            (TutorialGlobal::TutorialIsCompleted() && RateUsProgress::CanShowRateUsPrompt()))
            popups->RequestShowRateUs();
    }
    RunFeeds();
    if (!_subscription)
        _subscription = MetaEvents::Subscribe<AddBonusStarsEvent>(this, &MissionConsoleUI::OnAddBonusStars);
}

void MissionConsoleUI::OnDestroy() {
    if (_subscription) _subscription->Dispose();
    _subscription.reset();
    // Removed only if Start added it; the delegate is built again from the same object and method.
    if (_wiredStart)
        if (engine::Button* start = startOperationButton.Get())
            start->onClick -= engine::Delegate<void()>(this, &MissionConsoleUI::StartOperation);
}

void MissionConsoleUI::HandleLevelSelected(const LevelDescription* level) {
    if (engine::Text* t = levelTitleText.Get()) t->SetText(level ? level->LevelName() : "");
    if (engine::Text* t = levelDescriptionText.Get()) t->SetText(level ? level->Description() : "");
}

void MissionConsoleUI::StartOperation() {
    // Waits for the end of the frame, so the rest of the click's handling finishes before a scene
    // load can begin. Only the spawner is held, and nothing happens if it is gone by then.
    StartRoutine([](engine::Ref<LevelButtonsSpawner> spawner) -> engine::Routine {
        co_await engine::EndOfFrame();
        if (LevelButtonsSpawner* s = spawner.Get()) s->LoadSelectedLevel();
    }(levelButtonsSpawner));
}

void MissionConsoleUI::ResetProgress() {
    ResolveProgressSave()->ResetProgress();
    // The buttons still show the old stars and locks until they are refreshed from the emptied
    // save.
    if (LevelButtonsSpawner* spawner = levelButtonsSpawner.Get()) spawner->RefreshLevelButtons();
}

}  // namespace game
