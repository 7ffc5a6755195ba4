#include "game/battle/ObjectTemplate.h"

#include "engine/scene/GameObject.h"

namespace game {

engine::GameObject* SpawnTemplate(const ObjectTemplate& objectTemplate, const engine::Vec3& position,
                                  const engine::Quat& rotation, engine::Transform* parent) {
    if (!objectTemplate) return nullptr;
    engine::GameObject& root = engine::GameObject::Create("Spawned", parent);
    // Built inactive so that every component wakes with its authored values, in priority order.
    root.SetActive(false);
    root.transform().SetPositionAndRotation(position, rotation);
    objectTemplate(root);
    root.SetActive(true);
    return &root;
}

}  // namespace game
