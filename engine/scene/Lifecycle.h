#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

// The engine side of the component lifecycle: wake/enable, start, the update lists and deferred destroys.
class Lifecycle {
public:
    static void Attached(Component* c);
    static void Activate(Component* c);
    static void Deactivate(Component* c);
    static void ComponentEnabledChanged(Component* c);

    // While a scene is being built, new components wait; EndBuild wakes them in priority order.
    static void BeginBuild(Scene* scene);
    static void EndBuild();
    static Scene* BuildingScene();
    // Components attached between these wait, then wake and enable together in priority order (Spawn).
    // A batch inside a batch hands its components to the outer one.
    static void BeginBatch();
    static void EndBatch();

    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();

    static void QueueDestroy(GameObject* go, float delaySeconds);
    static void QueueDestroy(Component* c);
    static void ProcessDestroys();
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);
    // DestroyNow for many roots at once: the lists are compacted once, by FlushDestroyed.
    static void DestroyTree(GameObject* go);
    static void FlushDestroyed();
    static void Reset();

    static std::size_t UpdatableCount();

private:
    static void Wake(Component* c);
    static void RunPhase(void (Component::*hook)());
    static void Retire(Component* c);
    static void LeaveUpdateList(Component* c);
};

}  // namespace engine
