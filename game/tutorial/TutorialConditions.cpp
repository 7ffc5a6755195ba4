/*
 * Answers, from the live scene and the saved progress, whether a tutorial stage may go on, and
 * finds the elements a stage highlights. Some conditions look up their object in OnInitialize and
 * question it at each Check, some search again at each Check, and others settle the answer in
 * OnInitialize and only repeat it. Button clicks come in as events instead: a ButtonTracker passes
 * them to the click condition, which stores them in a shared flag for the next poll. Lookups that
 * find nothing give false or null, so callers must expect a null target.
 */
#include "game/tutorial/TutorialConditions.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/BoundedJson.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle_ui/AimCanvasUI.h"
#include "game/menus/Arsenal.h"
#include "game/menus/MenuSwitcher.h"
#include "game/menus/MissionConsole.h"
#include "game/menus/RatingPopup.h"
#include "game/menus/UnlockNotifications.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/BuffProgress.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/PlayerProgress.h"
#include "game/tutorial/TutorialLevelManager.h"
#include "game/tutorial/UIMessageService.h"
#include "game/tutorial/UITutorialService.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

void ButtonTracker::Awake() {
    _button = GetComponent<engine::Button>();
    if (engine::Button* b = _button.Get())
        b->onClick += engine::Delegate<void()>(this, &ButtonTracker::Clicked);
}

// Removes the same object and method pair that Awake added; otherwise the button would keep a
// delegate to a tracker that is gone.
void ButtonTracker::OnDestroy() {
    if (engine::Button* b = _button.Get())
        b->onClick -= engine::Delegate<void()>(this, &ButtonTracker::Clicked);
}

void ButtonTracker::Clicked() {
    engine::Log("Button clicked - " + std::to_string(buttonId));
    OnButtonClicked.Invoke();
}

// Subscribes to every tracker found with this id, not just the first, so several buttons may share
// an id and a click on whichever comes first counts.
void TutorialConditionButtonClicked::OnInitialize() {
    engine::Log("[Tutorial] Initializing condition for button ID: " + std::to_string(buttonId));
    // A fresh flag per initialisation: handlers of an earlier one can no longer set this one.
    _flag = std::make_shared<bool>(false);
    for (ButtonTracker* tracker : engine::FindAll<ButtonTracker>()) {
        if (tracker->ButtonId() != buttonId) continue;
        engine::Log("[Tutorial] tracking " + tracker->gameObject().name);
        tracker->OnButtonClicked += engine::Event<>::Handler::BoundTo(tracker, [this, flag = _flag] {
            // A second click on a button with this id stops here, so onSatisfied runs at most once
            // per initialisation.
            if (*flag) return;
            *flag = true;
            // The flag is set before the callback, so Check is already true while onSatisfied
            // runs. A handler from an earlier initialisation holds a different flag and raises
            // nothing.
            if (flag == _flag && onSatisfied) onSatisfied();
        });
    }
}

// A click already made counts even if its button has since gone with its menu or scene.
bool TutorialConditionButtonClicked::CanStillHold() const {
    if (_flag && *_flag) return true;
    for (ButtonTracker* tracker : engine::FindAll<ButtonTracker>(true))
        if (tracker->ButtonId() == buttonId) return true;
    return false;
}

// The first watcher with this number supplies the condition. If a newly made condition finds no
// watcher, its reference stays empty: Check is false and CanStillHold is false too, which lets the
// runner move on.
void TutorialConditionCompleteConditionIsSatisfied::OnInitialize() {
    for (auto* watcher : engine::FindAll<TutorialEnemiesDeadCompleteConditionWatcher>()) {
        if (watcher->Index() != _index) continue;
        _completeCondition = watcher->CompleteCondition();
        break;
    }
}

bool TutorialConditionCompleteConditionIsSatisfied::Check() {
    ILevelWinCondition* condition = _completeCondition.Get();
    return condition && condition->IsSatisfied();
}

bool TutorialConditionCompleteConditionIsSatisfied::CanStillHold() const {
    return _completeCondition.Get() != nullptr;
}

void TutorialConditionHasActiveEnemy::OnInitialize() {
    for (auto* watcher : engine::FindAll<TutorialEnemiesDeadCompleteConditionWatcher>()) {
        if (watcher->Index() != _index) continue;
        // The cast gives null for a win condition of another kind, which cannot tell whether its
        // enemies are active; Check then answers false.
        _completeCondition =
            dynamic_cast<TutorialEnemiesDeadCompleteCondition*>(watcher->CompleteCondition());
    }
}

bool TutorialConditionHasActiveEnemy::Check() {
    const TutorialEnemiesDeadCompleteCondition* condition = _completeCondition.Get();
    return condition && condition->HasActiveEnemies();
}

