#pragma once
#include <functional>

#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// An object template: a function that builds the template's components and children under a fresh root.
// Content and scene builders provide these in place of cloning an authored object.
using ObjectTemplate = std::function<void(engine::GameObject& root)>;

// Creates a root at the pose (under `parent` when given, in world space) and builds the template into it.
// Null for an empty template.
engine::GameObject* SpawnTemplate(const ObjectTemplate& objectTemplate, const engine::Vec3& position,
                                  const engine::Quat& rotation, engine::Transform* parent = nullptr);

}  // namespace game
