#pragma once
#include <string_view>

namespace game {

// The stored number of the next tutorial stage ("TutorialStageIndex" in the stored preferences), which the
// start-up, the menus and the tutorial read as gates. Read afresh every time; nothing is cached.
class TutorialGlobal {
public:
    static constexpr std::string_view tutorStageKey = "TutorialStageIndex";

    static int GetTempTutorialStage();
    // Stores the stage and saves the preferences at once; the only writer of the key.
    static void SetTempTutorialStage(int stage);
    // The checkpoint the tutorial resumes from after a restart; stored (and saved) on every call, except
    // when the stored value is not an integer: then it reads as 0 and is left in place.
    static int ConverteTutorialStage();
    static int GetConvertedTutorialStage();
    // The checkpoint of a stored stage, without touching the preferences.
    static int CheckpointOf(int storedStage);

    static bool CanShopWeaponPopUps();  // stage > 11
    static bool CanShowBuffsPopUps();   // stage >= 20
    static bool TutorialIsCompleted();  // stage > 23
    static bool CanShowRateUsPopUps();  // stage 22 or 23
    // stage < 19: the tutorial has yet to have the player fill the rocket slot, so the arsenal leaves it
    // empty.
    static bool RocketSlotLessonIsAhead();
    // stage > 10: the tutorial's buff lesson is over, so the buff menu picks its default card itself.
    static bool BuffLessonIsBehind();
};

}  // namespace game
