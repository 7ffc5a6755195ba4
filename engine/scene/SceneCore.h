#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/math/MathTypes.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
// Component, Transform and GameObject refer to each other's templates; they are defined together here.

namespace engine {

class GameObject;
class Transform;
class Scene;
class SceneManager;

inline constexpr std::uint32_t kNoSlot = 0xffffffffu;

// Reads T::kExecutionPriority where a component type declares one; 0 otherwise.
template <typename T>
constexpr int ExecutionPriorityOf() {
    if constexpr (requires { T::kExecutionPriority; }) {
        return T::kExecutionPriority;
    } else {
        return 0;
    }
}

// A behaviour attached to a GameObject. The scene calls the lifecycle hooks; they are private in derived
// classes.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    int ExecutionPriority() const { return _priority; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines owned by this component; the first step runs at once.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    friend class ComponentIndex;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* _gameObject = nullptr;
    int _priority = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _destroyed = false;
    bool _inStartQueue = false;
    bool _awaitingBuild = false;  // created while its scene was being built: wakes when the build ends
    std::uint32_t _updateSlot = kNoSlot;  // place in the update list, kept by Lifecycle
    std::uint32_t _indexSlot = kNoSlot;   // place in its type's bucket, kept by ComponentIndex
    std::uint32_t _indexBucket = 0;
};

}  // namespace engine

namespace engine {

// Position, rotation and scale of a GameObject, relative to its parent; world values are derived.
class Transform : public Component {
public:
    Vec3 localPosition() const { return _localPosition; }
    Quat localRotation() const { return _localRotation; }
    Vec3 localScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 TransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0.f, 1.f, 0.f));

    Transform* parent() const { return _parent; }
    Transform* root();
    // Re-parents; with worldPositionStays the world pose is kept, else the local values are.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;  // direct children, or a path "a/b"
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;  // true for itself too

    // Bumped on any change of this transform or an ancestor; lets renderers and physics notice moves.
    std::uint64_t Version() const;
    // The newest version handed to any transform: unchanged means nothing anywhere has moved since.
    static std::uint64_t LatestVersion();

private:
    friend class GameObject;
    friend class Scene;
    friend class Lifecycle;
    void MarkChanged();
    void Refresh() const;

    Vec3 _localPosition{0.f};
    Quat _localRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 _localScale{1.f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    std::uint64_t _version = 0;
    // World values, derived from the parent's on the first query after a change. A dirty transform's
    // descendants are all dirty too, so marking stops at the first one that already is.
    mutable Mat4 _localToWorld{1.f};
    mutable Vec3 _worldPosition{0.f};
    mutable Quat _worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable Vec3 _worldScale{1.f};
    mutable std::uint64_t _worldVersion = 0;  // the newest version of this transform and its ancestors
    mutable bool _dirty = true;
};

}  // namespace engine

namespace engine {

class Component;
class Transform;
class Scene;

// An object of a scene: a name, a layer, an active flag, a Transform and components it owns.
class GameObject final : public Object {
public:
    // Creates an object in the scene being built, else in the active scene; under `parent` when given.
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    std::string name;
    int layer = 0;
    std::string tag;

    Transform& transform() const { return *_transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    // Adds a component; outside a scene load it wakes and enables at once when the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same components in the same order, handed to `f` without collecting them: for per-frame callers.
    // `f` must not add or remove components or children.
    template <typename T, typename F>
    void ForEachComponentInChildren(bool includeInactive, F&& f) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    bool IsDestroyPending() const { return _destroyPending; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Lifecycle;
    friend void Destroy(GameObject* object, float delaySeconds);
    friend void DestroyImmediate(GameObject* object);
    friend class ComponentIndex;

    GameObject() = default;
    Component& Attach(std::unique_ptr<Component> component, int priority);
    void CollectSubtree(std::vector<GameObject*>& out);
    void PropagateActive(bool active);
    void RefreshHierarchyCache();

    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // kept up to date by SetActive and SetParent, read every frame
    bool _destroyPending = false;
    std::uint32_t _sceneSlot = kNoSlot;  // place in its scene's object list
    std::uint64_t _sceneOrder = 0;       // rises along a scene's object list: lookups sort by it
};

// Destroys at the end of this frame's update phase, or after `delaySeconds` of game time.
void Destroy(GameObject* object, float delaySeconds = 0.f);
void Destroy(Component* component);
// Destroys now; for builder and tool code that knows nothing walks the object at this moment.
void DestroyImmediate(GameObject* object);
// Keeps a root object (and its children) alive across single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine

namespace engine {

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    Attach(std::move(component), ExecutionPriorityOf<T>());
    return *raw;
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components) {
        if (c->_destroyed) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components) {
        if (c->_destroyed) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = _transform; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.activeInHierarchy()) continue;
        if (T* found = go.GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (Transform* child : _transform->children()) {
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    // Depth-first, parents before children, siblings in order.
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        go->GetComponents<T>(out);
        const auto& kids = go->_transform->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

template <typename T, typename F>
void GameObject::ForEachComponentInChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : _components) {
        if (c->_destroyed) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) f(*t);
    }
    for (Transform* child : _transform->children())
        child->gameObject().ForEachComponentInChildren<T>(includeInactive, f);
}

}  // namespace engine

namespace engine {

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
