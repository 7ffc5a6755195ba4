#pragma once
#include <string>
#include <string_view>

namespace engine::render {

// A shader property name interned once; materials, globals and command buffers key on the integer.
class PropertyId {
public:
    PropertyId() = default;
    PropertyId(std::string_view name);
    PropertyId(const char* name) : PropertyId(std::string_view(name)) {}
    PropertyId(const std::string& name) : PropertyId(std::string_view(name)) {}
    static PropertyId FromId(int id);

    int id() const { return _id; }
    const std::string& name() const;
    bool valid() const { return _id >= 0; }
    bool operator==(const PropertyId& other) const { return _id == other._id; }
    bool operator<(const PropertyId& other) const { return _id < other._id; }

private:
    int _id = -1;
};

}  // namespace engine::render
