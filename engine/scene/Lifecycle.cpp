#include "engine/scene/Lifecycle.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StableInsertionSort.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct PendingDestroy {
    GameObject* go = nullptr;
    Component* component = nullptr;
    ObjectHandle handle;
    double due = 0.0;
    bool delayed = false;
};

// The components of one execution priority, in creation order. A component that joins always has the newest
// instance id, so appending keeps the order; a destroyed one leaves a null until the next flush.
struct PriorityGroup {
    int priority = 0;
    std::vector<Component*> items;
    std::size_t holes = 0;
};

struct State {
    std::vector<PriorityGroup> groups;  // by priority
    std::vector<Component*> pendingUpdate;
    std::vector<Component*> startQueue;
    std::vector<Component*> startWalk;  // the queue being walked; kept so a waiting frame allocates nothing
    std::vector<Component*> buildPending;
    Scene* building = nullptr;
    std::vector<std::vector<Component*>> batches;
    std::vector<PendingDestroy> destroys;
    std::vector<PendingDestroy> notYetDue;
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
    std::vector<std::unique_ptr<GameObject>> freeingObjects;
    std::vector<std::unique_ptr<Component>> freeingComponents;
    int iterating = 0;
};

State& L() {
    static State s;
    return s;
}

bool Before(const Component* a, const Component* b) {
    if (a->ExecutionPriority() != b->ExecutionPriority())
        return a->ExecutionPriority() < b->ExecutionPriority();
    return a->InstanceId() < b->InstanceId();
}

bool IsTransform(const Component* c) { return dynamic_cast<const Transform*>(c) != nullptr; }

PriorityGroup& GroupOf(int priority) {
    auto& groups = L().groups;
    auto it = std::lower_bound(groups.begin(), groups.end(), priority,
                               [](const PriorityGroup& g, int p) { return g.priority < p; });
    if (it == groups.end() || it->priority != priority) {
        it = groups.insert(it, PriorityGroup{});
        it->priority = priority;
    }
    return *it;
}

struct IterationGuard {
    IterationGuard() { ++L().iterating; }
    ~IterationGuard() { --L().iterating; }
};

}  // namespace

void Lifecycle::Attached(Component* c) {
    if (IsTransform(c)) return;
    L().pendingUpdate.push_back(c);
    GameObject& go = c->gameObject();
    if (L().building && go.scene() == L().building) {
        c->_awaitingBuild = true;
        L().buildPending.push_back(c);
        return;
    }
    if (!L().batches.empty()) {
        c->_awaitingBuild = true;
        L().batches.back().push_back(c);
        return;
    }
    if (go.activeInHierarchy()) Activate(c);
}

void Lifecycle::Wake(Component* c) {
    if (c->_awoken) return;
    c->_awoken = true;
    c->Awake();
}

void Lifecycle::Activate(Component* c) {
    if (c->_destroyed || IsTransform(c)) return;
    if (c->_awaitingBuild) return;  // EndBuild wakes it
    Wake(c);
    if (c->_destroyed || !c->gameObject().activeInHierarchy()) return;
    if (c->_enabled && !c->_enabledCalled) {
        c->_enabledCalled = true;
        c->OnEnable();
    }
    if (!c->_started && !c->_inStartQueue) {
        c->_inStartQueue = true;
        L().startQueue.push_back(c);
    }
}

void Lifecycle::Deactivate(Component* c) {
    if (IsTransform(c)) return;
    if (c->_enabledCalled) {
        c->_enabledCalled = false;
        c->OnDisable();
    }
    Routines::StopAllOf(c);
}

void Lifecycle::ComponentEnabledChanged(Component* c) {
    if (c->_destroyed || !c->_awoken || !c->gameObject().activeInHierarchy()) return;
    if (c->_enabled && !c->_enabledCalled) {
        c->_enabledCalled = true;
        c->OnEnable();
        if (!c->_started && !c->_inStartQueue) {
            c->_inStartQueue = true;
            L().startQueue.push_back(c);
        }
    } else if (!c->_enabled && c->_enabledCalled) {
        c->_enabledCalled = false;
        c->OnDisable();
    }
}

void Lifecycle::BeginBuild(Scene* scene) { L().building = scene; }

Scene* Lifecycle::BuildingScene() { return L().building; }

void Lifecycle::EndBuild() {
    L().building = nullptr;
    std::vector<Component*> pending = std::move(L().buildPending);
    L().buildPending.clear();
    std::stable_sort(pending.begin(), pending.end(), Before);
    for (Component* c : pending) c->_awaitingBuild = false;
    for (Component* c : pending) {
        if (c->_destroyed) continue;
        if (c->gameObject().activeInHierarchy()) Activate(c);
    }
}

