#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
}

namespace game {

class ArsenalMenuController;

// On a popup's root: the button the back key presses to close it (its close or dismiss button), so the popup
// closes the way a tap would have closed it.
class BackKeyTarget final : public engine::Component {
public:
    engine::Ref<engine::Button> button;
};

// The phone's back key (Escape on the desktop) in the main menu, where the menus give it no meaning of their
// own: it closes the topmost popup under this object; with none, it leaves a weapon-card list for the type
// selection; at the menu's root it does nothing (leaving the game is the platform's, after asking).
class MenuBackKey final : public engine::Component {
public:
    engine::Ref<ArsenalMenuController> arsenal;
    // True while a tutorial stage holds every touch but one: the menu is not to be walked away from then.
    std::function<bool()> touchesHeld;

    // What one press does; false when it had nothing to do.
    bool Back();

private:
    void Update() override;
};

}  // namespace game
