/*
 * Keeps the tutorial's progress as one number in the preferences and answers the gates by
 * comparing it with fixed stages. Conversion at a restart replaces a stage by its checkpoint, so
 * the gates read the converted number afterwards.
 */
#include "game/progress/TutorialGlobal.h"

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace game {

int TutorialGlobal::GetTempTutorialStage() { return engine::PlayerPrefs::GetInt(tutorStageKey, 0); }

void TutorialGlobal::SetTempTutorialStage(int stage) {
    engine::PlayerPrefs::SetInt(tutorStageKey, stage);
    engine::PlayerPrefs::Save();
}

// A checkpoint may lie ahead of the stored stage as well as behind it: 12 becomes 14 and 20
// becomes 21, but 19 goes back to 14 and 3 to 0. Each checkpoint maps to itself, so converting
// again changes nothing.
int TutorialGlobal::CheckpointOf(int stored) {
    if (stored <= 3) return 0;
    if (stored == 4) return 4;
    if (stored <= 8) return 6;
    if (stored <= 11) return 9;
    if (stored <= 19) return 14;
    if (stored <= 21) return 21;
    if (stored <= 23) return 23;
    return stored;
}

int TutorialGlobal::ConverteTutorialStage() {
    const int checkpoint = CheckpointOf(GetTempTutorialStage());
    if (engine::PlayerPrefs::HoldsUnreadable(tutorStageKey)) {
        // What the value meant is unknown (a finished player's, perhaps): it is left as it is, not reset.
        engine::LogWarning("TutorialGlobal: the stored tutorial stage cannot be read; it is left unchanged");
        return checkpoint;
    }
    SetTempTutorialStage(checkpoint);
    return checkpoint;
}

// Not a plain read: it performs the conversion and so may change the stored stage.
int TutorialGlobal::GetConvertedTutorialStage() { return ConverteTutorialStage(); }

bool TutorialGlobal::CanShopWeaponPopUps() { return GetTempTutorialStage() > 11; }
bool TutorialGlobal::CanShowBuffsPopUps() { return GetTempTutorialStage() >= 20; }
bool TutorialGlobal::TutorialIsCompleted() { return GetTempTutorialStage() > 23; }
bool TutorialGlobal::RocketSlotLessonIsAhead() { return GetTempTutorialStage() < 19; }
bool TutorialGlobal::BuffLessonIsBehind() { return GetTempTutorialStage() > 10; }
bool TutorialGlobal::CanShowRateUsPopUps() {
    const int stage = GetTempTutorialStage();
    return stage == 22 || stage == 23;
}

}  // namespace game
