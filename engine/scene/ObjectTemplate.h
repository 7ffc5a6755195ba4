#pragma once
#include <functional>
#include <string>

#include "engine/math/MathTypes.h"

namespace engine {

class GameObject;
class Transform;

// A recipe for an object tree: a name and a builder that adds the root's components and children. Spawning
// runs the builder on a fresh root, so every copy is built the way the first one was, whatever its
// components are, and Refs the builder takes point into that copy's own tree.
class ObjectTemplate {
public:
    using Builder = std::function<void(GameObject& root)>;

    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder build) : _name(std::move(name)), _build(std::move(build)) {}

    const std::string& name() const { return _name; }
    bool IsValid() const { return static_cast<bool>(_build); }

private:
    friend GameObject& Spawn(const ObjectTemplate&, Transform*);

    std::string _name;
    Builder _build;
};

// Builds a copy of the template under `parent` (or at the scene's root), with the pose the builder gave it
// (local to `parent`). Its components wake and enable together, in priority order, once the builder is done,
// when the root is active (the builder may leave it inactive).
GameObject& Spawn(const ObjectTemplate& tpl, Transform* parent = nullptr);
// As above, then placed at a world position and rotation before anything wakes.
GameObject& Spawn(const ObjectTemplate& tpl, const Vec3& position, const Quat& rotation,
                  Transform* parent = nullptr);

}  // namespace engine
