#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Liveness.h"

namespace engine {

// A callable with an identity, so that a handler can be removed by an equal one.
// Two delegates are equal when they call the same member function on the same object, the same free
// function, or when one is a copy of the other. Distinct lambdas are never equal.
// A delegate bound to an object whose type tracks its lifetime (every engine::Object) keeps that object's
// liveness token: events and buses skip and drop it once the object is destroyed.
template <typename Signature>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    // A member function bound to an object.
    template <typename C, typename M>
    requires std::is_member_function_pointer_v<M> Delegate(C* object, M method)
        : _call([object, method](Args... args) -> R {
              return (object->*method)(std::forward<Args>(args)...);
          }) {
        static_assert(sizeof(M) <= kKeyBytes, "member function pointer too wide for a delegate key");
        _target = static_cast<const void*>(object);
        std::memcpy(_key.data(), &method, sizeof(M));
        _kind = Kind::Bound;
        _liveness = LivenessFor(object);
    }

    // A free or static function.
    Delegate(R (*function)(Args...)) : _call(function) {
        if (!function) return;
        std::memcpy(_key.data(), &function, sizeof(function));
        _kind = Kind::Function;
    }

    // Any other callable: its identity is this delegate and its copies.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && std::is_invocable_r_v<R, F&, Args...> &&
             !std::is_convertible_v<F, R (*)(Args...)>) Delegate(F&& callable)
        : _call(std::forward<F>(callable)) {
        const std::uint64_t id = NextId();
        std::memcpy(_key.data(), &id, sizeof(id));
        _kind = Kind::Unique;
    }

    // A capture-less lambda converts to a function pointer but is still a distinct handler.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && std::is_class_v<std::remove_cvref_t<F>> &&
             std::is_convertible_v<F, R (*)(Args...)>) Delegate(F&& callable)
        : _call(std::forward<F>(callable)) {
        const std::uint64_t id = NextId();
        std::memcpy(_key.data(), &id, sizeof(id));
        _kind = Kind::Unique;
    }

    // A callable (typically a lambda capturing `owner`) that lives only as long as `owner`.
    template <typename O, typename F>
    static Delegate BoundTo(const O* owner, F&& callable) {
        Delegate d(std::forward<F>(callable));
        d._liveness = LivenessFor(owner);
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(_call); }
    // False once the object it is bound to is destroyed; a delegate with no such object is always alive.
    bool Alive() const { return _liveness.Alive(); }
    R operator()(Args... args) const { return _call(std::forward<Args>(args)...); }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a._kind == b._kind && a._kind != Kind::Empty && a._target == b._target && a._key == b._key &&
               a._liveness == b._liveness;
    }

private:
    static constexpr std::size_t kKeyBytes = 16;
    enum class Kind : std::uint8_t { Empty, Bound, Function, Unique };

    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::function<R(Args...)> _call;
    const void* _target = nullptr;
    std::array<unsigned char, kKeyBytes> _key{};
    Kind _kind = Kind::Empty;
    LivenessToken _liveness;
};

}  // namespace engine
