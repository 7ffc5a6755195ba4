#pragma once

namespace game {

// Why a locked mission is locked: what it needs, what the player has, and how much is missing.
struct LockedLevelUnlockDetails {
    int LevelIndex = 0;
    bool IsCumulativeRequirement = false;
    int RequiredValue = 0;
    int PlayerValue = 0;
    int Missing = 0;
    int PreviousLevelIndex = 0;
};

}  // namespace game
