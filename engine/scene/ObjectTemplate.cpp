#include "engine/scene/ObjectTemplate.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace engine {
namespace {

// Wakes what was attached while alive, in priority order.
struct SpawnBatch {
    SpawnBatch() { Lifecycle::BeginBatch(); }
    ~SpawnBatch() { Lifecycle::EndBatch(); }
    SpawnBatch(const SpawnBatch&) = delete;
    SpawnBatch& operator=(const SpawnBatch&) = delete;
};

}  // namespace

GameObject& Spawn(const ObjectTemplate& tpl, Transform* parent) {
    SpawnBatch batch;
    GameObject& root = GameObject::Create(tpl._name.empty() ? "GameObject" : tpl._name, parent);
    if (tpl._build) {
        tpl._build(root);
    } else {
        LogWarning("Spawn: the template '" + tpl._name + "' has no builder; an empty object was made");
    }
    return root;
}

GameObject& Spawn(const ObjectTemplate& tpl, const Vec3& position, const Quat& rotation, Transform* parent) {
    SpawnBatch batch;  // the inner batch's components join this one: nothing wakes before the pose is set
    GameObject& root = Spawn(tpl, parent);
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

}  // namespace engine