namespace {

// Enemies placed but not yet switched on count: a timeline may still bring them in.
bool AnyLivingEnemy() {
    // The search still returns objects marked for destruction, so these are ruled out separately;
    // otherwise an enemy about to vanish could keep a stage waiting.
    for (const EnemyUnit* enemy : engine::FindAll<EnemyUnit>(true))
        if (enemy->IsAlive() && !enemy->gameObject().IsDestroyPending()) return true;
    return false;
}

// Goes through the tutorial service when the condition has one, and otherwise takes the first T in
// the scene.
template <typename T>
T* FindFor(UITutorialService* ctx) {
    return ctx ? ctx->Find<T>() : engine::FindFirst<T>();
}

}  // namespace

void TutorialConditionHasAnyEnemiesOnCross::OnInitialize() { _aimCanvasUI = FindFor<AimCanvasUI>(Context); }

bool TutorialConditionHasAnyEnemiesOnCross::Check() {
    const AimCanvasUI* aim = _aimCanvasUI.Get();
    return aim && aim->IsEnemyInCrosshair(static_cast<float>(_radius));
}

// Needs both parts: without the aim canvas nothing can be measured, and without a living enemy
// nothing can come under the crosshair.
bool TutorialConditionHasAnyEnemiesOnCross::CanStillHold() const {
    return _aimCanvasUI.Get() != nullptr && AnyLivingEnemy();
}

void TutorialConditionHasEnyActiveEnemyArrow::OnInitialize() {
    _aimCanvasLogicUI = FindFor<AimCanvasLogicUI>(Context);
}

bool TutorialConditionHasEnyActiveEnemyArrow::Check() {
    const AimCanvasLogicUI* logic = _aimCanvasLogicUI.Get();
    if (!logic) return false;
    // The comparison flips the answer for the denial: with isDenial true, a visible arrow gives
    // true != true, so false, and no arrow gives false != true, so true. A missing canvas has
    // already returned false, so it never passes for "no arrow visible".
    return logic->HasEnyActiveArrows() != isDenial;
}

bool TutorialConditionHasEnyActiveEnemyArrow::CanStillHold() const {
    // With every enemy down no arrow is left, which is what the denial waits for.
    if (!_aimCanvasLogicUI.Get()) return false;
    return isDenial || AnyLivingEnemy();
}

void TutorialConditionHasEnyEnemyArrow::OnInitialize() {
    _aimCanvasLogicUI = FindFor<AimCanvasLogicUI>(Context);
}

bool TutorialConditionHasEnyEnemyArrow::Check() {
    const AimCanvasLogicUI* logic = _aimCanvasLogicUI.Get();
    return logic && logic->HasEnyArrows();
}

bool TutorialConditionHasEnyEnemyArrow::CanStillHold() const {
    return _aimCanvasLogicUI.Get() != nullptr && AnyLivingEnemy();
}

bool TutorialConditionHasEnyDragInput::Check() {
    // Looked up at each poll, so a camera that appears after the stage has started is still
    // noticed.
    const CameraOrbit* orbit = Context ? Context->Find<CameraOrbit>() : engine::FindFirst<CameraOrbit>();
    return orbit && orbit->IsDrag();
}

bool TutorialConditionMenuIsOpened::Check() {
    const MenuSwitcher* switcher = engine::FindFirst<MenuSwitcher>();
    return switcher && switcher->CurrentIndex() == _menuIndex;
}

bool TutorialConditionSelectedSomeLevel::Check() {
    const LevelButtonsSpawner* spawner = engine::FindFirst<LevelButtonsSpawner>();
    return spawner && spawner->SelectedLevelIndex() == _level;
}

// The stars are summed once, here, and Check repeats the result: with 10 needed and 9 earned it
// stays false, even if a tenth star comes in, until the condition is initialised again.
void TutorialConditionHasStars::OnInitialize() {
    auto levels = engine::AssetDatabase::Default().Load<LevelsConfig>(
        "mission_catalogs", std::string(LevelsConfig::DefaultAssetName));
    const LevelsConfig* config = levels ? levels.Value().get() : nullptr;
    _hasStars = LevelsConfig::SumTotalEarnedStars(&PlayerProgress::Instance(), config) >= _starsNeed;
}

bool TutorialConditionMissionIsOpen::Check() {
    auto levels = engine::AssetDatabase::Default().Load<LevelsConfig>(
        "mission_catalogs", std::string(LevelsConfig::DefaultAssetName));
    const LevelsConfig* config = levels ? levels.Value().get() : nullptr;
    IProgressSave& progress = PlayerProgress::Instance();
    // The mission list decides when it loads; without it the saved progress is asked directly.
    if (config ? config->IsLevelUnlocked(_level, &progress) : progress.IsLevelUnlocked(_level)) return true;
    // Check runs every frame while the mission is locked, so the hint is limited to one per
    // initialisation. The flag is set even if there is no message box or hint text, so later polls
    // do not try again.
    if (!_hinted) {
        _hinted = true;
        if (UIMessageService* box = UIMessageService::Instance(); box && !_lockedHint.empty())
            box->Show(_lockedHint, false, 3.f, 1.f);
    }
    return false;
}

