#include "game/battle/PlayerContext.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/WeaponSystem.h"
#include "game/events/CombatEvents.h"
#include "game/progress/LevelBuffs.h"
#include "game/time/TimeScaleOwner.h"

namespace game {

void PlayerContext::Awake() {
    if (PlayerContext* other = _instance.Get(); other && other != this) return;  // the first one stays
    CombatEvents::ClearAllSubscribers();
    LevelBuffs::CaptureForLevel(buffCatalog.get());
    // A mission left from the pause menu or during a slow motion must not carry either into this one.
    TimeScaleOwner::ResetToNormal();
    _instance = this;
    if (!weaponSystem.Get()) weaponSystem = GetComponent<game::WeaponSystem>();
    if (!ammoInventory.Get()) ammoInventory = GetComponent<game::AmmoInventory>();
    if (!playerCamera.Get()) {
        for (engine::render::Camera* camera : GetComponentsInChildren<engine::render::Camera>(false)) {
            if (camera->enabled()) {
                playerCamera = camera;
                break;
            }
        }
    }
    if (!playerCamera.Get()) playerCamera = engine::render::Camera::main();
}

void PlayerContext::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

}  // namespace game
