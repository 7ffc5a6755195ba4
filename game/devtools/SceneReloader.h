#pragma once
#include "engine/scene/Component.h"

namespace game {

// Loads the active scene again, in place of every loaded scene, when R goes down.
class SceneReloader final : public engine::Component {
public:
    // Time runs again (a paused mission stops it); a scene that was not registered is not reloaded.
    static bool ReloadCurrentScene();

private:
    void Update() override;
};

}  // namespace game
