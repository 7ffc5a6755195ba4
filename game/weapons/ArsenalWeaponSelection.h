#pragma once
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace game {

class IProgressSave;
class LevelsConfig;
class WeaponConfigBase;

// The player's weapon loadout: the weapon in each drum slot (the arsenal uses slot = weapon type), the set
// of distinct weapons that follows, and the filter that restricts missions to that set. Static; it lives
// for the process, so a mission sees the loadout the menu left.
class ArsenalWeaponSelection {
public:
    using WeaponRef = std::shared_ptr<const WeaponConfigBase>;
    static constexpr int MaxDrumSlots = 16;

    static WeaponRef GetWeaponInDrumSlot(int slotIndex);
    // Does not write the save; the arsenal does that itself.
    static void SetDrumSlot(int slotIndex, WeaponRef weaponInCenter);
    static const std::vector<WeaponRef>& Selected() { return _selectedSet; }
    static bool IsAllowed(const WeaponConfigBase* weapon);
    static bool IsSelected(const WeaponConfigBase* weapon);
    static bool LoadoutFilterActive() { return _loadoutFilterActive; }
    static void ClearLoadoutFilter();

    // Several changes inside a batch give one notification when the outermost batch ends.
    static void BeginChangeBatch();
    static void EndChangeBatch();

    // Rebuilds the slots from the saved asset names; locked or unknown names become empty slots, and when
    // nothing usable was saved the weapons that need no stars fill the slots from 0 (not saved).
    static void ApplyPersistedDrumWeaponsFromProgress(IProgressSave* save,
                                                      const std::vector<WeaponRef>& resolveNamesAgainstThese,
                                                      const LevelsConfig* levelsConfigForUnlock);
    static WeaponRef FindWeaponByAssetName(const std::vector<WeaponRef>& candidates,
                                           std::string_view assetName);
    static void ApplyStartingWeaponsDefault(const std::vector<WeaponRef>& candidates);

    // Raised when the selected set changes (or the filter switches on).
    static inline engine::Event<> SelectedChanged;

    // Empty model, filter off, no batch; subscribers stay.
    static void Reset();

private:
    static void Rebuild();
    static void RaiseChanged();
    static bool Contains(const std::vector<WeaponRef>& set, const WeaponConfigBase* weapon);

    static inline std::vector<WeaponRef> _selectedSet;
    static inline std::vector<WeaponRef> _compareScratch;
    static inline std::array<WeaponRef, MaxDrumSlots> _drumSlots;
    static inline bool _loadoutFilterActive = false;
    static inline int _batchDepth = 0;
    static inline bool _batchDirty = false;
};

}  // namespace game
