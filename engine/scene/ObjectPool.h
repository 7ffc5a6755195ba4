#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectTemplate.h"

namespace engine {

class GameObject;
class Transform;

// Objects of one template, reused: Acquire hands out a parked one (or spawns one), Release deactivates it and
// parks it under the pool's inactive root. OnEnable and OnDisable are where pooled components reset.
// The parked objects live in the scene that was creating objects when the pool was made and go with it;
// objects destroyed while out of the pool are forgotten.
class ObjectPool {
public:
    explicit ObjectPool(ObjectTemplate tpl, int prewarm = 0);
    ~ObjectPool();  // destroys the parked objects; those out of the pool stay where they are
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Active at this world pose, under `parent` (or at its scene's root); OnEnable runs after the pose is
    // set.
    GameObject& Acquire(const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
    // Parks an object this pool handed out; anything else is a logged misuse and is left alone.
    void Release(GameObject& object);
    // For an object that ends itself (an effect, a projectile): back to the live pool that made it, else
    // destroyed.
    static void ReleaseOrDestroy(GameObject& object);
    // Spawns parked objects until `count` are waiting; `prepare` sees each new one, still inactive.
    void Prewarm(int count, const std::function<void(GameObject&)>& prepare = {});

    const ObjectTemplate& Template() const { return _template; }
    int ParkedCount() const;
    // One of the parked objects, to read what the template made; null when none waits.
    GameObject* PeekParked() const;
    int OutCount() const;  // handed out, not released, still alive
    bool Owns(const GameObject& object) const;

private:
    struct Member {
        Ref<GameObject> object;
        bool parked = false;
    };

    Transform& ParkingRoot();
    GameObject& Park(GameObject& object);
    void ForgetDead();
    void Adopt(GameObject& made);

    ObjectTemplate _template;
    Ref<GameObject> _root;
    std::vector<Ref<GameObject>> _parked;
    std::unordered_map<std::uint64_t, Member> _members;  // by instance id, never reused
    std::size_t _pruneAt = 64;
};

}  // namespace engine
