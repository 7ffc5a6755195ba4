/*
 * Puts an instance to rest by deactivating it before moving it under the given root, and wakes it
 * by activating it where it is.
 */
#include "game/battle/EffectParking.h"

#include "engine/scene/GameObject.h"

namespace game::effect_parking {

void Park(engine::GameObject& instance, engine::Transform& root) {
    instance.SetActive(false);
    if (instance.transform().parent() != &root) instance.transform().SetParent(&root, true);
}

void Unpark(engine::GameObject& instance) { instance.SetActive(true); }

}  // namespace game::effect_parking
