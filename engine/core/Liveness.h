#pragma once
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace engine {

// Whether the object a handler is bound to still lives, asked without touching the object. A type opts in
// by specialising LivenessOf<T> with `static LivenessToken Of(const T&)`; engine::Object does so for every
// game object and component, so core needs no scene header.
class LivenessToken {
public:
    using Query = bool (*)(std::uint64_t key);

    LivenessToken() = default;  // not tracked: always alive
    LivenessToken(std::uint64_t key, Query query) : _key(key), _query(query) {}

    bool Tracked() const { return _query != nullptr; }
    bool Alive() const { return _query == nullptr || _query(_key); }
    bool operator==(const LivenessToken&) const = default;

private:
    std::uint64_t _key = 0;
    Query _query = nullptr;
};

template <typename T>
struct LivenessOf {};

template <typename T>
concept HasLiveness = requires(const T& object) {
    { LivenessOf<std::remove_cv_t<T>>::Of(object) } -> std::same_as<LivenessToken>;
};

// The token of `object`, or an untracked one for types that do not opt in.
template <typename T>
LivenessToken LivenessFor(const T* object) {
    if constexpr (HasLiveness<T>) {
        return object ? LivenessOf<std::remove_cv_t<T>>::Of(*object) : LivenessToken();
    } else {
        return LivenessToken();
    }
}

}  // namespace engine
