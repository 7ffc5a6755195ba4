/*
 * Runs a tutorial battle as a chain of scripted parts followed by the main fight, and counts the
 * deaths that end each group. Update polls the current part's win condition; when it is met the
 * index moves on and StartPart either plays the next part or hands over to StartMainBattle. The
 * group condition keeps its counts through the OnDeath events of its enemies, so it needs no
 * polling of their health. Once _tutorIsCompleted is set, Update does nothing more.
 */
#include "game/tutorial/TutorialLevelManager.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/progress/TutorialGlobal.h"

namespace game {

// Dead enemies have left _tracked, so this looks only at the remaining ones. Living enemies that
// are not yet switched on do not count as active.
bool TutorialEnemiesDeadCompleteCondition::HasActiveEnemies() const {
    if (_totalCount <= 0) return false;
    for (const Tracked& t : _tracked) {
        const EnemyUnit* enemy = t.enemy.Get();
        if (enemy && enemy->IsActiveAndEnabled() && enemy->IsAlive()) return true;
    }
    return false;
}

void TutorialEnemiesDeadCompleteCondition::Start() {
    for (const engine::Ref<EnemyUnit>& unit : _watchUnits) Register(unit.Get());
    // Set after the loop, so the group cannot report a win while its units are still being
    // registered.
    _initialized = true;
}

// Counts a living unit once, however often it is listed. With three units of which one is already
// dead, both counts become 2, and the group is won after two deaths.
void TutorialEnemiesDeadCompleteCondition::Register(EnemyUnit* enemy) {
    if (!enemy || !enemy->IsAlive()) return;
    for (const Tracked& t : _tracked)
        if (t.enemy.Get() == enemy) return;
    Tracked t;
    t.enemy = enemy;
    ++_aliveCount;
    ++_totalCount;
    if (Health* health = enemy->Health()) {
        // The handler is stored beside the health it was added to, because the same handler is
        // needed to take it off again.
        t.health = health;
        t.onDeath = engine::Event<const engine::Vec3&, engine::GameObject*>::Handler::BoundTo(
            this, [this, enemy](const engine::Vec3&, engine::GameObject*) { OnTrackedDeath(enemy); });
        health->OnDeath += t.onDeath;
    }
    _tracked.push_back(std::move(t));
}

// Removing the entry along with its handler means a unit lowers the count only once. _totalCount
// stays, so KilledCount still works: of 3 units with one dead, 3 - 2 gives 1.
void TutorialEnemiesDeadCompleteCondition::OnTrackedDeath(EnemyUnit* enemy) {
    for (std::size_t i = 0; i < _tracked.size(); ++i) {
        if (_tracked[i].enemy.Get() != enemy) continue;
        if (Health* health = _tracked[i].health.Get()) health->OnDeath -= _tracked[i].onDeath;
        _tracked.erase(_tracked.begin() + static_cast<std::ptrdiff_t>(i));
        --_aliveCount;
        return;
    }
}

// The handlers capture this component, so they must come off any health that outlives it.
void TutorialEnemiesDeadCompleteCondition::OnDestroy() {
    for (Tracked& t : _tracked)
        if (Health* health = t.health.Get()) health->OnDeath -= t.onDeath;
    _tracked.clear();
}

void TutorialLevelManager::TutorialPart::Play() {
    if (engine::PlayableDirector* director = _director.Get()) director->Play();
}

// A part needs a win condition: without one this stays false and Update waits on that part.
bool TutorialLevelManager::TutorialPart::IsCompleted() const {
    const ILevelWinCondition* condition = _winCondition.Get();
    return condition && condition->IsSatisfied();
}

void TutorialLevelManager::Start() {
    if (TutorialGlobal::GetTempTutorialStage() != 0) {
        // Back at the restart checkpoint: the parts were played; only the battle is left.
        for (const auto& enemy : _partEnemies)
            if (engine::GameObject* go = enemy.Get()) engine::Destroy(go);
        // Set before the battle starts so that Update does not begin stepping through the parts
        // that were skipped.
        _tutorIsCompleted = true;
        StartMainBattle();
        return;
    }
    _tutorIsCompleted = false;
    _tempTutorPartIndex = 0;
    // The main timeline belongs to the battle and must not run under the parts; StartMainBattle
    // plays it.
    if (engine::PlayableDirector* director = _mainDirector.Get()) director->Stop();
    if (AmmoInventory* ammo = _ammoInventory.Get()) ammo->SetInfiniteAmmo();
    StartPart();
}

// Plays the part at the index or, past the last one, starts the battle. With two parts, indexes 0
// and 1 play and 2 starts the battle; with none, the battle starts straight from Start.
void TutorialLevelManager::StartPart() {
    if (_tempTutorPartIndex >= 0 && _tempTutorPartIndex < static_cast<int>(_tutorialParts.size())) {
        engine::Log("TutorialLevelManager: part " + std::to_string(_tempTutorPartIndex));
        _tutorialParts[static_cast<std::size_t>(_tempTutorPartIndex)].Play();
        return;
    }
    _tutorIsCompleted = true;
    StartMainBattle();
}

// Runs once, whichever path calls it. The order matters: old groups are switched off and the
// rounds and timeline set before the mission flow is woken, so the flow finds the battle ready. A
// group that is also the main one is left on.
void TutorialLevelManager::StartMainBattle() {
    if (_mainStarted) return;
    _mainStarted = true;
    engine::Log("TutorialLevelManager: main battle");
    // The parts' groups are over; they must not count as the battle's win.
    for (const TutorialPart& part : _tutorialParts)
        if (ILevelWinCondition* condition = part._winCondition.Get())
            if (condition != _mainEnemiesCondition.Get()) condition->gameObject().SetActive(false);
    if (AmmoInventory* ammo = _ammoInventory.Get())
        if (_mainLevelAmmoConfig) ammo->SetAmmoConfig(_mainLevelAmmoConfig);
    if (engine::PlayableDirector* director = _mainDirector.Get()) director->Play();
    // The mission manager logs the start, adds the lose conditions, counts the enemies and the allies.
    if (engine::GameObject* flow = _missionFlow.Get()) flow->SetActive(true);
    StartRoutine(TurnCameraLater());
}

engine::Routine TutorialLevelManager::TurnCameraLater() {
    co_await engine::Seconds(lookAtDelaySeconds);
    // The camera is fetched only after the wait, since it may have gone in the meantime.
    if (CameraOrbit* orbit = _cameraOrbit.Get()) orbit->LookAt(_lookAt);
}

// Moves on by at most one part per frame, so a following part gets to play even if its group is
// already down.
void TutorialLevelManager::Update() {
    if (_tutorIsCompleted) return;
    if (_tempTutorPartIndex < static_cast<int>(_tutorialParts.size()) &&
        !_tutorialParts[static_cast<std::size_t>(_tempTutorPartIndex)].IsCompleted())
        return;
    ++_tempTutorPartIndex;
    StartPart();
}

}  // namespace game
