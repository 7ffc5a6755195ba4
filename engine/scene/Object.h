#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Liveness.h"

namespace engine {

// A slot in the process's object table: a destroyed object's slot gets a new generation, so every handle to
// it reads as null from then on.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

// Base of everything a Ref can point at: game objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    // Objects are made by their builders, never copied: a copy would share no slot and no owner.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle Handle() const { return _handle; }
    std::uint64_t InstanceId() const { return _serial; }  // creation order, never reused

    // Alive means not yet destroyed; a destroy that is still pending leaves the object alive.
    static bool IsAlive(ObjectHandle handle);
    bool IsAlive() const { return IsAlive(_handle); }
    // Slots handed out so far, live or free: every handle's index is below it.
    static std::size_t SlotCount();

protected:
    // Ends the object's life for every handle now; the memory may go later.
    void MarkDead();

private:
    ObjectHandle _handle;
    std::uint64_t _serial;
};

// Handlers bound to an object (Delegate, Event, the game's buses) die with it.
namespace detail {
inline bool ObjectAlive(std::uint64_t key) {
    return Object::IsAlive(
        ObjectHandle{static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)});
}
}  // namespace detail
template <typename T>
requires std::is_base_of_v<Object, T>
struct LivenessOf<T> {
    static LivenessToken Of(const Object& object) {
        const ObjectHandle h = object.Handle();
        return LivenessToken((static_cast<std::uint64_t>(h.generation) << 32) | h.index,
                             &detail::ObjectAlive);
    }
};

namespace detail {

template <typename T>
const Object* AsObject(const T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<const Object*>(p);
    } else {
        return dynamic_cast<const Object*>(p);  // an interface implemented by a component
    }
}

}  // namespace detail

// A weak, generation-checked handle: Get() is null once the object is destroyed. T may be a component or
// game object type, or an interface that components implement.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object) {
        if (const Object* o = object ? detail::AsObject(object) : nullptr) _handle = o->Handle();
    }
    Ref(const Ref&) = default;
    Ref(Ref&&) noexcept = default;
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&&) noexcept = default;
    Ref(T& object) : Ref(&object) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return _ptr && Object::IsAlive(_handle) ? _ptr : nullptr; }
    // Through a ref whose object is gone is a fault of the caller: said in a debug build, not a wild read.
    T* operator->() const {
        T* object = Get();
        assert(object && "engine::Ref: the object is gone");
        return object;
    }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }
    // Whether it was made from `object`, alive or gone: a list keyed by the object finds its entry even
    // while the object is being destroyed.
    bool Refers(const T* object) const { return object && _ptr == object; }

private:
    T* _ptr = nullptr;
    ObjectHandle _handle;
};

}  // namespace engine
