#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class AimCanvasLogicUI;
class AimCanvasUI;
class BuffConfig;
class ILevelWinCondition;
class TutorialEnemiesDeadCompleteCondition;
class UITutorialService;

// What a stage waits for. Initialised each time a stage uses it, then polled once per frame.
class TutorialCondition {
public:
    virtual ~TutorialCondition() = default;
    UITutorialService* Context = nullptr;
    void Initialize(UITutorialService* ctx) {
        Context = ctx;
        OnInitialize();
    }
    virtual void OnInitialize() {}
    virtual bool Check() = 0;
    // False once nothing left in the scene could make Check true (its button or list is gone): the runner
    // then moves on rather than hold the player on a stage for ever.
    virtual bool CanStillHold() const { return true; }
    virtual std::string Describe() const = 0;
    // Called at the moment the condition comes true, for conditions raised by an event (a click that may
    // load another scene before the next frame's poll).
    std::function<void()> onSatisfied;
};

// A stage's main event when it is neither a highlight nor a message.
class TutorialCustomEventBase {
public:
    virtual ~TutorialCustomEventBase() = default;
    UITutorialService* Context = nullptr;
    void Initialize(UITutorialService* ctx) {
        Context = ctx;
        OnInitialize();
    }
    virtual void OnInitialize() {}
    virtual void Active() = 0;
};

// Runs when its stage starts, before the stage's delay; every time the stage starts.
class TutorialSideEventBase {
public:
    virtual ~TutorialSideEventBase() = default;
    UITutorialService* Context = nullptr;
    void Initialize(UITutorialService* ctx) { Context = ctx; }
    virtual void Execute() = 0;
};

class ActiveBuffSideEvent final : public TutorialSideEventBase {
public:
    std::shared_ptr<const BuffConfig> buffConfig;
    void Execute() override;
};

// Ends the buff at once by storing now as its expiry; announces nothing, as the buff menu would.
class DeActiveBuffSideEvent final : public TutorialSideEventBase {
public:
    std::shared_ptr<const BuffConfig> buffConfig;
    void Execute() override;
};

// Supplies the element to highlight when it exists only at run time (spawned cards and buttons).
class RectTargetGiverBase {
public:
    virtual ~RectTargetGiverBase() = default;
    UITutorialService* Context = nullptr;
    virtual engine::RectTransform* GetTargetRect() = 0;
};

// Raises OnButtonClicked when the button on its object is clicked; conditions find it by id.
class ButtonTracker final : public engine::Component {
public:
    int buttonId = 0;
    int ButtonId() const { return buttonId; }
    engine::Event<> OnButtonClicked;

private:
    void Awake() override;
    void OnDestroy() override;
    void Clicked();
    engine::Ref<engine::Button> _button;
};

class TutorialConditionButtonClicked final : public TutorialCondition {
public:
    int buttonId = 0;
    void OnInitialize() override;
    bool Check() override { return _flag && *_flag; }
    bool CanStillHold() const override;
    std::string Describe() const override { return "button " + std::to_string(buttonId) + " clicked"; }

private:
    std::shared_ptr<bool> _flag;  // shared with the handlers, which may outlive an initialisation
};

class TutorialConditionCompleteConditionIsSatisfied final : public TutorialCondition {
public:
    int _index = 0;
    void OnInitialize() override;
    bool Check() override;
    bool CanStillHold() const override;
    std::string Describe() const override { return "enemy group " + std::to_string(_index) + " down"; }

private:
    engine::Ref<ILevelWinCondition> _completeCondition;
};

class TutorialConditionHasActiveEnemy final : public TutorialCondition {
public:
    int _index = 0;
    void OnInitialize() override;
    bool Check() override;
    std::string Describe() const override { return "enemy group " + std::to_string(_index) + " active"; }

private:
    engine::Ref<TutorialEnemiesDeadCompleteCondition> _completeCondition;
};

// True while a living enemy sits within the radius (screen pixels) of the crosshair.
class TutorialConditionHasAnyEnemiesOnCross final : public TutorialCondition {
public:
    int _radius = 60;
    void OnInitialize() override;
    bool Check() override;
    bool CanStillHold() const override;
    std::string Describe() const override {
        return "an enemy within " + std::to_string(_radius) + " px of the aim";
    }

private:
    engine::Ref<AimCanvasUI> _aimCanvasUI;
};

