/*
 * Creates game objects, attaches components and keeps the active state of the hierarchy. SetActive
 * first refreshes the cached flags of the subtree, then walks it and lets the Lifecycle activate
 * or deactivate each component. Destroy requests also go to the Lifecycle, which either queues
 * them or carries them out at once.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject& GameObject::Create(std::string name, Transform* parent) {
    // A parent must already be in a scene, as the new object joins that one.
    Scene& scene = parent ? *parent->gameObject().scene() : SceneManager::CreationScene();
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject& ref = *go;
    ref.name = std::move(name);
    scene.Adopt(std::move(go));
    auto transform = std::unique_ptr<Transform>(new Transform());
    ref._transform = transform.get();
    transform->_gameObject = &ref;
    // Indexed directly because the Transform does not pass through Attach.
    ComponentIndex::Add(transform.get());
    ref._components.push_back(std::move(transform));
    if (parent) ref._transform->SetParent(parent, false);
    return ref;
}

GameObject::~GameObject() = default;

// An object outside a scene counts as inactive whatever its cached flag says.
bool GameObject::activeInHierarchy() const { return _activeInHierarchy && _scene != nullptr; }

void GameObject::RefreshHierarchyCache() {
    const Transform* parent = _transform->_parent;
    // Reads the parent's cached flag, so parents must be refreshed before their children; the
    // recursion below keeps that order.
    _activeInHierarchy = _activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
    for (Transform* child : _transform->_children) child->gameObject().RefreshHierarchyCache();
}

Component& GameObject::Attach(std::unique_ptr<Component> component, int priority) {
    ENGINE_ASSERT(IsAlive(), "AddComponent on a destroyed object");
    Component& c = *component;
    c._gameObject = this;
    c._priority = priority;
    _components.push_back(std::move(component));
    ComponentIndex::Add(&c);
    // Comes last because it may run Awake and OnEnable at once, and those hooks should find the
    // component owned and indexed.
    Lifecycle::Attached(&c);
    return c;
}

namespace {
// The components and children a PropagateActive walk visits, copied because hooks may add or remove some.
// Nested walks push above the outer walk's range and pop back, so a pooled Acquire or Release allocates
// nothing once the stacks have grown.
std::vector<Component*>& ComponentWalk() {
    static std::vector<Component*> stack;
    return stack;
}
std::vector<GameObject*>& ChildWalk() {
    static std::vector<GameObject*> stack;
    return stack;
}
}  // namespace

void GameObject::PropagateActive(bool active) {
    std::vector<Component*>& comps = ComponentWalk();
    const std::size_t compBase = comps.size();
    for (const auto& c : _components) comps.push_back(c.get());
    const std::size_t compEnd = comps.size();
    // Goes by index, since a nested walk may reallocate the shared stack. If this walk holds
    // entries 0 to 2, a nested one starts at 3 and shrinks the stack back to 3 before returning.
    for (std::size_t i = compBase; i < compEnd; ++i) {
        if (active) {
            Lifecycle::Activate(comps[i]);
        } else {
            Lifecycle::Deactivate(comps[i]);
        }
    }
    comps.resize(compBase);

    std::vector<GameObject*>& kids = ChildWalk();
    const std::size_t kidBase = kids.size();
    for (Transform* child : _transform->children()) kids.push_back(&child->gameObject());
    const std::size_t kidEnd = kids.size();
    for (std::size_t i = kidBase; i < kidEnd; ++i) {
        // A child switched off by its own flag was inactive before and stays so, and its whole
        // branch with it.
        if (kids[i]->activeSelf()) kids[i]->PropagateActive(active);
    }
    kids.resize(kidBase);
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    const bool was = activeInHierarchy();
    _activeSelf = value;
    RefreshHierarchyCache();  // the whole subtree knows before any hook runs
    const bool now = activeInHierarchy();
    // Under an inactive parent, switching a child on changes only its own flag: was and now are
    // both false, so no hook runs until the parent is activated.
    if (was == now) return;
    PropagateActive(now);
}

// Appends parents before their children; the Lifecycle runs its destroy hooks in this order.
void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : _transform->_children) child->gameObject().CollectSubtree(out);
}

void Destroy(GameObject* object, float delaySeconds) { Lifecycle::QueueDestroy(object, delaySeconds); }
void Destroy(Component* component) {
    // An object cannot exist without its Transform, so destroying that destroys the whole object.
    if (auto* t = dynamic_cast<Transform*>(component)) {
        Lifecycle::QueueDestroy(&t->gameObject(), 0.f);
        return;
    }
    Lifecycle::QueueDestroy(component);
}
void DestroyImmediate(GameObject* object) { Lifecycle::DestroyNow(object); }

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    // Moves the whole tree from its root, so a child passed here takes its ancestors along.
    Transform* root = object->transform().root();
    SceneManager::MoveToScene(root->gameObject(), SceneManager::PersistentScene());
}

}  // namespace engine
