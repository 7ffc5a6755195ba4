/*
 * Recycles objects spawned from one template by switching them between parked and handed out. Each
 * spawned object is adopted first, which records it in the pool's own member map and in a
 * process-wide owner map. Park and Acquire then flip its parked flag as it enters or leaves the
 * parked list. ReleaseOrDestroy needs only the object, since the owner map leads it back to the
 * pool.
 */
#include "engine/scene/ObjectPool.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// The pool of every pooled object, by instance id; a pool removes its own on destruction.
std::unordered_map<std::uint64_t, ObjectPool*>& Owners() {
    static std::unordered_map<std::uint64_t, ObjectPool*> owners;
    return owners;
}

}  // namespace

ObjectPool::ObjectPool(ObjectTemplate tpl, int prewarm) : _template(std::move(tpl)) { Prewarm(prewarm); }

ObjectPool::~ObjectPool() {
    // The owner map holds raw pool pointers, so these entries must go with the pool. An object
    // still out is then simply destroyed when it reaches ReleaseOrDestroy.
    for (const auto& [id, member] : _members) Owners().erase(id);
    if (GameObject* root = _root.Get()) Destroy(root);
}

void ObjectPool::ReleaseOrDestroy(GameObject& object) {
    const auto it = Owners().find(object.InstanceId());
    if (it != Owners().end()) {
        it->second->Release(object);
    } else {
        Destroy(&object);
    }
}

void ObjectPool::Adopt(GameObject& made) {
    _members[made.InstanceId()] = Member{Ref<GameObject>(made), false};
    Owners()[made.InstanceId()] = this;
}

Transform& ObjectPool::ParkingRoot() {
    // The root can be destroyed along with its scene, so it is checked on each use and replaced
    // when gone or about to go.
    if (GameObject* root = _root.Get(); root && !root->IsDestroyPending()) return root->transform();
    GameObject& root = GameObject::Create(_template.name() + " (pool)");
    root.SetActive(false);
    _root = &root;
    return root.transform();
}

GameObject& ObjectPool::Park(GameObject& object) {
    object.SetActive(false);  // OnDisable, routines stop
    object.transform().SetParent(&ParkingRoot(), false);
    _parked.emplace_back(&object);
    _members[object.InstanceId()].parked = true;
    return object;
}

void ObjectPool::Prewarm(int count, const std::function<void(GameObject&)>& prepare) {
    for (int parked = ParkedCount(); parked < count; ++parked) {
        Transform& root = ParkingRoot();
        GameObject& made = Spawn(_template, &root);  // under an inactive root: nothing wakes yet
        // Adopt has to come before Park: Park sets the flag through operator[], which would
        // otherwise create a member with a null object, and Release would reject it.
        Adopt(made);
        Park(made);
        if (prepare) prepare(made);
    }
}

GameObject& ObjectPool::Acquire(const Vec3& position, const Quat& rotation, Transform* parent) {
    while (!_parked.empty()) {
        GameObject* object = _parked.back().Get();
        _parked.pop_back();
        // Parked objects that died or are about to die are dropped here, and the search goes on to
        // the next most recently parked one.
        if (!object || object->IsDestroyPending()) continue;
        _members[object->InstanceId()].parked = false;
        object->transform().SetParent(parent, false);  // still inactive itself: no hook runs
        object->transform().SetPositionAndRotation(position, rotation);
        object->SetActive(true);
        return *object;
    }
    ForgetDead();
    GameObject& made = Spawn(_template, position, rotation, parent);
    Adopt(made);
    return made;
}

void ObjectPool::Release(GameObject& object) {
    const auto it = _members.find(object.InstanceId());
    if (it == _members.end() || !it->second.object) {
        LogWarning("ObjectPool '" + _template.name() + "': '" + object.name +
                   "' was not made by this pool and is left alone");
        return;
    }
    if (it->second.parked) {
        LogWarning("ObjectPool '" + _template.name() + "': '" + object.name + "' was released twice");
        return;
    }
    // An object already due for destruction must not be parked, so both maps forget it. The owner
    // entry goes first because its key is read through the iterator that the next erase
    // invalidates.
    if (object.IsDestroyPending()) {
        Owners().erase(it->first);
        _members.erase(it);
        return;
    }
    Park(object);
}

void ObjectPool::ForgetDead() {
    // Dead members are swept only once the map reaches the threshold, which keeps the full scan
    // rare as the pool grows.
    if (_members.size() < _pruneAt) return;
    for (auto it = _members.begin(); it != _members.end();) {
        if (it->second.object) {
            ++it;
        } else {
            Owners().erase(it->first);
            it = _members.erase(it);
        }
    }
    _parked.erase(std::remove_if(_parked.begin(), _parked.end(), [](const Ref<GameObject>& r) { return !r; }),
                  _parked.end());
    // With 100 survivors the next sweep waits for 200 members; with 20 it waits for the minimum of
    // 64.
    _pruneAt = std::max<std::size_t>(64, _members.size() * 2);
}

int ObjectPool::ParkedCount() const {
    int n = 0;
    for (const auto& r : _parked)
        if (GameObject* go = r.Get(); go && !go->IsDestroyPending()) ++n;
    return n;
}

GameObject* ObjectPool::PeekParked() const {
    for (const auto& r : _parked)
        if (GameObject* go = r.Get(); go && !go->IsDestroyPending()) return go;
    return nullptr;
}

int ObjectPool::OutCount() const {
    int n = 0;
    for (const auto& [id, m] : _members)
        if (GameObject* go = m.object.Get(); go && !m.parked && !go->IsDestroyPending()) ++n;
    return n;
}

bool ObjectPool::Owns(const GameObject& object) const {
    const auto it = _members.find(object.InstanceId());
    return it != _members.end() && it->second.object.Get() == &object;
}

}  // namespace engine
