#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "game/events/IDisposable.h"

namespace game {

template <typename T>
using EventHandler = engine::Delegate<void(const T&)>;

// The table behind one bus: event type -> ordered handlers. Each list is immutable once stored, so a
// publication walks the list it found even if handlers subscribe, dispose or clear meanwhile, and
// publishing allocates nothing (it copies one shared pointer). A handler bound to a game object or component
// is skipped once that object is destroyed, and dropped at the next publication or subscription.
class EventBusCore {
public:
    template <typename T>
    std::shared_ptr<IDisposable> Subscribe(EventHandler<T> handler) {
        if (!handler) throw std::invalid_argument("handler");
        const Key key = KeyOf<T>();
        auto it = _subscribers.find(key);
        auto next = std::make_shared<List<T>>();
        if (it != _subscribers.end()) {
            for (const EventHandler<T>& h : *std::static_pointer_cast<const List<T>>(it->second))
                if (h.Alive()) next->push_back(h);
        }
        next->push_back(handler);
        _subscribers[key] = std::move(next);
        return std::make_shared<Subscription>(
            [this, handler = std::move(handler)]() mutable { Unsubscribe<T>(handler); });
    }

    template <typename T>
    void Publish(const T& evt) const {
        const auto it = _subscribers.find(KeyOf<T>());
        if (it == _subscribers.end()) return;
        const std::shared_ptr<const List<T>> handlers = std::static_pointer_cast<const List<T>>(it->second);
        bool someDied = false;
        for (const EventHandler<T>& h : *handlers) {
            if (h.Alive()) {
                h(evt);
            } else {
                someDied = true;
            }
        }
        if (someDied) (void)LiveList<T>();
    }

    void ClearAllSubscribers() { _subscribers.clear(); }

    template <typename T>
    bool HasEntry() const {
        return LiveList<T>() != nullptr;
    }
    template <typename T>
    std::size_t HandlerCount() const {
        const std::shared_ptr<const List<T>> handlers = LiveList<T>();
        return handlers ? handlers->size() : 0;
    }

private:
    using Key = const void*;
    template <typename T>
    using List = std::vector<EventHandler<T>>;

    template <typename T>
    static Key KeyOf() {
        static const char tag = 0;
        return &tag;
    }

    // T's list once the handlers of destroyed objects are dropped (the entry goes if none is left).
    template <typename T>
    std::shared_ptr<const List<T>> LiveList() const {
        const auto it = _subscribers.find(KeyOf<T>());
        if (it == _subscribers.end()) return nullptr;
        std::shared_ptr<const List<T>> current = std::static_pointer_cast<const List<T>>(it->second);
        std::size_t alive = 0;
        for (const EventHandler<T>& h : *current) alive += h.Alive() ? 1 : 0;
        if (alive == current->size()) return current;
        if (alive == 0) {
            _subscribers.erase(it);
            return nullptr;
        }
        auto next = std::make_shared<List<T>>();
        next->reserve(alive);
        for (const EventHandler<T>& h : *current)
            if (h.Alive()) next->push_back(h);
        it->second = next;
        return next;
    }

    // Removes the last handler equal to this one; drops the entry once its list is empty.
    template <typename T>
    void Unsubscribe(const EventHandler<T>& handler) {
        const auto it = _subscribers.find(KeyOf<T>());
        if (it == _subscribers.end()) return;
        const auto& current = *std::static_pointer_cast<const List<T>>(it->second);
        for (std::size_t i = current.size(); i-- > 0;) {
            if (!(current[i] == handler)) continue;
            if (current.size() == 1) {
                _subscribers.erase(it);
            } else {
                auto next = std::make_shared<List<T>>(current);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                it->second = std::move(next);
            }
            return;
        }
    }

    class Subscription final : public IDisposable {
    public:
        explicit Subscription(std::function<void()> dispose) : _dispose(std::move(dispose)) {}
        void Dispose() override {
            if (_disposed) return;
            _disposed = true;
            auto dispose = std::move(_dispose);
            _dispose = nullptr;
            if (dispose) dispose();
        }

    private:
        std::function<void()> _dispose;
        bool _disposed = false;
    };

    mutable std::unordered_map<Key, std::shared_ptr<const void>> _subscribers;  // Publish drops dead handlers
};

// A process-wide bus with its own table; CombatEvents and MetaEvents are two of these.
template <typename Bus>
class EventBus {
public:
    static void WarmUp() { (void)Core(); }

    template <typename T>
    static std::shared_ptr<IDisposable> Subscribe(EventHandler<T> handler) {
        return Core().template Subscribe<T>(std::move(handler));
    }
    template <typename T, typename C>
    static std::shared_ptr<IDisposable> Subscribe(C* object, void (C::*method)(const T&)) {
        return Subscribe<T>(EventHandler<T>(object, method));
    }

    template <typename T>
    static void Publish(const T& evt) {
        Core().Publish(evt);
    }

    static void ClearAllSubscribers() { Core().ClearAllSubscribers(); }

    static EventBusCore& Core() {
        if (!_core) _core = std::make_unique<EventBusCore>();
        return *_core;
    }

private:
    static inline std::unique_ptr<EventBusCore> _core;
};

}  // namespace game
