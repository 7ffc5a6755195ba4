#include "engine/scene/Lifecycle.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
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

struct State {
    std::vector<Component*> updateList;  // sorted by priority, then creation
    std::vector<Component*> pendingUpdate;
    std::vector<Component*> startQueue;
    std::vector<Component*> buildPending;
    Scene* building = nullptr;
    std::vector<std::vector<Component*>> batches;
    std::vector<PendingDestroy> destroys;
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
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
        auto dead = [](Component* c) { return c == nullptr || c->_destroyed; };
        s.updateList.erase(std::remove_if(s.updateList.begin(), s.updateList.end(), dead),
                           s.updateList.end());
        s.pendingUpdate.erase(std::remove_if(s.pendingUpdate.begin(), s.pendingUpdate.end(), dead),
                              s.pendingUpdate.end());
        std::sort(s.pendingUpdate.begin(), s.pendingUpdate.end(), Before);
        const auto mid = static_cast<std::ptrdiff_t>(s.updateList.size());
        s.updateList.insert(s.updateList.end(), s.pendingUpdate.begin(), s.pendingUpdate.end());
        std::inplace_merge(s.updateList.begin(), s.updateList.begin() + mid, s.updateList.end(), Before);
        s.pendingUpdate.clear();
    }
    if (s.startQueue.empty()) return;
    std::vector<Component*> queue = std::move(s.startQueue);
    s.startQueue.clear();
    std::stable_sort(queue.begin(), queue.end(), Before);
    IterationGuard guard;
    for (Component* c : queue) {
        if (c->_destroyed || c->_started) {
            c->_inStartQueue = false;
            continue;
        }
        if (!c->IsActiveAndEnabled()) {
            s.startQueue.push_back(c);  // starts once it is enabled and active
            continue;
        }
        c->_inStartQueue = false;
        c->_started = true;
        c->Start();
    }
}

// One per-frame hook on every started, enabled and active component, in priority order. Components that
// join during the walk wait for the next frame.
void Lifecycle::RunPhase(void (Component::*hook)()) {
    IterationGuard guard;
    auto& list = L().updateList;
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (c && c->_started && !c->_destroyed && c->_enabled && c->gameObject().activeInHierarchy())
            (c->*hook)();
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

namespace {

void Flush() {
    State& s = L();
    if (s.iterating > 0) return;
    if (s.deadObjects.empty() && s.deadComponents.empty()) return;
    auto dead = [](Component* c) { return c == nullptr || c->IsAlive() == false; };
    for (auto* list : {&s.updateList, &s.pendingUpdate, &s.startQueue, &s.buildPending})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    s.deadComponents.clear();
    s.deadObjects.clear();
}

}  // namespace

void Lifecycle::ProcessDestroys() {
    State& s = L();
    const double now = Time::GameTime();
    // Destroys queued by OnDestroy hooks run in this same pass.
    for (std::size_t i = 0; i < s.destroys.size();) {
        PendingDestroy d = s.destroys[i];
        if (!Object::IsAlive(d.handle)) {
            s.destroys.erase(s.destroys.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (d.delayed && d.due > now) {
            ++i;
            continue;
        }
        s.destroys.erase(s.destroys.begin() + static_cast<std::ptrdiff_t>(i));
        if (d.go) {
            DestroyNow(d.go);
        } else {
            DestroyNow(d.component);
        }
    }
    Flush();
}

void Lifecycle::DestroyNow(GameObject* root) {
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
    for (GameObject* go : subtree) {
        for (auto& c : go->_components) c->MarkDead();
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
        Scene* scene = go->_scene;
        if (!scene) continue;
        auto& objs = scene->_objects;
        for (auto it = objs.begin(); it != objs.end(); ++it) {
            if (it->get() == go) {
                L().deadObjects.push_back(std::move(*it));
                objs.erase(it);
                break;
            }
        }
    }
    Flush();
}

void Lifecycle::DestroyNow(Component* c) {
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
    c->MarkDead();
    auto& comps = c->gameObject()._components;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            L().deadComponents.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
    }
    Flush();
}

void Lifecycle::Reset() {
    State& s = L();
    s.updateList.clear();
    s.pendingUpdate.clear();
    s.startQueue.clear();
    s.buildPending.clear();
    s.building = nullptr;
    s.batches.clear();
    s.destroys.clear();
    s.deadComponents.clear();
    s.deadObjects.clear();
}

std::size_t Lifecycle::UpdatableCount() { return L().updateList.size() + L().pendingUpdate.size(); }

}  // namespace engine