// An enemy edge arrow is visible (or, with isDenial, none is: every enemy is in view).
class TutorialConditionHasEnyActiveEnemyArrow final : public TutorialCondition {
public:
    bool isDenial = false;
    void OnInitialize() override;
    bool Check() override;
    bool CanStillHold() const override;
    std::string Describe() const override {
        return isDenial ? "no enemy arrow visible" : "an enemy arrow visible";
    }

private:
    engine::Ref<AimCanvasLogicUI> _aimCanvasLogicUI;
};

class TutorialConditionHasEnyEnemyArrow final : public TutorialCondition {
public:
    void OnInitialize() override;
    bool Check() override;
    bool CanStillHold() const override;
    std::string Describe() const override { return "an enemy arrow exists"; }

private:
    engine::Ref<AimCanvasLogicUI> _aimCanvasLogicUI;
};

class TutorialConditionHasEnyDragInput final : public TutorialCondition {
public:
    bool Check() override;
    std::string Describe() const override { return "a drag on the view"; }
};

class TutorialConditionMenuIsOpened final : public TutorialCondition {
public:
    int _menuIndex = 0;
    bool Check() override;
    std::string Describe() const override { return "menu " + std::to_string(_menuIndex) + " open"; }
};

class TutorialConditionSelectedSomeLevel final : public TutorialCondition {
public:
    int _level = 1;
    bool Check() override;
    std::string Describe() const override { return "mission " + std::to_string(_level) + " selected"; }
};

// Holds a stage that needs a mission until the mission is open (its stars may still be missing, after a
// mission left or lost); meanwhile the menu stays free and the hint says what opens it.
class TutorialConditionMissionIsOpen final : public TutorialCondition {
public:
    int _level = 1;
    std::string _lockedHint;
    void OnInitialize() override { _hinted = false; }
    bool Check() override;
    std::string Describe() const override { return "mission " + std::to_string(_level) + " open"; }

private:
    bool _hinted = false;
};

class TutorialConditionStop final : public TutorialCondition {
public:
    bool Check() override { return false; }
    std::string Describe() const override { return "never"; }
};

class TutorialConditionHasStars final : public TutorialCondition {
public:
    int _starsNeed = 0;
    void OnInitialize() override;
    bool Check() override { return _hasStars; }
    std::string Describe() const override { return std::to_string(_starsNeed) + " stars"; }

private:
    bool _hasStars = false;
};

// A gate fixed at initialisation: the weapon is unlocked by the stars earned so far.
class TutorialConditionWeaponIsOpened final : public TutorialCondition {
public:
    std::string _weapon;  // asset name
    void OnInitialize() override;
    bool Check() override { return _isOpened; }
    bool CanStillHold() const override { return _found; }
    std::string Describe() const override { return _weapon + " unlocked"; }

private:
    bool _isOpened = false;
    bool _found = false;
};

class TutorialConditionWeaponIsSelected final : public TutorialCondition {
public:
    std::string _weapon;  // asset name
    bool Check() override;
    std::string Describe() const override { return _weapon + " selected in the arsenal"; }
};

class TutorialConditionWeaponSlotIsEquipt final : public TutorialCondition {
public:
    int _arsenalDrumSlotIndex = 0;
    void OnInitialize() override;
    bool Check() override { return m_IsEquipt; }
    std::string Describe() const override {
        return "drum slot " + std::to_string(_arsenalDrumSlotIndex) + " holds a weapon";
    }

private:
    bool m_IsEquipt = false;
};

class TutorialEventRateUs final : public TutorialCustomEventBase {
public:
    void Active() override;
};

class TutorialEventShopInfo final : public TutorialCustomEventBase {
public:
    void Active() override {}
};

// An element by its object's name, the first active one in the loaded scenes.
class NamedTargetGiver final : public RectTargetGiverBase {
public:
    std::string objectName;
    engine::RectTransform* GetTargetRect() override;
    static engine::RectTransform* FindRect(const std::string& name);
};

class MissionSelectorTargetGiver final : public RectTargetGiverBase {
public:
    int _levelindex = 1;
    engine::RectTransform* GetTargetRect() override;
};

class ArsenalSelectorTargetGiver final : public RectTargetGiverBase {
public:
    std::string _weapon;
    engine::RectTransform* GetTargetRect() override;
};

// The new-weapon popup's open-arsenal button while the mission console has that popup; else the named
// fallback element.
class ArsenallButtonTargetGiver final : public RectTargetGiverBase {
public:
    std::string _defaultValue;  // object name
    engine::RectTransform* GetTargetRect() override;
};

}  // namespace game
