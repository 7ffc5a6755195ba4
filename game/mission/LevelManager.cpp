/*
 * Awake settles the mission number and the UI reference, Start logs the launch and gathers win and
 * lose conditions, and a routine then waits for the end of the frame to record the allies' health
 * and the enemy count. Update polls the conditions until one holds and calls EndLevel, which logs,
 * locks the pause menu, stores a win and starts the delayed result routine. The flag
 * _resultHandled is what keeps a mission from ending twice, in Update as well as in the manual
 * exit log. Stars come from the share of the allies' pooled health that is left.
 */
#include "game/mission/LevelManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/analytics/GameAnalytics.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/LevelConditions.h"
#include "game/battle/PlayerContext.h"
#include "game/battle_ui/InGameMainUI.h"
#include "game/battle_ui/InGamePauseMenu.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/events/EventRecords.h"
#include "game/events/MetaEvents.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/PlayerProgress.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {
namespace {

// Returns a view into the caller's characters, so the text must outlive the result. Text made only
// of blanks comes back empty.
std::string_view Trim(std::string_view text) {
    // The cast matters because std::isspace is undefined for negative char values, which non-ASCII
    // bytes can give.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Rounds to two decimals, so 84.996 reads "85.00" in the log; snprintf cuts off a number too long
// for the buffer instead of overrunning it.
std::string Fixed2(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

}  // namespace

// The prefix is compared without regard to case, so "level_07" also gives 7. Zero and negative
// numbers parse and are returned as they are.
int LevelManager::ParseLevelIndexFromSceneName(std::string_view sceneName) {
    constexpr std::string_view prefix = "Level_";
    if (sceneName.size() < prefix.size()) return 1;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(sceneName[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return 1;
    }
    std::string_view rest = Trim(sceneName.substr(prefix.size()));
    // std::from_chars accepts no plus sign, so one is removed by hand; a second one makes the name
    // fall back to 1.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (rest.empty() || rest.front() == '+') return 1;
    int value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The whole rest must be consumed: "Level_07b" stops at the b and gives 1, as does a number
    // too large for int.
    if (error != std::errc() || end != rest.data() + rest.size()) return 1;
    return value;
}

// The override is looked up again on each call, so if it is gone or of another type the player's
// progress is used.
IProgressSave& LevelManager::ProgressSave() const {
    if (auto* save = dynamic_cast<IProgressSave*>(progressSaveOverride.Get())) return *save;
    return PlayerProgress::Instance();
}

// Mission numbers start at 1 while the config is indexed from 0, so mission 1 reads entry 0. Null
// without a config, and callers then use the default thresholds.
const LevelDescription* LevelManager::Description() const {
    return levelsConfig ? levelsConfig->GetLevel(levelIndex - 1) : nullptr;
}

void LevelManager::GetAllyHpPoolStarThresholdsPercent(float& twoStarsMinHpPct,
                                                      float& threeStarsMinHpPct) const {
    const LevelDescription* description = Description();
    threeStarsMinHpPct = description ? description->ThreeStarsMinHpPct() : DefaultThreeStarsMinHpPct;
    const float two = description ? description->TwoStarsMinHpPct() : DefaultTwoStarsMinHpPct;
    // Keeps the two-star limit from exceeding the three-star one: with 40 for three stars and 50
    // for two, both become 40.
    twoStarsMinHpPct = std::min(threeStarsMinHpPct, two);
}

void LevelManager::Awake() {
    // Must be settled before Start, which already logs with MissionId(). With no active scene the
    // empty name yields mission 1.
    if (levelIndex <= 0) {
        const engine::Scene* scene = engine::SceneManager::GetActiveScene();
        levelIndex =
            ParseLevelIndexFromSceneName(scene ? std::string_view(scene->name()) : std::string_view());
    }
    if (!inGameMainUI.Get()) inGameMainUI = engine::FindFirst<InGameMainUI>(true);
    if (progressSaveOverride.Get() && !dynamic_cast<IProgressSave*>(progressSaveOverride.Get()))
        engine::LogWarning(
            "LevelManager: the progress save override is no IProgressSave; the player's is used");
}

void LevelManager::Start() {
    const int id = MissionId();
    GameAnalytics::LogMissionStart(id);
    std::optional<std::string> names[3];
    for (int slot = 0; slot < 3; ++slot) {
        const ArsenalWeaponSelection::WeaponRef weapon = ArsenalWeaponSelection::GetWeaponInDrumSlot(slot);
        names[slot] = weapon ? weapon->DisplayName() : std::string("None");
    }
    GameAnalytics::LogBattleStartWeapon1(names[0]);
    GameAnalytics::LogBattleStartWeapon2(names[1]);
    GameAnalytics::LogBattleStartWeapon3(names[2]);
    GameAnalytics::LogMissionLaunch(id, names[0], names[1], names[2]);

    if (useSceneConditions) {
        // The scan may also find conditions sitting on this object; the Add methods drop
        // duplicates, so adding the own ones below is harmless. With useSceneConditions off, only
        // those own components count.
        for (ILevelWinCondition* win : engine::FindAll<ILevelWinCondition>()) AddWinCondition(win);
        for (engine::Component* component : engine::FindAll<engine::Component>()) AddLoseCondition(component);
    }
    if (auto* own = GetComponent<AllEnemiesDeadWinCondition>()) {
        _allEnemiesCondition = own;
        AddWinCondition(own);
    }
    if (auto* own = GetComponent<OutOfAmmoLoseCondition>()) AddLoseCondition(own);

    StartRoutine(SnapshotAtEndOfFrame());
}

void LevelManager::AddWinCondition(ILevelWinCondition* condition) {
    if (!condition) return;
    for (const auto& known : _winConditions)
        if (known.Get() == condition) return;
    _winConditions.emplace_back(condition);
}

// Takes any component and keeps just those that implement the lose interface. The entry holds both
// the Ref, which tells whether the component still exists, and the raw interface pointer, which
// may be used only after that Ref has been checked.
void LevelManager::AddLoseCondition(engine::Component* component) {
    auto* condition = dynamic_cast<ILevelLoseCondition*>(component);
    if (!condition) return;
    for (const LoseEntry& known : _loseConditions)
        if (known.condition == condition) return;
    _loseConditions.push_back(LoseEntry{component, condition});
}

engine::Routine LevelManager::SnapshotAtEndOfFrame() {
    // Waiting for the end of the frame lets units that register during this frame be counted too.
    co_await engine::EndOfFrame();
    SnapshotAllyHealthPoolAtStart();
    for (const EnemyRegistry::Entry& entry : EnemyRegistry::All()) {
        const EnemyUnit* enemy = entry.Get();
        if (enemy && enemy->IsAlive()) ++_enemiesTotal;
    }
}

void LevelManager::SnapshotAllyHealthPoolAtStart() {
    engine::Log("SnapshotAllyHealthPoolAtStart");
    // Clearing first keeps a repeated snapshot from counting an ally twice. Inactive allies and
    // those without a Health are left out of the pool.
    _allyHealthsAtStart.clear();
    for (const AllyRegistry::Entry& entry : AllyRegistry::All()) {
        const AllyUnit* ally = entry.Get();
        if (!ally || !ally->gameObject().activeInHierarchy()) continue;
        Health* health = ally->GetComponent<Health>();
        if (!health) continue;
        _allyHealthsAtStart.push_back(AllyHealthEntry{health, health->MaxHealth()});
    }
    engine::Log("Ally healths at start: " + std::to_string(_allyHealthsAtStart.size()));
}

// Sums current over maximum health of the recorded allies. With two allies of 100, one gone and
// the other at 60, the result is 60 / 200, or 30 percent. Not const, because it may take the
// snapshot itself and refreshes the stored maxima.
float LevelManager::GetAllyHpPoolPercentRemaining() {
    if (_allyHealthsAtStart.empty()) SnapshotAllyHealthPoolAtStart();
    float max = 0.f;
    float current = 0.f;
    for (AllyHealthEntry& entry : _allyHealthsAtStart) {
        const Health* health = entry.health.Get();
        if (!health) {
            // The object went away with the unit: its share of the pool is lost, not forgotten.
            max += static_cast<float>(entry.maxHealthAtSnapshot);
            continue;
        }
        // Remembers the latest maximum, so an ally whose maximum was raised during battle and who
        // then disappears is counted at the last value seen here.
        entry.maxHealthAtSnapshot = health->MaxHealth();
        max += static_cast<float>(health->MaxHealth());
        current += health->IsDestroyed() ? 0.f : static_cast<float>(health->CurrentHealth());
        engine::Log("Ally " + health->gameObject().name +
                    ": MaxHealth=" + std::to_string(health->MaxHealth()) +
                    ", CurrentHealth=" + std::to_string(health->CurrentHealth()) +
                    ", IsDestroyed=" + (health->IsDestroyed() ? "True" : "False"));
    }
    // Without any ally health there is nothing to lose, so the pool counts as full; this also
    // avoids dividing by zero.
    if (max <= 0.f) {
        engine::Log("Max health sum is zero or negative." + Fixed2(max));
        return 100.f;
    }
    return std::clamp(current / max * 100.f, 0.f, 100.f);
}

int LevelManager::ComputeStars() {
    const float pct = GetAllyHpPoolPercentRemaining();
    engine::Log("Ally HP Pool Remaining: " + Fixed2(pct) + "%");
    float two = 0.f;
    float three = 0.f;
    GetAllyHpPoolStarThresholdsPercent(two, three);
    engine::Log("Star thresholds: 3\u2605 \u2265 " + Fixed2(three) + "%, 2\u2605 \u2265 " + Fixed2(two) +
                "%");
    // The small tolerance absorbs float rounding: 84.9995 still meets a limit of 85. A win never
    // gives less than one star.
    if (three <= pct + 0.001f) return 3;
    if (two <= pct + 0.001f) return 2;
    return 1;
}

void LevelManager::Update() {
    if (_resultHandled) return;
    // Lose conditions go first, so when the last enemy and a lose condition fall in the same frame
    // the mission is lost.
    for (const LoseEntry& entry : _loseConditions) {
        if (entry.component.Get() && entry.condition->IsSatisfied()) {
            EndLevel(false);
            return;
        }
    }
    for (const auto& ref : _winConditions) {
        const ILevelWinCondition* win = ref.Get();
        if (win && win->IsSatisfied()) {
            EndLevel(true);
            return;
        }
    }
}

// The first satisfied condition with a message that is not blank gives the text; satisfied ones
// with blank messages are passed over. A blank default title ends in "DEFEAT".
std::string LevelManager::DefeatReason() const {
    for (const LoseEntry& entry : _loseConditions) {
        if (!entry.component.Get() || !entry.condition->IsSatisfied()) continue;
        const std::string_view message = Trim(entry.condition->DefeatUiMessage());
        if (!message.empty()) return std::string(message);
    }
    const std::string_view fallback = Trim(defaultDefeatTitle);
    return fallback.empty() ? std::string("DEFEAT") : std::string(fallback);
}

// Prefers the condition's own count, since _enemiesKilled takes that value over only later in
// EndLevel and otherwise holds the kills reported through NotifyEnemyKilled.
int LevelManager::KilledForAnalytics() const {
    if (const AllEnemiesDeadWinCondition* all = _allEnemiesCondition.Get())
        return all->TotalCount() - all->AliveCount();
    return _enemiesKilled;
}

float LevelManager::AmmoPercent() {
    const PlayerContext* context = PlayerContext::Instance();
    const AmmoInventory* inventory = context ? context->AmmoInventory() : nullptr;
    // A value of -1 tells analytics that there was no player context or inventory to read.
    return inventory ? inventory->GetTotalAmmoPercent() : -1.f;
}

void LevelManager::EndLevel(bool isWin) {
    const int id = MissionId();
    GameAnalytics::LogMissionExit(id);
    std::string reason;
    if (isWin) {
        const int stars = ComputeStars();
        const float pool = GetAllyHpPoolPercentRemaining();
        GameAnalytics::LogMissionCompleted(id, stars, AmmoPercent(), pool, 0);
    } else {
        reason = DefeatReason();
        const float pool = GetAllyHpPoolPercentRemaining();
        GameAnalytics::LogMissionExit(id, reason, KilledForAnalytics(), AmmoPercent(), pool);
    }
    // From now on Update returns at once and OnExitLevelAnalyticLog stays silent.
    _resultHandled = true;
    // From here the results screen is the only way out; a pause over it would log a second end.
    if (InGamePauseMenu* pause = engine::FindFirst<InGamePauseMenu>(true)) pause->LockForResult();

    if (InGameMainUI* ui = inGameMainUI.Get()) {
        if (ResultsUI* results = ui->Results()) results->PlayOutcomeMusic(isWin);
        ui->DisableInGameHud(1.f);
    }
    // The totals must be taken over before the result is built, as it copies both numbers.
    if (const AllEnemiesDeadWinCondition* all = _allEnemiesCondition.Get()) {
        _enemiesTotal = all->TotalCount();
        _enemiesKilled = all->TotalCount() - all->AliveCount();
    }

    LevelResult result;
    if (isWin) {
        const int stars = ComputeStars();
        RecordWin(stars);
        result = LevelResult::CreateWin(levelIndex, _enemiesKilled, _enemiesTotal, stars);
    } else {
        result = LevelResult::CreateLose(levelIndex, _enemiesKilled, _enemiesTotal, std::move(reason));
    }
    StartRoutine(ShowResultAfterDelay(std::move(result)));
}

void LevelManager::RecordWin(int stars) {
    // A scene named "Level_00" or "Level_-3" is no mission: a win under its number would be stored under a
    // key no mission reads.
    if (levelIndex <= 0) {
        engine::LogError("LevelManager: mission number " + std::to_string(levelIndex) +
                         " is not a mission; the win is not recorded");
        return;
    }
    IProgressSave& save = ProgressSave();
    // Must be read before the win is stored, because afterwards the best stars would no longer
    // show whether this was the first.
    const bool firstWin = save.GetLevelBestStars(levelIndex) == 0;
    const bool stored = levelsConfig ? save.RecordLevelWin(levelIndex, stars, levelsConfig.get())
                                     : save.RecordLevelWin(levelIndex, stars);
    if (!stored) {
        engine::LogError("LevelManager: the win of mission " + std::to_string(levelIndex) +
                         " could not be stored");
        return;
    }
    // Only a stored first win is one: a lost write would report the first completion again next time.
    if (firstWin) GameAnalytics::LogMissionFirstComplete(MissionId());
    engine::Log("LevelManager: win of mission " + std::to_string(levelIndex) + " recorded with " +
                std::to_string(stars) + " stars");
}

// The result is taken by value so that it lives in the routine; a reference to EndLevel's local
// would dangle once the wait begins.
engine::Routine LevelManager::ShowResultAfterDelay(LevelResult result) {
    co_await engine::Seconds(resultShowDelaySeconds);
    MetaEvents::Publish(LevelFinishedEvent(result));
    OnLevelFinished.Invoke(result);
    // The UI is resolved after the wait, since it may have been destroyed meanwhile.
    if (InGameMainUI* ui = inGameMainUI.Get()) ui->OnLevelFinished(result);
}

void LevelManager::OnExitLevelAnalyticLog() {
    if (_resultHandled) return;  // the mission's end is logged already: one end per mission
    const int id = MissionId();
    GameAnalytics::LogMissionExit(id);
    const float pool = GetAllyHpPoolPercentRemaining();
    GameAnalytics::LogMissionExit(id, std::string("ManualExit"), KilledForAnalytics(), AmmoPercent(), pool);
}

}  // namespace game
