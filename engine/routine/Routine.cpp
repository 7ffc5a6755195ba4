/*
 * Runs coroutines as tasks that are stepped from the frame loop. Start registers a task and runs
 * it to its first wait; the wait's condition is stored in the task, and StepFrame or
 * StepEndOfFrame resumes the innermost coroutine once it holds. An awaited routine joins its
 * parent's task as a new top of the stack and hands control back when it ends. Ended tasks are
 * only marked finished and stay in the lists until Compact recycles them after a pass. The
 * scheduler is one shared object without locks, so its calls belong on one thread.
 */
#include "engine/routine/Routine.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/routine/AsyncOperation.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/time/Time.h"

namespace engine {

// One started routine and the routines it awaits, innermost last.
struct RoutineTask {
    std::uint64_t id = 0;
    // Only tested for null; whether the owner still lives is asked through ownerHandle, so a
    // dangling pointer is not followed.
    const Component* owner = nullptr;
    ObjectHandle ownerHandle;
    // Owns the coroutine frames. Only the last one is resumed; those before it are suspended until
    // it ends.
    std::vector<Routine::Handle> stack;
    WaitAwaiter wait;
    std::uint64_t waitFrame = 0;
    // An absolute deadline, on the game clock for Seconds and on the unscaled clock for
    // RealSeconds.
    double wakeTime = 0.0;
    // True while the coroutine is executing. Its frame must not be destroyed then, so a stop is
    // left as stopRequested for Resume to carry out.
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    // The owner's routines, linked in the order they started.
    RoutineTask* ownerPrev = nullptr;
    RoutineTask* ownerNext = nullptr;
    bool ownerLinked = false;
};

namespace {

struct Scheduler {
    // Held by pointer, so a task's address survives growth of this vector; byId, the owner lists
    // and the coroutine promises all rely on that.
    std::vector<std::unique_ptr<RoutineTask>> tasks;
    std::vector<std::unique_ptr<RoutineTask>> spare;  // ended tasks kept for the next starts
    // Ids only grow, so appending keeps this sorted.
    std::vector<std::pair<std::uint64_t, RoutineTask*>> byId;
    // By the owner's object slot, so that stopping an owner's routines touches only those; the lists run
    // through the tasks themselves, so a new owner costs nothing once the table covers its slot.
    struct OwnerList {
        std::uint32_t generation = 0;
        RoutineTask* first = nullptr;
        RoutineTask* last = nullptr;
    };
    std::vector<OwnerList> byOwner;
    std::uint64_t nextId = 1;
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

// Gives the first entry whose id is not smaller, which may be the end or another id, so callers
// compare before using it.
std::vector<std::pair<std::uint64_t, RoutineTask*>>::iterator IdSlot(std::uint64_t id) {
    auto& v = S().byId;
    return std::lower_bound(
        v.begin(), v.end(), id,
        [](const std::pair<std::uint64_t, RoutineTask*>& e, std::uint64_t x) { return e.first < x; });
}

// A finished task counts as not found, although it keeps its entry until the next compaction.
RoutineTask* Find(std::uint64_t id) {
    const auto it = IdSlot(id);
    return it != S().byId.end() && it->first == id && !it->second->finished ? it->second : nullptr;
}

void Unlink(RoutineTask& t) {
    if (!t.ownerLinked) return;
    Scheduler::OwnerList& list = S().byOwner[t.ownerHandle.index];
    (t.ownerPrev ? t.ownerPrev->ownerNext : list.first) = t.ownerNext;
    (t.ownerNext ? t.ownerNext->ownerPrev : list.last) = t.ownerPrev;
    t.ownerPrev = t.ownerNext = nullptr;
    t.ownerLinked = false;
}

// The owner's list, emptied of the routines of an earlier object in the same slot (ended, not yet
// compacted away).
Scheduler::OwnerList& ListOf(ObjectHandle owner) {
    auto& table = S().byOwner;
    // At least doubles, so rising slot numbers do not resize it each time: slot 10 in a table of 8
    // gives max(11, 16) = 16 entries.
    if (owner.index >= table.size()) table.resize(std::max<std::size_t>(owner.index + 1, table.size() * 2));
    Scheduler::OwnerList& list = table[owner.index];
    if (list.generation != owner.generation) {
        while (list.first) Unlink(*list.first);
        list.generation = owner.generation;
    }
    return list;
}

void Link(RoutineTask& t) {
    Scheduler::OwnerList& list = ListOf(t.ownerHandle);
    t.ownerPrev = list.last;
    t.ownerNext = nullptr;
    (list.last ? list.last->ownerNext : list.first) = &t;
    list.last = &t;
    t.ownerLinked = true;
}

void Forget(RoutineTask& t) {
    Scheduler& s = S();
    if (const auto it = IdSlot(t.id); it != s.byId.end() && it->first == t.id) s.byId.erase(it);
    Unlink(t);
}

void DestroyStack(RoutineTask& t) {
    // Innermost first, so that a routine's locals never outlive the ones it awaits.
    while (!t.stack.empty()) {
        // Popped before it is destroyed: a local's destructor may stop this same routine, and must
        // not find the frame here to destroy it a second time.
        Routine::Handle h = t.stack.back();
        t.stack.pop_back();
        h.destroy();
    }
    t.finished = true;
}

void Resume(RoutineTask& t) {
    // An Until predicate may have stopped its own routine just before returning true, leaving
    // nothing to resume.
    if (t.finished || t.stack.empty()) return;
    t.running = true;
    // Returns when the task next waits or ends, which may be after control has passed through
    // several awaited routines.
    t.stack.back().resume();
    t.running = false;
    if (t.stopRequested) DestroyStack(t);
    if (t.stack.empty()) t.finished = true;
}

bool OwnerGone(const RoutineTask& t) { return t.owner && !Object::IsAlive(t.ownerHandle); }

// Ended tasks leave the list in its order and wait, emptied, for the next starts.
void Compact() {
    Scheduler& s = S();
    auto& v = s.tasks;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i]->finished || v[i]->running) {
            // Closes gaps without changing the order: with A, C live and B ended between them, C
            // moves to slot 1, B goes to the spares and kept ends at 2.
            if (kept != i) v[kept] = std::move(v[i]);
            ++kept;
            continue;
        }
        // Must come before the resets below, because it looks the task up by its id and owner
        // slot.
        Forget(*v[i]);
        RoutineTask& t = *v[i];
        t.id = 0;
        t.owner = nullptr;
        t.ownerHandle = {};
        t.stack.clear();
        // Releases the predicate and operation now, so that a spare task does not keep what they
        // hold alive.
        t.wait = WaitAwaiter{};
        t.waitFrame = 0;
        t.wakeTime = 0.0;
        t.stopRequested = false;
        t.finished = false;
        s.spare.push_back(std::move(v[i]));
    }
    v.resize(kept);
}

