/*
 * Owns the loaded scenes and their objects, and carries out loads, unloads, moves and searches on
 * them. Load and unload calls only queue a request; ProcessPendingLoads later destroys the
 * outgoing scenes, runs the registered builder and raises the events. The registry, scenes, active
 * scene and queue sit in one process-wide state reached through M(). Each scene keeps a flat list
 * in which an object knows its own slot, so leaving is cheap and gaps are squeezed out later.
 * Lifecycle does the waking and destroying, so the order of its calls here matters.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/routine/AsyncOperation.h"
#include "engine/scene/Lifecycle.h"

namespace engine {

Event<Scene&, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene&> SceneManager::sceneUnloaded;
Event<Scene*, Scene*> SceneManager::activeSceneChanged;

// The result is a snapshot, so a caller such as DestroySceneObjects can walk it while objects
// leave the scene.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : _objects)
        if (go && !go->transform().parent()) roots.push_back(go.get());
    return roots;
}

namespace {
// Shared by all scenes, so an object that moves gets a number above every one already in the
// target and the order still rises along that list.
std::uint64_t g_nextSceneOrder = 1;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->_scene = this;
    object->_sceneSlot = static_cast<std::uint32_t>(_objects.size());
    object->_sceneOrder = g_nextSceneOrder++;
    _objects.push_back(std::move(object));
}

// Hands ownership to the caller. `_scene` still names the old scene until another Adopt overwrites
// it.
std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    const std::uint32_t slot = object._sceneSlot;
    ENGINE_ASSERT(slot < _objects.size() && _objects[slot].get() == &object, "scene object list out of step");
    std::unique_ptr<GameObject> out = std::move(_objects[slot]);
    object._sceneSlot = kNoSlot;
    ++_holes;
    return out;
}

void Scene::CompactObjects() {
    // With 100 slots, 24 holes stay (96 < 100) and 25 are compacted.
    if (_holes == 0 || _holes * 4 < _objects.size()) return;  // holes are skipped; compacted once they add up
    std::size_t out = 0;
    for (auto& go : _objects) {
        if (!go) continue;
        go->_sceneSlot = static_cast<std::uint32_t>(out);
        // Before the first hole an object is moved onto itself, which unique_ptr leaves intact.
        // Relative order is kept, so `_sceneOrder` needs no update.
        _objects[out++] = std::move(go);
    }
    _objects.resize(out);
    _holes = 0;
}

namespace {

struct Registration {
    int buildIndex;
    SceneBuilder builder;
};

struct Request {
    enum class Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
};

// The persistent scene is kept out of `scenes`, so single-mode loads, name lookups and SceneCount
// pass over it.
struct State {
    std::map<std::string, Registration> registry;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<Request> requests;
};

State& M() {
    // Built on first use, so scenes can be registered during static initialisation in any order.
    static State s;
    return s;
}

}  // namespace

// Scene has private fields; SceneManager is its friend, so the work happens in these members.
void SceneManager::RegisterScene(std::string name, int buildIndex, SceneBuilder builder) {
    M().registry[std::move(name)] = Registration{buildIndex, std::move(builder)};
}

bool SceneManager::IsRegistered(const std::string& name) { return M().registry.count(name) > 0; }

// The pointer is to the map's own key and stays valid as other scenes are registered. If two names
// share an index, the alphabetically first is returned.
const std::string* SceneManager::NameOfBuildIndex(int buildIndex) {
    for (const auto& [name, reg] : M().registry)
        if (reg.buildIndex == buildIndex) return &name;
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    M().requests.push_back(Request{Request::Kind::Load, name, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    // Checked when called: a scene whose load is still queued is refused.
    if (!GetSceneByName(name)) {
        LogError("Unloading the scene '" + name + "' failed: it is not loaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    M().requests.push_back(Request{Request::Kind::Unload, name, LoadSceneMode::Single, op});
    return op;
}

Scene& SceneManager::CreateScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->_name = name;
    auto it = M().registry.find(name);
    scene->_buildIndex = it != M().registry.end() ? it->second.buildIndex : -1;
    // Must come before SetActiveScene, which turns down a scene that is not loaded. The registered
    // builder is not run here; only its build index is used.
    scene->_loaded = true;
    Scene& ref = *scene;
    M().scenes.push_back(std::move(scene));
    if (!M().active) SetActiveScene(&ref);
    return ref;
}

Scene* SceneManager::GetActiveScene() { return M().active; }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->_loaded || scene->_persistent) return false;
    Scene* previous = M().active;
    if (previous == scene) return true;
    // Set before the event, so listeners that ask GetActiveScene already get the new scene.
    M().active = scene;
    activeSceneChanged.Invoke(previous, scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : M().scenes)
        if (s->_name == name) return s.get();
    return nullptr;
}

// False while the scene's builder runs: it is already in the list then, but not yet marked loaded.
bool SceneManager::IsLoaded(const std::string& name) {
    Scene* s = GetSceneByName(name);
    return s && s->_loaded;
}

int SceneManager::SceneCount() { return static_cast<int>(M().scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    if (index < 0 || index >= SceneCount()) return nullptr;
    return M().scenes[static_cast<std::size_t>(index)].get();
}

Scene& SceneManager::PersistentScene() {
    if (!M().persistent) {
        M().persistent = std::make_unique<Scene>();
        M().persistent->_name = "DontDestroyOnLoad";
        M().persistent->_loaded = true;
        M().persistent->_persistent = true;
    }
    return *M().persistent;
}

Scene& SceneManager::CreationScene() {
    if (Scene* building = Lifecycle::BuildingScene()) return *building;
    if (M().active) return *M().active;
    // With no active scene, the new one also becomes active, so later objects join it too.
    return CreateScene("Untitled");
}

void SceneManager::MoveToScene(GameObject& object, Scene& target) {
    // Children are listed beside their parents in the scene, not owned by them, so each object of
    // the subtree changes lists by itself. Parent links are not touched.
    std::vector<GameObject*> subtree;
    object.CollectSubtree(subtree);
    for (GameObject* go : subtree) {
        Scene* from = go->_scene;
        if (from == &target || !from) continue;
        target.Adopt(from->Release(*go));
    }
}

namespace {

void DestroySceneObjects(Scene& scene) {
    for (GameObject* root : scene.GetRootGameObjects()) Lifecycle::DestroyTree(root);
    Lifecycle::FlushDestroyed();
}

}  // namespace

void SceneManager::ProcessPendingLoads() {
    // The queue is taken whole: a load requested by a builder or listener during this pass waits
    // for the next call.
    std::vector<Request> requests = std::move(M().requests);
    M().requests.clear();
    for (Request& r : requests) {
        if (r.kind == Request::Kind::Unload) {
            auto& scenes = M().scenes;
            auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s->_name == r.name; });
            if (it != scenes.end()) {
                // Out of the list before its objects go, so lookups made during their destruction
                // no longer find it. The local pointer keeps it alive for the sceneUnloaded
                // listeners.
                std::unique_ptr<Scene> scene = std::move(*it);
                scenes.erase(it);
                DestroySceneObjects(*scene);
                scene->_loaded = false;
                if (M().active == scene.get()) {
                    M().active = nullptr;
                    SetActiveScene(scenes.empty() ? nullptr : scenes.front().get());
                }
                sceneUnloaded.Invoke(*scene);
                LogTo(LogLevel::Info, "engine", "SceneManager: unloaded '" + r.name + "'");
            }
            // Completes even when the scene was already gone, as when two unloads of one name were
            // queued.
            r.op->Complete();
            continue;
        }
        const Registration& reg = M().registry.at(r.name);
        // The unloaded scenes live on until the change of the active scene has been announced,
        // so that its listeners learn which scene was active.
        std::vector<std::unique_ptr<Scene>> retired;
        Scene* previousActive = nullptr;
        if (r.mode == LoadSceneMode::Single) {
            // Everything but the persistent scene goes.
            retired = std::move(M().scenes);
            M().scenes.clear();
            previousActive = M().active;
            M().active = nullptr;
            for (auto& s : retired) {
                DestroySceneObjects(*s);
                s->_loaded = false;
                sceneUnloaded.Invoke(*s);
            }
        }
        auto scene = std::make_unique<Scene>();
        scene->_name = r.name;
        scene->_buildIndex = reg.buildIndex;
        Scene& ref = *scene;
        M().scenes.push_back(std::move(scene));
        // From here CreationScene returns this scene, and components the builder adds wait for
        // EndBuild.
        Lifecycle::BeginBuild(&ref);
        if (reg.builder) reg.builder(ref);
        ref._loaded = true;
        // SetActiveScene would report null as the previous scene, since `active` was cleared
        // above, so the change is announced by hand. The other branch serves a scene made active
        // meanwhile, or an additive load with none active. An additive load otherwise leaves the
        // active scene alone.
        if (r.mode == LoadSceneMode::Single && !M().active) {
            M().active = &ref;
            activeSceneChanged.Invoke(previousActive, &ref);
        } else if (r.mode == LoadSceneMode::Single || !M().active) {
            SetActiveScene(&ref);
        }
        retired.clear();
        // Components wake only now, with their scene loaded and active and the old scenes freed.
        // Waiters on the operation and sceneLoaded listeners come after that.
        Lifecycle::EndBuild();
        LogTo(LogLevel::Info, "engine",
              std::string("SceneManager: loaded '") + r.name +
                  (r.mode == LoadSceneMode::Single ? "'" : "' (additive)"));
        r.op->Complete();
        sceneLoaded.Invoke(ref, r.mode);
    }
}

bool SceneManager::HasPendingLoads() { return !M().requests.empty(); }

// Raises no unload or active-scene events itself, and dropped requests are not completed. The
// local `scenes` frees its scenes on return, after both Lifecycle calls have run.
void SceneManager::Reset() {
    State& s = M();
    s.requests.clear();
    auto scenes = std::move(s.scenes);
    s.scenes.clear();
    s.active = nullptr;
    for (auto& scene : scenes) DestroySceneObjects(*scene);
    if (s.persistent) {
        DestroySceneObjects(*s.persistent);
        s.persistent.reset();
    }
    Lifecycle::ProcessDestroys();
    Lifecycle::Reset();
}

void SceneManager::CompactObjectLists() {
    for (auto& s : M().scenes) s->CompactObjects();
    if (M().persistent) M().persistent->CompactObjects();
}

void SceneManager::Find(const ComponentIndex::Query& query, bool includeInactive, bool firstOnly,
                        std::vector<Component*>& out) {
    struct Found {
        std::size_t scene;
        std::uint64_t object;
        std::uint64_t component;
        Component* c;
        // Scene rank decides first, then object order, then component creation. In one scene,
        // component 40 on object 5 comes before component 12 on object 9.
        bool operator<(const Found& o) const {
            if (scene != o.scene) return scene < o.scene;
            if (object != o.object) return object < o.object;
            return component < o.component;
        }
    };
    std::vector<Component*> candidates;
    ComponentIndex::Collect(query, candidates);
    if (candidates.empty()) return;
    const std::vector<Scene*> scenes = AllScenesForSearch();
    std::vector<Found> found;
    found.reserve(candidates.size());
    for (Component* c : candidates) {
        if (c->_destroyed || !c->_gameObject) continue;
        const GameObject& go = *c->_gameObject;
        if (!includeInactive && !go.activeInHierarchy()) continue;
        const auto rank = std::find(scenes.begin(), scenes.end(), go._scene);
        if (rank == scenes.end()) continue;  // a scene on its way out
        found.push_back(
            Found{static_cast<std::size_t>(rank - scenes.begin()), go._sceneOrder, c->InstanceId(), c});
    }
    if (found.empty()) return;
    if (firstOnly) {
        // One linear pass gives the same component that the full sort would put first.
        out.push_back(std::min_element(found.begin(), found.end())->c);
        return;
    }
    std::sort(found.begin(), found.end());
    out.reserve(out.size() + found.size());
    for (const Found& f : found) out.push_back(f.c);
}

// A scene's position here is its rank in Find. The persistent scene is read directly, so a search
// does not create it.
std::vector<Scene*> SceneManager::AllScenesForSearch() {
    std::vector<Scene*> out;
    for (auto& s : M().scenes) out.push_back(s.get());
    if (M().persistent) out.push_back(M().persistent.get());
    return out;
}

namespace {
std::vector<void (*)()>& Hooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

void StaticResetHooks::Register(void (*hook)()) {
    // Adding the same hook twice has no effect, so it runs once per RunAll.
    if (std::find(Hooks().begin(), Hooks().end(), hook) == Hooks().end()) Hooks().push_back(hook);
}

void StaticResetHooks::RunAll() {
    // Runs in order of registration. A hook must not register a new one, since growing the vector
    // would invalidate this loop.
    for (auto hook : Hooks()) hook();
}

}  // namespace engine
