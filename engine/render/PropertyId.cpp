/*
 * Turns property names into small integers that stay fixed for the life of the process. One table
 * holds a map from name to id and a list from id back to name; the constructor adds to both, while
 * FromId and name() only read.
 */
#include "engine/render/PropertyId.h"

#include <deque>
#include <functional>
#include <unordered_map>

namespace engine::render {

namespace {
// Looked up by string_view, so a name past the small-string size costs no allocation once interned.
struct NameHash {
    using is_transparent = void;
    // Hashes a string and a view of equal text alike, which lookup by view depends on.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Table {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::deque<std::string> names;  // stable references
};
// Built on first use, so ids constructed during static initialisation find a ready table.
Table& Names() {
    static Table table;
    return table;
}
}  // namespace

PropertyId::PropertyId(std::string_view name) {
    Table& t = Names();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) {
        _id = it->second;
        return;
    }
    // Taken before the append, so the id is the new name's index: the first name gets 0, the next
    // 1.
    _id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), _id);
}

// Never interns; an id outside the table gives an invalid PropertyId.
PropertyId PropertyId::FromId(int id) {
    PropertyId p;
    if (id >= 0 && id < static_cast<int>(Names().names.size())) p._id = id;
    return p;
}

const std::string& PropertyId::name() const {
    static const std::string empty;
    return _id >= 0 ? Names().names[static_cast<std::size_t>(_id)] : empty;
}

}  // namespace engine::render