// Routine frames by size class: a battle starts the same few routines over and over (a shot's pulse, a
// marker's fade), and a kept frame of the right size spares the heap each time. Under AddressSanitizer
// every frame goes to the heap, so that a use after destroy is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANTH_ROUTINE_FRAME_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANTH_ROUTINE_FRAME_POOL 0
#endif
#endif
#ifndef KORVANTH_ROUTINE_FRAME_POOL
#define KORVANTH_ROUTINE_FRAME_POOL 1
#endif

constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KiB are kept

struct FramePool {
    std::vector<void*> free[kFrameClasses];
    ~FramePool();
};

thread_local bool t_framePoolGone = false;  // a frame freed during thread exit goes straight to the heap

FramePool::~FramePool() {
    t_framePoolGone = true;
    for (auto& list : free)
        for (void* p : list) ::operator delete(p);
}

FramePool& Frames() {
    thread_local FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up to whole grains: 200 bytes make class 4, a 256-byte block. Blocks get the full
    // class size, so a kept one fits any later frame of that class; operator delete must compute
    // the class in the same way.
    const std::size_t cls = (size + kFrameGrain - 1) / kFrameGrain;
    if (!KORVANTH_ROUTINE_FRAME_POOL || cls == 0 || cls > kFrameClasses || t_framePoolGone)
        return ::operator new(cls == 0 || cls > kFrameClasses ? size : cls * kFrameGrain);
    std::vector<void*>& list = Frames().free[cls - 1];
    if (list.empty()) return ::operator new(cls* kFrameGrain);
    void* p = list.back();
    list.pop_back();
    return p;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t cls = (size + kFrameGrain - 1) / kFrameGrain;
    if (!KORVANTH_ROUTINE_FRAME_POOL || cls == 0 || cls > kFrameClasses || t_framePoolGone) {
        ::operator delete(p);
        return;
    }
    std::vector<void*>& list = Frames().free[cls - 1];
    // Growing the list can itself run out of memory, and this function must not throw, so the
    // block then goes back to the heap.
    try {
        list.push_back(p);
    } catch (...) {
        ::operator delete(p);
    }
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // Both values live in the frame destroyed below, so they are copied out first.
    RoutineTask* owner = h.promise().task;
    std::coroutine_handle<> next = h.promise().continuation;
    if (owner && !owner->stack.empty() && owner->stack.back() == h) owner->stack.pop_back();
    h.destroy();
    if (owner && owner->stack.empty()) owner->finished = true;
    // Returning the parent's handle resumes it directly, without nesting another resume call.
    // After a stop request control goes back to Resume instead, which destroys the remaining
    // frames.
    if (next && owner && !owner->stopRequested) return next;
    return std::noop_coroutine();
}