bool TutorialConditionWeaponIsSelected::Check() {
    const ArsenalMenuController* arsenal = engine::FindFirst<ArsenalMenuController>();
    if (!arsenal) return false;
    // The arsenal is asked about a weapon object, while the stage knows only an asset name, so the
    // name is matched first. A name missing from the list counts as not selected.
    for (const WeaponRef& weapon : arsenal->allWeapons)
        if (weapon && weapon->AssetName() == _weapon) return arsenal->WeaponIsSelected(weapon.get());
    return false;
}

void TutorialConditionWeaponIsOpened::OnInitialize() {
    auto& db = engine::AssetDatabase::Default();
    auto weapon = db.Load<WeaponConfigBase>(std::string(WeaponConfigBase::Kind), _weapon);
    auto levels = db.Load<LevelsConfig>("mission_catalogs", std::string(LevelsConfig::DefaultAssetName));
    // Kept apart from _isOpened because the two mean different things to the runner: a weapon
    // still locked leaves the stage waiting, while one that cannot be loaded makes CanStillHold
    // false.
    _found = static_cast<bool>(weapon);
    if (!_found) {
        engine::LogWarning("[Tutorial] weapon \"" + engine::LogExcerpt(_weapon) +
                           "\": " + weapon.ErrorMessage());
        _isOpened = false;
        // Leaves before weapon.Value() is read below, since a failed load has no weapon to ask.
        return;
    }
    const LevelsConfig* config = levels ? levels.Value().get() : nullptr;
    _isOpened = weapon.Value()->IsUnlockedByStars(&PlayerProgress::Instance(), config);
}

// Reads the slot once; a weapon put in or taken out later shows only after another initialisation.
void TutorialConditionWeaponSlotIsEquipt::OnInitialize() {
    m_IsEquipt = ArsenalWeaponSelection::GetWeaponInDrumSlot(_arsenalDrumSlotIndex) != nullptr;
}

void TutorialEventRateUs::Active() {
    if (TutorialPopUps* popUps = engine::FindFirst<TutorialPopUps>()) popUps->RequestShowRateUs();
}

void ActiveBuffSideEvent::Execute() {
    engine::Log("ActiveBuffSideEvent executed");
    if (buffConfig) BuffProgress::Activate(buffConfig->Id(), buffConfig->DurationSeconds());
}

void DeActiveBuffSideEvent::Execute() {
    if (buffConfig)
        BuffProgress::Instance().SetExpiryUnixSeconds(buffConfig->Id(), BuffProgress::NowUnixSeconds());
}

// Each link may be missing: no console, no popup or no button all lead to the named element. With
// no name set either, the result is null.
engine::RectTransform* ArsenallButtonTargetGiver::GetTargetRect() {
    if (const MissionConsoleUI* console = engine::FindFirst<MissionConsoleUI>())
        if (const WeaponUnlockedPopup* popup = console->GetWeaponUnlockedPopup())
            if (engine::RectTransform* button = popup->GetArsenalButton()) return button;
    return _defaultValue.empty() ? nullptr : NamedTargetGiver::FindRect(_defaultValue);
}

// Inactive objects and those being destroyed are passed over rather than ending the search, so a
// usable object of the same name further on is still found.
engine::RectTransform* NamedTargetGiver::FindRect(const std::string& name) {
    for (engine::RectTransform* rect : engine::FindAll<engine::RectTransform>())
        if (rect->gameObject().name == name && rect->gameObject().activeInHierarchy() &&
            !rect->gameObject().IsDestroyPending())
            return rect;
    return nullptr;
}

engine::RectTransform* NamedTargetGiver::GetTargetRect() { return FindRect(objectName); }

engine::RectTransform* MissionSelectorTargetGiver::GetTargetRect() {
    const LevelButtonsSpawner* spawner = engine::FindFirst<LevelButtonsSpawner>();
    engine::Button* button = spawner ? spawner->GetButtonByIndex(_levelindex) : nullptr;
    return button ? button->GetComponent<engine::RectTransform>() : nullptr;
}

engine::RectTransform* ArsenalSelectorTargetGiver::GetTargetRect() {
    const ArsenalMenuController* arsenal = engine::FindFirst<ArsenalMenuController>();
    if (!arsenal) return nullptr;
    // Matches by asset name, then asks the arsenal for the card of that weapon object; an unknown
    // name gives null.
    for (const WeaponRef& weapon : arsenal->allWeapons)
        if (weapon && weapon->AssetName() == _weapon) return arsenal->GetCardRectByConfig(weapon.get());
    return nullptr;
}

}  // namespace game
