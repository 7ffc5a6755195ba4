#include "game/menus/MenuBackKey.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menus/Arsenal.h"

namespace game {

void MenuBackKey::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
}

bool MenuBackKey::Back() {
    // Popups come later in the hierarchy than what they cover: the last one that can be closed is on top. One
    // that is fading in or out has its buttons off and is passed over.
    engine::Button* close = nullptr;
    for (BackKeyTarget* target : gameObject().GetComponentsInChildren<BackKeyTarget>()) {
        engine::Button* button = target->button.Get();
        if (button && button->gameObject().activeInHierarchy() && button->IsInteractable() &&
            engine::CanvasGroup::EffectiveFor(target->transform()).alpha > 0.f)
            close = button;
    }
    if (close) {
        close->Click();
        return true;
    }
    if (touchesHeld && touchesHeld()) return false;
    ArsenalMenuController* menu = arsenal.Get();
    if (menu && menu->browseRoot && menu->browseRoot->activeInHierarchy() && menu->backButton &&
        menu->backButton->IsInteractable()) {
        menu->backButton->Click();
        return true;
    }
    return false;
}

}  // namespace game
