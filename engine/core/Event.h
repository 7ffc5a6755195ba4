#pragma once
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

// A multicast event declared on a class. Invoke walks a snapshot of the handler list, so handlers that add or
// remove handlers change only later invocations. The list is copied on write; invoking allocates nothing.
// A handler bound to an object that has since been destroyed is skipped, and dropped from the list at the
// next change or invocation (one copy of the list, only when some handler died).
template <typename... Args>
class Event {
public:
    using Handler = Delegate<void(Args...)>;

    void Add(Handler handler) {
        if (!handler) return;
        auto next = std::make_shared<List>();
        if (_handlers) {
            next->reserve(_handlers->size() + 1);
            for (const Handler& h : *_handlers)
                if (h.Alive()) next->push_back(h);
        }
        next->push_back(std::move(handler));
        _handlers = std::move(next);
    }

    // Removes the last handler equal to this one, as a C#-style "-=" would.
    void Remove(const Handler& handler) {
        DropDead();
        if (!_handlers) return;
        for (auto i = _handlers->size(); i-- > 0;) {
            if ((*_handlers)[i] == handler) {
                auto next = std::make_shared<List>(*_handlers);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _handlers = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    Event& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    Event& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }

    void Clear() { _handlers.reset(); }
    bool Empty() const {
        DropDead();
        return !_handlers;
    }
    std::size_t Count() const {
        DropDead();
        return _handlers ? _handlers->size() : 0;
    }

    template <typename... A>
    void Invoke(A&&... args) const {
        DropDead();
        const std::shared_ptr<const List> snapshot = _handlers;
        if (!snapshot) return;
        for (const Handler& h : *snapshot)
            if (h.Alive()) h(args...);  // its object may have died during this invocation
    }

private:
    using List = std::vector<Handler>;

    void DropDead() const {
        if (!_handlers) return;
        std::size_t alive = 0;
        for (const Handler& h : *_handlers) alive += h.Alive() ? 1 : 0;
        if (alive == _handlers->size()) return;
        if (alive == 0) {
            _handlers.reset();
            return;
        }
        auto next = std::make_shared<List>();
        next->reserve(alive);
        for (const Handler& h : *_handlers)
            if (h.Alive()) next->push_back(h);
        _handlers = std::move(next);
    }

    mutable std::shared_ptr<const List> _handlers;  // Invoke drops dead handlers
};

}  // namespace engine
