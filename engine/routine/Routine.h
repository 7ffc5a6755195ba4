#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;
class Component;
struct RoutineTask;

// A resumable routine: a C++20 coroutine returning Routine. Start it with Component::StartRoutine, or
// co_await it from another routine (it then runs to its end before the awaiting one goes on).
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine that awaits this one, if nested

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a per-thread pool by size class (Routine.cpp).
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_h); }
    Handle Release() { return std::exchange(_h, {}); }

    // Nesting: the awaited routine runs its first step at once.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting);
    void await_resume() noexcept {}

private:
    void Reset() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

// A weak handle to a started routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// What a routine waits on. Each is an awaitable; co_await one inside a Routine.
struct WaitAwaiter {
    enum class Kind { NextFrame, Seconds, RealSeconds, Until, Async, EndOfFrame };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter Seconds(double s);      // game time; frozen while the time scale is 0
WaitAwaiter RealSeconds(double s);  // unscaled time
WaitAwaiter Until(std::function<bool()> predicate);
WaitAwaiter EndOfFrame();
WaitAwaiter Await(std::shared_ptr<AsyncOperation> operation);

// The process's routine scheduler; the frame loop drives it.
class Routines {
public:
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAllOf(const Component* owner);
    static bool IsRunning(RoutineHandle handle);
    static void StepFrame();  // resumes routines waiting on a frame, on time, on a predicate or an operation
    static void StepEndOfFrame();  // resumes routines waiting for the end of the frame
    static std::size_t Count();
    // Room for this many routines at once and for owners in every object slot made so far, so that a
    // battle's busiest moment starts its routines without the heap.
    static void Reserve(std::size_t routines);
    static void Reset();  // stops every routine
};

}  // namespace engine
