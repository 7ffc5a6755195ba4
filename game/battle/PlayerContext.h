#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::render {
class Camera;
}

namespace game {

class AmmoInventory;
class BuffCatalog;
class WeaponSystem;

// The mission's player: clears the battle bus and captures the active buffs before anything else of the
// mission wakes, and hands out the camera, the weapon system and the ammunition.
class PlayerContext final : public engine::Component {
public:
    static constexpr int kExecutionPriority = -1000;

    engine::Ref<game::WeaponSystem> weaponSystem;
    engine::Ref<game::AmmoInventory> ammoInventory;
    engine::Ref<engine::render::Camera> playerCamera;
    std::shared_ptr<const BuffCatalog> buffCatalog;

    static PlayerContext* Instance() { return _instance.Get(); }
    game::WeaponSystem* WeaponSystem() const { return weaponSystem.Get(); }
    game::AmmoInventory* AmmoInventory() const { return ammoInventory.Get(); }
    engine::render::Camera* PlayerCamera() const { return playerCamera.Get(); }

    static void ResetStatics() { _instance.Reset(); }

private:
    void Awake() override;
    void OnDestroy() override;

    static inline engine::Ref<PlayerContext> _instance;
};

}  // namespace game
