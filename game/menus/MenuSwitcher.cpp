/*
 * Switches the main menu between its tab panels and starts scene loads from it. OnEnable ties the
 * tabs' open buttons to ShowMenu, where the current index, the panels and the tab graphics change
 * together before ActiveMenuChanged is told. Start can open the tab that belongs to
 * defaultOpenButton and hand that button the input selection. MainMenuController works apart from
 * the tabs: it adds the backdrop scene beside the menu, or replaces the loaded scenes with a
 * level.
 */
#include "game/menus/MenuSwitcher.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/progress/GameScenes.h"
#include "game/time/TimeScaleOwner.h"
#include "game/ui/IUiFadeTarget.h"
#include "game/ui/SpriteSwitcher.h"

namespace game {

// OnEnable and ShowDefaultMenu both look buttons up here, so a tab without its own openButton
// still works when its graphic's object carries a Button.
engine::Button* MenuSwitcher::ResolveOpenButton(int index) const {
    if (index < 0 || index >= TabCount()) return nullptr;
    const MenuTab& tab = tabs[static_cast<std::size_t>(index)];
    if (engine::Button* own = tab.openButton.Get()) return own;
    if (SpriteSwitcher* sprite = tab.tabSpriteSwitcher.Get()) return sprite->GetComponent<engine::Button>();
    return nullptr;
}

SpriteSwitcher* MenuSwitcher::GetSpriteSwitcher(int index) const {
    if (index < 0 || index >= TabCount()) return nullptr;
    return tabs[static_cast<std::size_t>(index)].tabSpriteSwitcher.Get();
}

engine::GameObject* MenuSwitcher::GetPanel(int index) const {
    if (index < 0 || index >= TabCount()) return nullptr;
    return tabs[static_cast<std::size_t>(index)].panel.Get();
}

void MenuSwitcher::ShowMenu(int index) {
    if (tabs.empty()) return;
    // With five tabs the range is 0 to 4: index 5 only logs the warning, and the open tab stays as
    // it is.
    if (index < 0 || index >= TabCount()) {
        engine::LogWarning("MenuSwitcher: індекс " + std::to_string(index) + " поза діапазоном [0, " +
                           std::to_string(TabCount() - 1) + "].");
        return;
    }
    // Showing the current tab again keeps _previousIndex, though the panels, graphics and event
    // below still run. Starting from -1, showing 2 and then 0 leaves current 0 and previous 2.
    if (index != _currentIndex) {
        _previousIndex = _currentIndex;
        _currentIndex = index;
    }
    const float duration = animateTransitions && _firstShowDone ? transitionDuration : 0.f;
    // Hide the others before showing this one, so a panel never covers the one that replaces it.
    for (int i = 0; i < TabCount(); ++i)
        if (engine::GameObject* panel = GetPanel(i); panel && i != index)
            SetPanelActive(*panel, false, duration);
    if (engine::GameObject* panel = GetPanel(index)) SetPanelActive(*panel, true, duration);
    for (int i = 0; i < TabCount(); ++i)
        if (SpriteSwitcher* sprite = GetSpriteSwitcher(i)) sprite->SetOn(i == index);
    _firstShowDone = true;
    ActiveMenuChanged.Invoke(index);
}

void MenuSwitcher::SetPanelActive(engine::GameObject& panel, bool active, float duration) {
    // Null stands both for a panel without a fade target and for animation switched off; either
    // way the object is toggled at once.
    IUiFadeTarget* target = animateTransitions ? panel.GetComponent<IUiFadeTarget>() : nullptr;
    if (!target) {
        panel.SetActive(active);
        return;
    }
    if (active) {
        target->EnableUI(duration);
    } else {
        target->DisableUI(duration);
    }
}

void MenuSwitcher::ShowDefaultMenu() {
    engine::Button* wanted = defaultOpenButton.Get();
    if (!wanted) return;
    for (int i = 0; i < TabCount(); ++i) {
        // Tabs are matched by button identity; when none resolves to this button, no panel
        // changes.
        if (ResolveOpenButton(i) == wanted) {
            ShowMenu(i);
            return;
        }
    }
}

void MenuSwitcher::OnEnable() {
    if (!wireOpenButtonsOnEnable) return;
    _wiredButtons.assign(tabs.size(), nullptr);
    _wiredClickActions.assign(tabs.size(), {});
    for (int i = 0; i < TabCount(); ++i) {
        engine::Button* button = ResolveOpenButton(i);
        if (!button) continue;
        // The listener is kept, so the one added here is the one removed on disable.
        const auto at = static_cast<std::size_t>(i);
        _wiredClickActions[at] = engine::Delegate<void()>::BoundTo(this, [this, i] { ShowMenu(i); });
        button->onClick += _wiredClickActions[at];
        _wiredButtons[at] = button;
    }
}

void MenuSwitcher::OnDisable() {
    for (std::size_t i = 0; i < _wiredButtons.size() && i < _wiredClickActions.size(); ++i) {
        // A button destroyed in the meantime resolves to null and is skipped, but its slot is
        // cleared all the same.
        if (engine::Button* button = _wiredButtons[i].Get()) button->onClick -= _wiredClickActions[i];
        _wiredButtons[i] = nullptr;
        _wiredClickActions[i] = {};
    }
}

void MenuSwitcher::Start() {
    if (!applyDefaultSelectionOnStart || !defaultOpenButton) return;
    if (openMatchingMenuOnStart) ShowDefaultMenu();
    // A keyboard or gamepad user starts on the default tab's button.
    engine::Button* button = defaultOpenButton.Get();
    if (button->gameObject().activeInHierarchy() && button->interactable)
        engine::EventSystem::SetSelectedGameObject(&button->gameObject());
}

void MainMenuController::Start() {
    const std::string visual(GameScenes::MainMenuVisualSceneName);
    // An additive load would add a second copy of a scene that is already there.
    if (!engine::SceneManager::IsLoaded(visual) && engine::SceneManager::IsRegistered(visual))
        (void)engine::SceneManager::LoadSceneAsync(visual, engine::LoadSceneMode::Additive);
}

void MainMenuController::LoadLevel(int levelIndex) {
    if (levelIndex <= 0) return;
    // Done before the load, so a changed time scale is not carried into the level.
    TimeScaleOwner::ResetToNormal();
    (void)engine::SceneManager::LoadSceneAsync(GameScenes::GetLevelSceneName(levelIndex),
                                               engine::LoadSceneMode::Single);
}

}  // namespace game
