#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject& GameObject::Create(std::string name, Transform* parent) {
    Scene& scene = parent ? *parent->gameObject().scene() : SceneManager::CreationScene();
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject& ref = *go;
    ref.name = std::move(name);
    ref._scene = &scene;
    scene._objects.push_back(std::move(go));
    auto transform = std::unique_ptr<Transform>(new Transform());
    ref._transform = transform.get();
    transform->_gameObject = &ref;
    ref._components.push_back(std::move(transform));
    if (parent) ref._transform->SetParent(parent, false);
    return ref;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const { return _activeInHierarchy && _scene != nullptr; }

void GameObject::RefreshHierarchyCache() {
    const Transform* parent = _transform->_parent;
    _activeInHierarchy = _activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
    for (Transform* child : _transform->_children) child->gameObject().RefreshHierarchyCache();
}

Component& GameObject::Attach(std::unique_ptr<Component> component, int priority) {
    ENGINE_ASSERT(IsAlive(), "AddComponent on a destroyed object");
    Component& c = *component;
    c._gameObject = this;
    c._priority = priority;
    _components.push_back(std::move(component));
    Lifecycle::Attached(&c);
    return c;
}

void GameObject::PropagateActive(bool active) {
    // Hooks may add components or children; walk copies.
    std::vector<Component*> comps;
    for (const auto& c : _components) comps.push_back(c.get());
    for (Component* c : comps) {
        if (active) {
            Lifecycle::Activate(c);
        } else {
            Lifecycle::Deactivate(c);
        }
    }
    const auto kids = _transform->children();
    for (Transform* child : kids) {
        if (child->gameObject().activeSelf()) child->gameObject().PropagateActive(active);
    }
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    const bool was = activeInHierarchy();
    _activeSelf = value;
    RefreshHierarchyCache();  // the whole subtree knows before any hook runs
    const bool now = activeInHierarchy();
    if (was == now) return;
    PropagateActive(now);
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : _transform->_children) child->gameObject().CollectSubtree(out);
}

GameObject& GameObject::CloneTree(const GameObject& original, Transform* parent, detail::CloneMap& map) {
    GameObject& copy = GameObject::Create(original.name, parent);
    copy.layer = original.layer;
    copy.tag = original.tag;
    if (!original.activeSelf()) copy.SetActive(false);  // before any component: nothing wakes
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    map[&original] = &copy;
    map[&from] = &to;
    for (const auto& c : original.Components()) {
        if (c.get() == &from || !c->IsAlive()) continue;
        std::unique_ptr<Component> made = c->CloneComponent();
        if (!made) {
            LogWarning("Instantiate: a component of '" + original.name +
                       "' is not Cloneable and was left out");
            continue;
        }
        map[c.get()] = &copy.Attach(std::move(made), c->_priority);
    }
    for (Transform* child : from.children()) CloneTree(child->gameObject(), &to, map);
    return copy;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    detail::CloneTracker tracker;
    detail::CloneTracker* outer = detail::ActiveCloneTracker();
    detail::ActiveCloneTracker() = &tracker;
    detail::CloneMap map;
    Lifecycle::BeginBatch();
    GameObject& copy = GameObject::CloneTree(original, parent, map);
    detail::ActiveCloneTracker() = outer;
    for (auto& [ref, remap] : tracker.refs) remap(ref, map);
    if (!parent)
        copy.transform().SetPositionAndRotation(original.transform().position(),
                                                original.transform().rotation());
    Lifecycle::EndBatch();
    return copy;
}

GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    GameObject& copy = Instantiate(original, parent);
    copy.transform().SetPositionAndRotation(position, rotation);
    return copy;
}

void Destroy(GameObject* object, float delaySeconds) { Lifecycle::QueueDestroy(object, delaySeconds); }
void Destroy(Component* component) {
    if (auto* t = dynamic_cast<Transform*>(component)) {
        Lifecycle::QueueDestroy(&t->gameObject(), 0.f);
        return;
    }
    Lifecycle::QueueDestroy(component);
}
void DestroyImmediate(GameObject* object) { Lifecycle::DestroyNow(object); }

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    Transform* root = object->transform().root();
    SceneManager::MoveToScene(root->gameObject(), SceneManager::PersistentScene());
}

}  // namespace engine