// The exception is logged and goes no further, so it does not reach the frame loop or the awaiting
// routine.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        LogError("Routine stopped by an exception");
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) {
    // Ownership of the frame passes from this object to the task's stack.
    Handle child = Release();
    RoutineTask* task = awaiting.promise().task;
    ENGINE_ASSERT(task, "a routine awaited another outside a started routine");
    child.promise().task = task;
    child.promise().continuation = awaiting;
    task->stack.push_back(child);
    // Starts the child at once, within the same step of the task.
    return child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineTask* task = h.promise().task;
    ENGINE_ASSERT(task, "a routine waited outside a started routine");
    // The condition moves into the task, where the step functions read it; the lines below
    // therefore use task->wait and no longer this object.
    task->wait = std::move(*this);
    task->waitFrame = Time::FrameCount();
    if (task->wait.kind == Kind::Seconds) task->wakeTime = Time::GameTime() + task->wait.seconds;
    if (task->wait.kind == Kind::RealSeconds) task->wakeTime = Time::UnscaledTime() + task->wait.seconds;
}

namespace {
WaitAwaiter Make(WaitAwaiter::Kind kind, double seconds = 0.0) {
    WaitAwaiter w;
    w.kind = kind;
    w.seconds = seconds;
    return w;
}
}  // namespace

WaitAwaiter NextFrame() { return Make(WaitAwaiter::Kind::NextFrame); }
WaitAwaiter Seconds(double s) { return Make(WaitAwaiter::Kind::Seconds, s); }
WaitAwaiter RealSeconds(double s) { return Make(WaitAwaiter::Kind::RealSeconds, s); }
// StepFrame polls the predicate, from the frame after the wait began; an empty one counts as true.
WaitAwaiter Until(std::function<bool()> predicate) {
    WaitAwaiter w = Make(WaitAwaiter::Kind::Until);
    w.predicate = std::move(predicate);
    return w;
}
// StepFrame passes this kind over; only StepEndOfFrame resumes it.
WaitAwaiter EndOfFrame() { return Make(WaitAwaiter::Kind::EndOfFrame); }
// Completion is polled each frame rather than signalled by a callback; a null operation counts as
// done.
WaitAwaiter Await(std::shared_ptr<AsyncOperation> operation) {
    WaitAwaiter w = Make(WaitAwaiter::Kind::Async);
    w.operation = std::move(operation);
    return w;
}

RoutineHandle Routines::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    std::unique_ptr<RoutineTask> task;
    if (!S().spare.empty()) {
        task = std::move(S().spare.back());
        S().spare.pop_back();
    } else {
        task = std::make_unique<RoutineTask>();
    }
    task->id = S().nextId++;
    task->owner = owner;
    if (owner) task->ownerHandle = owner->Handle();
    task->stack.push_back(h);
    // Needed before the first step, since every wait or nested await finds its task through the
    // promise.
    h.promise().task = task.get();
    RoutineTask& t = *task;
    S().byId.emplace_back(t.id, &t);
    if (owner) Link(t);
    // Registration is complete before Resume, so the first step may already start or stop
    // routines, itself included.
    S().tasks.push_back(std::move(task));
    const std::uint64_t id = t.id;
    Resume(t);  // the first step runs at once
    return RoutineHandle{id};
}

