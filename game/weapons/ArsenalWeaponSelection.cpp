/*
 * Keeps the weapons in the drum slots and derives from them the set that the loadout filter
 * allows. SetDrumSlot writes a slot, Rebuild recomputes the set, and RaiseChanged announces a
 * difference or, inside a batch, notes it for the end. Loading from progress runs in such a batch,
 * so clearing, filling the slots and falling back to starting weapons raise at most one event.
 */
#include "game/weapons/ArsenalWeaponSelection.h"

#include "game/progress/IProgressSave.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

// Compares by object identity, so two configs with the same asset name are different weapons here.
bool ArsenalWeaponSelection::Contains(const std::vector<WeaponRef>& set, const WeaponConfigBase* weapon) {
    for (const WeaponRef& w : set) {
        if (w.get() == weapon) return true;
    }
    return false;
}

ArsenalWeaponSelection::WeaponRef ArsenalWeaponSelection::GetWeaponInDrumSlot(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= MaxDrumSlots) return nullptr;
    return _drumSlots[static_cast<std::size_t>(slotIndex)];
}

void ArsenalWeaponSelection::SetDrumSlot(int slotIndex, WeaponRef weaponInCenter) {
    if (slotIndex < 0 || slotIndex >= MaxDrumSlots) return;
    WeaponRef& slot = _drumSlots[static_cast<std::size_t>(slotIndex)];
    // An unchanged slot skips Rebuild, so putting null into an empty slot does not switch the
    // filter on.
    if (slot == weaponInCenter) return;
    slot = std::move(weaponInCenter);
    Rebuild();
}

void ArsenalWeaponSelection::Rebuild() {
    const bool filterWasOn = _loadoutFilterActive;
    // A slot change switches the filter on even when it empties the last slot; the set is then
    // empty and IsAllowed refuses every weapon.
    _loadoutFilterActive = true;
    _compareScratch.clear();
    for (const WeaponRef& w : _drumSlots) {
        if (w && !Contains(_compareScratch, w.get())) _compareScratch.push_back(w);
    }
    // Neither set is built with duplicates, so equal sizes and full containment mean equal sets.
    // Order does not count: swapping two slots raises no event.
    bool same = _compareScratch.size() == _selectedSet.size();
    for (std::size_t i = 0; same && i < _compareScratch.size(); ++i) {
        same = Contains(_selectedSet, _compareScratch[i].get());
    }
    if (!same) {
        _selectedSet = _compareScratch;
        RaiseChanged();
    } else if (!filterWasOn) {
        RaiseChanged();
    }
}

void ArsenalWeaponSelection::RaiseChanged() {
    if (_batchDepth > 0) {
        _batchDirty = true;
        return;
    }
    SelectedChanged.Invoke();
}

bool ArsenalWeaponSelection::IsAllowed(const WeaponConfigBase* weapon) {
    if (!weapon) return false;
    // With the filter off every non-null weapon is allowed, while IsSelected still requires it to
    // be in the set.
    return !_loadoutFilterActive || Contains(_selectedSet, weapon);
}

bool ArsenalWeaponSelection::IsSelected(const WeaponConfigBase* weapon) {
    return weapon && Contains(_selectedSet, weapon);
}

void ArsenalWeaponSelection::ClearLoadoutFilter() {
    const bool changed = _loadoutFilterActive || !_selectedSet.empty();
    _loadoutFilterActive = false;
    _selectedSet.clear();
    for (WeaponRef& slot : _drumSlots) slot.reset();
    if (changed) RaiseChanged();
}

void ArsenalWeaponSelection::BeginChangeBatch() { ++_batchDepth; }

void ArsenalWeaponSelection::EndChangeBatch() {
    // An end without a begin is ignored, so the depth never drops below zero. In nested batches
    // only the outermost end raises the event.
    if (_batchDepth == 0) return;
    --_batchDepth;
    if (_batchDepth == 0 && _batchDirty) {
        // Cleared before the event, so a handler that opens its own batch starts without a
        // leftover change.
        _batchDirty = false;
        SelectedChanged.Invoke();
    }
}

ArsenalWeaponSelection::WeaponRef ArsenalWeaponSelection::FindWeaponByAssetName(
    const std::vector<WeaponRef>& candidates, std::string_view assetName) {
    if (assetName.empty()) return nullptr;
    for (const WeaponRef& w : candidates) {
        if (w && w->AssetName() == assetName) return w;
    }
    return nullptr;
}

void ArsenalWeaponSelection::ApplyStartingWeaponsDefault(const std::vector<WeaponRef>& candidates) {
    int slot = 0;
    for (const WeaponRef& w : candidates) {
        if (slot >= MaxDrumSlots) break;
        // The slot number advances only on a match, so the starting weapons fill the drum from
        // slot 0 without gaps.
        if (w && w->starsRequiredToUnlock == 0) SetDrumSlot(slot++, w);
    }
}

void ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(IProgressSave* save,
                                                                   const std::vector<WeaponRef>& candidates,
                                                                   const LevelsConfig* levelsConfig) {
    if (!save) return;
    BeginChangeBatch();
    struct EndBatch {
        // The destructor ends the batch on every way out, an exception included, so the depth
        // cannot stay raised.
        ~EndBatch() { EndChangeBatch(); }
    } endBatch;

    ClearLoadoutFilter();
    bool anySaved = false;
    for (int slot = 0; slot < MaxDrumSlots && !anySaved; ++slot) {
        anySaved = !save->GetArsenalDrumWeaponAssetName(slot).empty();
    }
    if (anySaved) {
        for (int slot = 0; slot < MaxDrumSlots; ++slot) {
            WeaponRef weapon = FindWeaponByAssetName(candidates, save->GetArsenalDrumWeaponAssetName(slot));
            // A saved weapon that fails its star check is dropped, like one missing from the
            // candidates, and its slot stays empty.
            if (weapon && !weapon->IsUnlockedByStars(save, levelsConfig)) weapon.reset();
            SetDrumSlot(slot, std::move(weapon));
        }
    }
    // Covers both no saved names and saved names of which none was usable; all slots are empty
    // then, so the defaults overwrite nothing.
    if (_selectedSet.empty()) ApplyStartingWeaponsDefault(candidates);
}

void ArsenalWeaponSelection::Reset() {
    _selectedSet.clear();
    _compareScratch.clear();
    for (WeaponRef& slot : _drumSlots) slot.reset();
    _loadoutFilterActive = false;
    // With the depth at zero, an EndChangeBatch still to come from an open batch does nothing.
    _batchDepth = 0;
    _batchDirty = false;
    SelectedChanged.Clear();
}

}  // namespace game
