#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/battle/ObjectTemplate.h"

namespace game {

// Object templates by name, as definition files refer to them ("projectileTemplate": "BulletProjectile").
// Content code registers its builders once at start-up.
class TemplateLibrary {
public:
    static void Register(std::string name, ObjectTemplate objectTemplate);
    // Null when no template has that name.
    static const ObjectTemplate* Find(std::string_view name);
    static void ResetStatics() { _templates.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static inline std::unordered_map<std::string, ObjectTemplate, Hash, std::equal_to<>> _templates;
};

}  // namespace game
