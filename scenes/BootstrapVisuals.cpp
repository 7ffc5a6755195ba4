#include "scenes/BootstrapVisuals.h"

#include "engine/scene/GameObject.h"
#include "game/frame/BootstrapLogo.h"

namespace scenes {

game::BootstrapLogo* BuildLogo() {
    engine::GameObject& logo = engine::GameObject::Create("Logo");
    auto& fade = logo.AddComponent<game::BootstrapLogo>();
    fade._fadeWait = 0.6f;
    fade._fadeTime = 0.8f;
    return &fade;
}

engine::GameObject* BuildAdsFader() {
    engine::GameObject& fader = engine::GameObject::Create("AdsFader");
    return &fader;
}

}  // namespace scenes