void Lifecycle::BeginBatch() { L().batches.emplace_back(); }

void Lifecycle::EndBatch() {
    std::vector<Component*> pending = std::move(L().batches.back());
    L().batches.pop_back();
    if (!L().batches.empty()) {
        auto& outer = L().batches.back();
        outer.insert(outer.end(), pending.begin(), pending.end());
        return;
    }
    std::stable_sort(pending.begin(), pending.end(), Before);
    for (Component* c : pending) c->_awaitingBuild = false;
    for (Component* c : pending) {
        if (c->_destroyed) continue;
        if (c->gameObject().activeInHierarchy()) Activate(c);
    }
}

void Lifecycle::RunStarts() {
    State& s = L();
    if (!s.pendingUpdate.empty()) {
        // As the start queue below: a steady frame's few newly enabled components sort without a buffer.
        if (s.pendingUpdate.size() > 64)
            std::stable_sort(s.pendingUpdate.begin(), s.pendingUpdate.end(), Before);
        else
            StableInsertionSort(s.pendingUpdate, Before);
        for (Component* c : s.pendingUpdate) {
            if (c->_destroyed) continue;
            PriorityGroup& g = GroupOf(c->_priority);
            c->_updateSlot = static_cast<std::uint32_t>(g.items.size());
            g.items.push_back(c);
        }
        s.pendingUpdate.clear();
    }
    if (s.startQueue.empty()) return;
    std::vector<Component*>& queue = s.startWalk;
    ENGINE_ASSERT(queue.empty(), "RunStarts is not re-entrant");
    queue.swap(s.startQueue);
    // A scene load queues many at once; a steady frame has a few waiting to be enabled, sorted without a
    // buffer.
    if (queue.size() > 64) {
        std::stable_sort(queue.begin(), queue.end(), Before);
    } else {
        StableInsertionSort(queue, Before);
    }
    IterationGuard guard;
    for (Component* c : queue) {
        if (c->_destroyed || c->_started) {
            c->_inStartQueue = false;
            continue;
        }
        if (!c->IsActiveAndEnabled()) {
            // Enabling it or its object queues it again, so a component kept disabled is not carried and
            // re-sorted every frame.
            c->_inStartQueue = false;
            continue;
        }
        c->_inStartQueue = false;
        c->_started = true;
        c->Start();
    }
    queue.clear();
}

// One per-frame hook on every started, enabled and active component, in priority order. Components that
// join during the walk wait for the next frame.
void Lifecycle::RunPhase(void (Component::*hook)()) {
    IterationGuard guard;
    auto& groups = L().groups;
    for (std::size_t g = 0, groupCount = groups.size(); g < groupCount; ++g) {
        for (std::size_t i = 0, n = groups[g].items.size(); i < n; ++i) {
            Component* c = groups[g].items[i];
            // OnEnable ran and OnDisable has not: enabled and active, read without touching the object.
            if (c && c->_started && c->_enabledCalled && !c->_destroyed) (c->*hook)();
        }
    }
}

void Lifecycle::RunFixedUpdate() { RunPhase(&Component::FixedUpdate); }
void Lifecycle::RunUpdate() { RunPhase(&Component::Update); }
void Lifecycle::RunLateUpdate() { RunPhase(&Component::LateUpdate); }

void Lifecycle::QueueDestroy(GameObject* go, float delaySeconds) {
    if (!go || !go->IsAlive()) return;
    PendingDestroy d;
    d.go = go;
    d.handle = go->Handle();
    d.delayed = delaySeconds > 0.f;
    d.due = Time::GameTime() + (delaySeconds > 0.f ? delaySeconds : 0.f);
    if (!d.delayed) go->_destroyPending = true;
    L().destroys.push_back(d);
}

void Lifecycle::QueueDestroy(Component* c) {
    if (!c || !c->IsAlive()) return;
    PendingDestroy d;
    d.component = c;
    d.handle = c->Handle();
    L().destroys.push_back(d);
}

void Lifecycle::FlushDestroyed() {
    State& s = L();
    if (s.iterating > 0) return;
    if (s.deadObjects.empty() && s.deadComponents.empty()) return;
    // Holes are skipped by the walk; a group is compacted once they are a quarter of it, so that a frame's
    // few destroys cost no walk over everything alive.
    for (PriorityGroup& g : s.groups) {
        if (g.holes == 0 || g.holes * 4 < g.items.size()) continue;
        std::size_t out = 0;
        for (Component* c : g.items) {
            if (!c) continue;
            c->_updateSlot = static_cast<std::uint32_t>(out);
            g.items[out++] = c;
        }
        g.items.resize(out);
        g.holes = 0;
    }
    // The short lists of components that have not reached the update lists yet.
    auto dead = [](Component* c) { return !c->IsAlive(); };
    auto sweep = [&](std::vector<Component*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
    };
    sweep(s.pendingUpdate);
    sweep(s.startQueue);
    sweep(s.buildPending);
    for (auto& batch : s.batches) sweep(batch);
    SceneManager::CompactObjectLists();
    // Freed from a list of their own: a destructor that destroys something must not grow the list being
    // freed.
    s.freeingComponents.swap(s.deadComponents);
    s.freeingObjects.swap(s.deadObjects);
    s.freeingComponents.clear();
    s.freeingObjects.clear();
}

