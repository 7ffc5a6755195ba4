#pragma once
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

// Live components by their dynamic type, so that a lookup by type visits only the components that can match.
// A queried type (a component class or an interface) learns once per dynamic type whether it matches.
class ComponentIndex {
public:
    struct Query {
        std::type_index type;
        bool (*matches)(Component*);
    };
    template <typename T>
    static Query QueryOf() {
        return Query{std::type_index(typeid(T)), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }};
    }

    static void Add(Component* c);
    static void Remove(Component* c);
    // Appends every indexed component that matches, in no particular order.
    static void Collect(const Query& query, std::vector<Component*>& out);
    static std::size_t Count();
};

}  // namespace engine
