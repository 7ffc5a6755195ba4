#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class SpriteSwitcher;

// The main menu's tab bar: one panel shown at a time, each tab with its graphic and open button. The first
// show is instant; later ones hand transitionDuration to the panels' show/hide targets.
class MenuSwitcher final : public engine::Component {
public:
    struct MenuTab {
        engine::Ref<engine::GameObject> panel;
        engine::Ref<SpriteSwitcher> tabSpriteSwitcher;
        engine::Ref<engine::Button> openButton;
    };

    std::vector<MenuTab> tabs = std::vector<MenuTab>(5);
    bool wireOpenButtonsOnEnable = true;
    bool animateTransitions = true;
    float transitionDuration = 0.25f;
    engine::Ref<engine::Button> defaultOpenButton;
    bool applyDefaultSelectionOnStart = true;
    bool openMatchingMenuOnStart = true;

    engine::Event<int> ActiveMenuChanged;

    void ShowMenu(int index);
    void ShowDefaultMenu();
    void ShowMenu0() { ShowMenu(0); }
    void ShowMenu1() { ShowMenu(1); }
    void ShowMenu2() { ShowMenu(2); }
    void ShowMenu3() { ShowMenu(3); }
    void ShowMenu4() { ShowMenu(4); }
    void ShowMenu5() { ShowMenu(5); }

    int TabCount() const { return static_cast<int>(tabs.size()); }
    int CurrentIndex() const { return _currentIndex; }
    int PreviousIndex() const { return _previousIndex; }
    SpriteSwitcher* GetSpriteSwitcher(int index) const;
    engine::Button* GetOpenButton(int index) const { return ResolveOpenButton(index); }
    engine::GameObject* GetPanel(int index) const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    engine::Button* ResolveOpenButton(int index) const;
    void SetPanelActive(engine::GameObject& panel, bool active, float duration);

    int _currentIndex = -1;
    int _previousIndex = -1;
    std::vector<engine::Ref<engine::Button>> _wiredButtons;    // the buttons our listeners were added to
    std::vector<engine::Delegate<void()>> _wiredClickActions;  // one listener a tab, `ShowMenu(i)`
    bool _firstShowDone = false;
};

// Makes sure the backdrop scene is there when the menu is loaded on its own.
class MainMenuController final : public engine::Component {
public:
    // A direct launch, bound to nothing in code: no advertisement and no unlock test on this road.
    static void LoadLevel(int levelIndex);

private:
    void Start() override;
};

}  // namespace game