void Routines::Stop(RoutineHandle handle) {
    if (RoutineTask* t = Find(handle.id)) {
        if (t->running) {
            t->stopRequested = true;
        } else {
            DestroyStack(*t);
        }
    }
}

void Routines::StopAllOf(const Component* owner) {
    if (!owner) return;
    const ObjectHandle h = owner->Handle();
    if (h.index >= S().byOwner.size() || S().byOwner[h.index].generation != h.generation) return;
    // A routine's locals, destroyed here, may start routines (joining the end of this list, so they are
    // stopped too) or stop others; nothing leaves the list before the next compaction.
    for (RoutineTask* t = S().byOwner[h.index].first; t; t = t->ownerNext) {
        // Ended tasks stay linked, so ownerNext is still valid after DestroyStack.
        if (t->finished) continue;
        if (t->running) {
            t->stopRequested = true;
        } else {
            DestroyStack(*t);
        }
    }
}

void Routines::Reserve(std::size_t routines) {
    Scheduler& s = S();
    s.tasks.reserve(routines);
    s.byId.reserve(routines);
    s.spare.reserve(routines);
    // Tops up live and spare tasks together: with 10 live and 5 spare, Reserve(20) makes 5 more.
    while (s.tasks.size() + s.spare.size() < routines) {
        auto task = std::make_unique<RoutineTask>();
        task->stack.reserve(4);
        s.spare.push_back(std::move(task));
    }
    s.byOwner.reserve(Object::SlotCount() + Object::SlotCount() / 2);
    // Creates the entries now, so that ListOf need not grow the table for these slots; capacity is
    // at least the size, so nothing is cut off.
    s.byOwner.resize(s.byOwner.capacity());
}

bool Routines::IsRunning(RoutineHandle handle) { return Find(handle.id) != nullptr; }

void Routines::StepFrame() {
    const std::uint64_t frame = Time::FrameCount();
    const std::size_t n = S().tasks.size();  // routines started during this pass wait for the next one
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask& t = *S().tasks[i];
        if (t.finished || t.running) continue;
        // Checked before any wait, so a routine whose owner is gone ends in this pass however long
        // it had left to wait.
        if (OwnerGone(t)) {
            DestroyStack(t);
            continue;
        }
        // A wait lasts at least until the next frame: Seconds(0) begun in frame 10 is first tested
        // in frame 11.
        if (frame <= t.waitFrame) continue;
        bool ready = false;
        switch (t.wait.kind) {
            case WaitAwaiter::Kind::NextFrame:
                ready = true;
                break;
            case WaitAwaiter::Kind::Seconds:
                ready = Time::GameTime() >= t.wakeTime;
                break;
            case WaitAwaiter::Kind::RealSeconds:
                ready = Time::UnscaledTime() >= t.wakeTime;
                break;
            case WaitAwaiter::Kind::Until:
                ready = !t.wait.predicate || t.wait.predicate();
                break;
            case WaitAwaiter::Kind::Async:
                ready = !t.wait.operation || t.wait.operation->isDone();
                break;
            case WaitAwaiter::Kind::EndOfFrame:
                ready = false;
                break;
        }
        if (ready) Resume(*S().tasks[i]);
    }
    // Only after the loop, because compaction shifts the indices it walks.
    Compact();
}

void Routines::StepEndOfFrame() {
    const std::size_t n = S().tasks.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask& t = *S().tasks[i];
        // The frame number is not compared here, so a wait begun earlier in this frame can end in
        // it. Each task is visited once, so one that waits for the end of frame again is left for
        // the next call.
        if (t.finished || t.running || t.wait.kind != WaitAwaiter::Kind::EndOfFrame) continue;
        if (OwnerGone(t)) {
            DestroyStack(t);
            continue;
        }
        Resume(t);
    }
    Compact();
}

std::size_t Routines::Count() {
    std::size_t n = 0;
    for (auto& t : S().tasks)
        if (!t->finished) ++n;
    return n;
}

// nextId is kept, so a handle from before the reset cannot match a routine started after it.
void Routines::Reset() {
    for (auto& t : S().tasks)
        if (!t->finished) DestroyStack(*t);
    S().tasks.clear();
    S().spare.clear();
    S().byId.clear();
    S().byOwner.clear();
}

}  // namespace engine
