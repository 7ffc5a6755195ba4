#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/WorldMath.h"

namespace engine {
class AssetDatabase;
class AssetReader;
}  // namespace engine

namespace game {

class BuffConfig;
class LevelAmmoConfig;
class RectTargetGiverBase;
class TutorialCondition;
class TutorialCustomEventBase;
class TutorialSideEventBase;

// One scene's tutorial as authored: "tutorial/<scene name>.json". Its stages must number one unbroken run
// (the scene's share of the stored stage), so that no stored value can fall between two lists.
class TutorialStageList final : public engine::Asset {
public:
    static constexpr const char* Kind = "tutorial";
    // Bounds of the numbers a list holds: stage numbers, and the enemy numbers of its flow's groups.
    static constexpr int kMaxStageNumber = 9999;
    static constexpr int kMaxEnemyNumber = 255;

    enum class MainEventType { FocusElement = 0, Message = 1, CustomEvent = 2 };
    enum class UIGroupMode { Enable = 0, Disable = 1 };
    enum class FingerAnim { Tap = 0, Swipe = 1 };

    struct ConditionDef {
        std::string type;  // empty: none
        int number = 0;
        std::string name;
        std::unique_ptr<TutorialCondition> Make() const;
    };
    struct TargetDef {
        std::string object;  // by name
        std::string finder;  // "MissionButton", "WeaponCard" or "ArsenalButton": made at run time
        int number = 0;
        std::string name;
        std::unique_ptr<RectTargetGiverBase> Make() const;
    };
    struct SideEventDef {
        std::string type;  // "ActivateBuff" or "EndBuff"
        std::shared_ptr<const BuffConfig> buff;
        std::unique_ptr<TutorialSideEventBase> Make() const;
    };
    struct UIElementEntry {
        std::string target;
        UIGroupMode mode = UIGroupMode::Enable;
        float fadeDuration = 0.3f;
    };
    struct Phase {
        bool showMessage = false;
        std::string messageText;
        bool autohideMessage = false;
        float messageDuration = 3.f;
        std::vector<UIElementEntry> elements;
    };
    struct MainEvent {
        MainEventType type = MainEventType::FocusElement;
        TargetDef target;
        bool scaleAnimation = true;
        bool fade = true;
        bool blockRay = true;
        bool overlay = true;
        bool finger = false;
        float fingerScale = 1.f;
        FingerAnim fingerAnimationType = FingerAnim::Tap;
        engine::Vec2 fingerOffset{0.f};
        bool useClone = false;
        std::string messageText;
        bool autohideMessage = false;
        float messageDuration = 3.f;
        std::string customEvent;  // "RateUs", "ShopInfo"
        std::unique_ptr<TutorialCustomEventBase> MakeCustomEvent() const;
    };
    struct Stage {
        float delayToStart = 0.f;
        bool inputIsActiveBeforMainEvent = true;
        int stageIndex = 0;
        MainEvent mainEvent;
        ConditionDef showCondition;
        ConditionDef completeCondition;
        std::vector<SideEventDef> sideEvents;  // in order, when the stage starts
        Phase enterPhase, transitionPhase, exitPhase;
        std::string hintAt;  // where the hint box stands for this stage; empty: the list's
    };
    struct Tracker {
        std::string object;
        int buttonId = 0;
    };

    // The tutorial mission's flow over its layout's enemies (by their place in the layout's list).
    struct Flow {
        bool present = false;
        std::vector<std::vector<int>> parts;  // one enemy group per scripted part, in order
        std::vector<int> mainGroup;           // the main battle is won when these are down
        std::shared_ptr<const LevelAmmoConfig> mainAmmo;
        engine::Vec3 lookAt{0.f};
    };

    int firstStage = 0;
    int lastStage = 0;
    bool useConvertedStage = false;
    std::string hintAt = "top";
    std::vector<Stage> stages;
    std::vector<Tracker> trackers;
    Flow flow;  // ButtonTracker put on named buttons when the scene starts

    static std::shared_ptr<TutorialStageList> Parse(const engine::AssetReader& r);
};

// The longest hint the message box shows in full at phone size, in characters.
inline constexpr std::size_t kMaxHintCharacters = 90;

void RegisterTutorialContent(engine::AssetDatabase& database);

}  // namespace game
