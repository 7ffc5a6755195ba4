/*
 * Decides when a battle is won or lost and slows time on the final kill.
 * AllEnemiesDeadWinCondition keeps a list of living enemies, fed by a census in Start and by an
 * event afterwards, and drained by each enemy's death. Its counts hold back or permit the
 * out-of-ammo loss, and its static event starts LastKillSlowMo. The conditions themselves change
 * nothing in the battle; they only answer when polled.
 */
#include "game/battle/LevelConditions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/Projectile.h"
#include "game/time/TimeScaleOwner.h"
#include "game/weapons/ArsenalWeaponSelection.h"

namespace game {

// Subscribing here rather than in Start catches requests raised before the census; Track drops the
// duplicate if the census then meets the same enemy. The handler is kept in a field because
// OnDestroy has to remove that same one.
void AllEnemiesDeadWinCondition::Awake() {
    _onAddRequested = engine::Event<EnemyUnit&>::Handler([this](EnemyUnit& enemy) { Track(enemy); });
    EnemyUnit::OnAddToEnemyListRequested.Add(_onAddRequested);
}

void AllEnemiesDeadWinCondition::Start() {
    for (const EnemyRegistry::Entry& entry : EnemyRegistry::All()) {
        EnemyUnit* enemy = entry.Get();
        if (enemy && enemy->AddToEnemyListAtStart()) Track(*enemy);
    }
    // Until this is set the mission cannot count as won and a death raises no last-kill event,
    // however few enemies have been found so far.
    _initialized = true;
}

void AllEnemiesDeadWinCondition::Track(EnemyUnit& enemy) {
    if (!enemy.IsAlive()) return;
    for (const Tracked& t : _trackedEnemies)
        if (t.enemy.Refers(&enemy)) return;
    Tracked tracked;
    tracked.enemy = engine::Ref<EnemyUnit>(&enemy);
    tracked.health = enemy.Health();
    // The captured pointer serves only as a key to compare with the tracked refs; it is not
    // dereferenced on death.
    EnemyUnit* key = &enemy;
    tracked.onDeath = engine::Event<const engine::Vec3&, engine::GameObject*>::Handler(
        [this, key](const engine::Vec3&, engine::GameObject*) { OnTrackedDeath(key); });
    if (Health* health = tracked.health.Get()) health->OnDeath.Add(tracked.onDeath);
    _trackedEnemies.push_back(std::move(tracked));
    ++_totalCount;
    ++_aliveCount;
}

// The total stays while the alive count falls, so the killed count is their difference. Both the
// list and the count are updated before the event, so listeners already read zero alive. With
// three tracked enemies only the third death finds `before` at 1 and raises it.
void AllEnemiesDeadWinCondition::OnTrackedDeath(EnemyUnit* enemy) {
    const auto it = std::find_if(_trackedEnemies.begin(), _trackedEnemies.end(),
                                 [enemy](const Tracked& t) { return t.enemy.Refers(enemy); });
    if (it == _trackedEnemies.end()) return;
    const int before = _aliveCount;
    if (Health* health = it->health.Get()) health->OnDeath.Remove(it->onDeath);
    _trackedEnemies.erase(it);
    --_aliveCount;
    if (before == 1 && _initialized && _totalCount > 0) OnLastTrackedEnemyKilled.Invoke();
}

// The handlers capture this object, so they must leave the enemies' healths, which may outlive it.
void AllEnemiesDeadWinCondition::OnDestroy() {
    EnemyUnit::OnAddToEnemyListRequested.Remove(_onAddRequested);
    for (const Tracked& t : _trackedEnemies)
        if (Health* health = t.health.Get()) health->OnDeath.Remove(t.onDeath);
    _trackedEnemies.clear();
}

// A latch: once an ally has been seen alive it stays set. Without it a mission with no allies
// would be lost at the first poll.
void AllAlliesDeadLoseCondition::Update() {
    if (AllyRegistry::AliveCount() > 0) _hadAlliesAtStart = true;
}

bool AllAlliesDeadLoseCondition::IsSatisfied() const {
    return _hadAlliesAtStart && AllyRegistry::AliveCount() <= 0;
}

// Runs at the first poll and once only, whatever it finds. The player context's inventory is
// preferred over any other in the scene, and a win condition on this object over one elsewhere.
void OutOfAmmoLoseCondition::Resolve() const {
    _resolved = true;
    AmmoInventory* inventory = nullptr;
    if (PlayerContext* context = PlayerContext::Instance()) inventory = context->AmmoInventory();
    if (!inventory) {
        if (PlayerContext* context = engine::FindFirst<PlayerContext>()) inventory = context->AmmoInventory();
    }
    if (!inventory) inventory = engine::FindFirst<AmmoInventory>();
    _ammoInventory = inventory;
    _levelConfig = inventory ? inventory->levelAmmoConfig : nullptr;
    AllEnemiesDeadWinCondition* win = GetComponent<AllEnemiesDeadWinCondition>();
    if (!win) win = engine::FindFirst<AllEnemiesDeadWinCondition>();
    _allEnemiesWinCondition = win;
}

bool OutOfAmmoLoseCondition::IsSatisfied() const {
    if (!_resolved) Resolve();
    const AmmoInventory* inventory = _ammoInventory.Get();
    if (!_levelConfig || !inventory) return false;
    const AllEnemiesDeadWinCondition* win = _allEnemiesWinCondition.Get();
    // The loss stays possible when there is no win condition or its census is still to come. A
    // finished census with no enemies, or none left alive, rules it out.
    const bool enemiesHoldTheLoss =
        !win || !win->IsInitialized() || (win->TotalCount() != 0 && win->AliveCount() > 0);
    if (!enemiesHoldTheLoss) return false;
    // A shot still flying may yet kill the last enemy, so the verdict waits for it.
    if (PlayerProjectileRegistry::ActiveCount() > 0) return false;
    bool anyLimited = false;
    for (const auto& slot : _levelConfig->slots) {
        const WeaponConfigBase* weapon = slot.weapon.get();
        if (!weapon || !ArsenalWeaponSelection::IsAllowed(weapon)) continue;
        const int rounds = inventory->GetAmmo(weapon);
        // Unlimited weapons neither prevent nor cause the loss: rounds of 0 and -1 lose, -1 alone
        // does not.
        if (rounds < 0) continue;
        if (rounds > 0) return false;
        anyLimited = true;
    }
    return anyLimited;
}

// Dividing by the refresh rate gives about one physics tick per displayed frame despite the slowed
// clock. At scale 0.25 and 60 Hz the step is 0.25 / 60, about 0.0042; at 144 Hz the cap of 100
// makes it 0.0025. An unusable rate counts as 60.
float LastKillSlowMo::PhysicsStepFor(float slowTimeScale, float refreshRate) {
    const float rate = std::isfinite(refreshRate) && refreshRate > 0.f ? refreshRate : 60.f;
    return std::max(slowTimeScale / std::min(rate, MaxPhysicsTicksPerRealtimeSecond), 0.0001f);
}

void LastKillSlowMo::OnEnable() {
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled.Add({this, &LastKillSlowMo::OnLastKill});
}

void LastKillSlowMo::OnDisable() {
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled.Remove({this, &LastKillSlowMo::OnLastKill});
    Abort();
}

void LastKillSlowMo::OnLastKill() {
    if (!IsActiveAndEnabled() || !effectEnabled) return;
    if (_routine) Abort();
    _routine = StartRoutine(Effect());
}

// A stopped routine does not reach its own closing lines, so the slow motion is ended here. The
// flag keeps this from ending one that this object never began.
void LastKillSlowMo::Abort() {
    if (_routine) StopRoutine(_routine);
    _routine = {};
    if (_needRestoreTimeScale) {
        TimeScaleOwner::EndSlowMotion();
        _needRestoreTimeScale = false;
    }
}

engine::Routine LastKillSlowMo::Effect() {
    const float scale = std::clamp(slowTimeScale, 0.05f, 1.f);
    _needRestoreTimeScale = true;
    TimeScaleOwner::BeginSlowMotion(scale,
                                    PhysicsStepFor(scale, static_cast<float>(engine::Time::RefreshRate())));
    // Real time, but not the time spent paused: a pause in the middle resumes into the rest of the effect.
    const float duration = std::max(0.1f, durationRealtime);
    float elapsed = 0.f;
    while (elapsed < duration) {
        co_await engine::NextFrame();
        if (!TimeScaleOwner::IsPaused()) elapsed += engine::Time::UnscaledDeltaTime();
    }
    TimeScaleOwner::EndSlowMotion();
    _needRestoreTimeScale = false;
    _routine = {};
}

}  // namespace game
