#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/AsyncOperation.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/GameObject.h"

namespace engine {

class AsyncOperation;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: the objects it owns. Scenes are made by their registered builder.
class Scene {
public:
    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    bool isLoaded() const { return _loaded; }
    std::vector<GameObject*> GetRootGameObjects() const;
    std::size_t ObjectCount() const { return _objects.size() - _holes; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Lifecycle;

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject& object);  // leaves a hole until CompactObjects
    void CompactObjects();

    std::string _name;
    int _buildIndex = -1;
    bool _loaded = false;
    bool _persistent = false;
    std::vector<std::unique_ptr<GameObject>> _objects;  // in the order they joined; null where one left
    std::size_t _holes = 0;
};

using SceneBuilder = std::function<void(Scene&)>;

// Scenes registered by name and build index; loads complete on a later frame.
class SceneManager {
public:
    static void RegisterScene(std::string name, int buildIndex, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);
    static const std::string* NameOfBuildIndex(int buildIndex);

    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Makes an empty loaded scene at once (tests, tools); it becomes active when none is.
    static Scene& CreateScene(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static bool IsLoaded(const std::string& name);
    static int SceneCount();  // loaded scenes, the persistent one not counted
    static Scene* GetSceneAt(int index);
    static Scene& PersistentScene();
    // The scene that new objects go to: the one being built, else the active one.
    static Scene& CreationScene();
    // Moves a root object and its children to another scene.
    static void MoveToScene(GameObject& object, Scene& scene);

    static Event<Scene&, LoadSceneMode> sceneLoaded;
    static Event<Scene&> sceneUnloaded;
    static Event<Scene*, Scene*> activeSceneChanged;

    // Frame-loop side: runs the loads and unloads requested before this frame.
    static void ProcessPendingLoads();
    static bool HasPendingLoads();
    // Destroys every scene, the persistent one included, and forgets pending loads. Registrations stay.
    static void Reset();

    template <typename T>
    static T* FindFirst(bool includeInactive = false);
    template <typename T>
    static std::vector<T*> FindAll(bool includeInactive = false);

private:
    friend class Lifecycle;
    static std::vector<Scene*> AllScenesForSearch();
    static void CompactObjectLists();
    // The components of `query`'s types in scene order (scenes in load order, the persistent one last;
    // objects in the order they joined their scene; components in the order they were added).
    static void Find(const ComponentIndex::Query& query, bool includeInactive, bool firstOnly,
                     std::vector<Component*>& out);
};

template <typename T>
T* SceneManager::FindFirst(bool includeInactive) {
    std::vector<Component*> found;
    Find(ComponentIndex::QueryOf<T>(), includeInactive, true, found);
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

template <typename T>
std::vector<T*> SceneManager::FindAll(bool includeInactive) {
    std::vector<Component*> found;
    Find(ComponentIndex::QueryOf<T>(), includeInactive, false, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
}

template <typename T>
T* FindFirst(bool includeInactive = false) {
    return SceneManager::FindFirst<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindAll(bool includeInactive = false) {
    return SceneManager::FindAll<T>(includeInactive);
}

// Hooks that reset process-wide static state; run once before the first scene loads.
class StaticResetHooks {
public:
    static void Register(void (*hook)());
    static void RunAll();
};

}  // namespace engine