void Lifecycle::ProcessDestroys() {
    State& s = L();
    const double now = Time::GameTime();
    s.notYetDue.clear();
    // Destroys queued by OnDestroy hooks run in this same pass.
    for (std::size_t i = 0; i < s.destroys.size(); ++i) {
        const PendingDestroy d = s.destroys[i];
        if (!Object::IsAlive(d.handle)) continue;
        if (d.delayed && d.due > now) {
            s.notYetDue.push_back(d);
            continue;
        }
        if (d.go) {
            DestroyTree(d.go);
        } else {
            Retire(d.component);
        }
    }
    s.destroys.swap(s.notYetDue);
    FlushDestroyed();
}

void Lifecycle::DestroyNow(GameObject* root) {
    DestroyTree(root);
    FlushDestroyed();
}

void Lifecycle::DestroyTree(GameObject* root) {
    if (!root || !root->IsAlive()) return;
    std::vector<GameObject*> subtree;
    root->CollectSubtree(subtree);
    {
        IterationGuard guard;
        for (GameObject* go : subtree) {
            go->_destroyPending = true;
            for (auto& c : go->_components) {
                if (c->_destroyed) continue;
                Deactivate(c.get());
            }
        }
        for (GameObject* go : subtree) {
            for (auto& c : go->_components) {
                if (c->_destroyed) continue;
                c->_destroyed = true;
                if (c->_awoken) c->OnDestroy();
                Routines::StopAllOf(c.get());
            }
        }
    }
    // Hooks may have added components to the subtree; they go too.
    for (GameObject* go : subtree) {
        for (auto& c : go->_components) {
            c->_destroyed = true;
            Routines::StopAllOf(c.get());
            LeaveUpdateList(c.get());
            ComponentIndex::Remove(c.get());
            c->MarkDead();
        }
        go->MarkDead();
    }
    // Unlink from the parent, then move the whole subtree out of its scene.
    Transform& t = root->transform();
    if (Transform* p = t._parent) {
        auto& kids = p->_children;
        kids.erase(std::remove(kids.begin(), kids.end(), &t), kids.end());
        t._parent = nullptr;
    }
    for (GameObject* go : subtree) {
        if (Scene* scene = go->_scene) L().deadObjects.push_back(scene->Release(*go));
    }
}

void Lifecycle::LeaveUpdateList(Component* c) {
    if (c->_updateSlot == kNoSlot) return;
    PriorityGroup& g = GroupOf(c->_priority);
    if (c->_updateSlot < g.items.size() && g.items[c->_updateSlot] == c) {
        g.items[c->_updateSlot] = nullptr;
        ++g.holes;
    }
    c->_updateSlot = kNoSlot;
}

void Lifecycle::DestroyNow(Component* c) {
    Retire(c);
    FlushDestroyed();
}

void Lifecycle::Retire(Component* c) {
    if (!c || !c->IsAlive() || c->_destroyed) return;
    if (IsTransform(c)) {
        LogError("Can't destroy a Transform; destroy its GameObject instead");
        return;
    }
    {
        IterationGuard guard;
        Deactivate(c);
        c->_destroyed = true;
        if (c->_awoken) c->OnDestroy();
        Routines::StopAllOf(c);
    }
    LeaveUpdateList(c);
    ComponentIndex::Remove(c);
    c->MarkDead();
    auto& comps = c->gameObject()._components;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            L().deadComponents.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
    }
}

void Lifecycle::Reset() {
    State& s = L();
    s.groups.clear();
    s.pendingUpdate.clear();
    s.startQueue.clear();
    s.buildPending.clear();
    s.building = nullptr;
    s.batches.clear();
    s.destroys.clear();
    s.notYetDue.clear();
    s.deadComponents.clear();
    s.deadObjects.clear();
}

std::size_t Lifecycle::UpdatableCount() {
    std::size_t n = L().pendingUpdate.size();
    for (const PriorityGroup& g : L().groups) n += g.items.size() - g.holes;
    return n;
}

}  // namespace engine
