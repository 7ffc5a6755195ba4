#pragma once
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

// A multicast event declared on a class. Invoke walks a snapshot of the handler list, so handlers that add or
// remove handlers change only later invocations. The list is copied on write; invoking allocates nothing.
template <typename... Args>
class Event {
public:
    using Handler = Delegate<void(Args...)>;

    void Add(Handler handler) {
        if (!handler) return;
        auto next = _handlers ? std::make_shared<List>(*_handlers) : std::make_shared<List>();
        next->push_back(std::move(handler));
        _handlers = std::move(next);
    }

    // Removes the last handler equal to this one, as a C#-style "-=" would.
    void Remove(const Handler& handler) {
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
    bool Empty() const { return !_handlers; }
    std::size_t Count() const { return _handlers ? _handlers->size() : 0; }

    template <typename... A>
    void Invoke(A&&... args) const {
        const std::shared_ptr<const List> snapshot = _handlers;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h(args...);
    }

private:
    using List = std::vector<Handler>;
    std::shared_ptr<const List> _handlers;
};

}  // namespace engine
