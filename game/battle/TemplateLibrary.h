#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/ObjectPool.h"
#include "engine/scene/ObjectTemplate.h"

namespace game {

// Object templates by name, as definition files refer to them ("projectileTemplate": "BulletProjectile").
// Content code registers its builders once at start-up. Each template has a pool, made on first use, for
// objects spawned over and over (projectiles).
class TemplateLibrary {
public:
    // A template without a builder is kept but never found.
    static void Register(engine::ObjectTemplate objectTemplate);
    static void Register(std::string name, engine::ObjectTemplate::Builder build) {
        Register(engine::ObjectTemplate(std::move(name), std::move(build)));
    }
    // Null when no template has that name.
    static const engine::ObjectTemplate* Find(std::string_view name);
    // The pool of that template; null when there is none. Registering the name again drops its pool.
    static engine::ObjectPool* PoolOf(std::string_view name);
    // Drops the pools and keeps the templates (the game's static reset: the templates are start-up's).
    static void ResetPools();
    // Forgets every template, as a process has it before start-up registers them.
    static void UnregisterAll();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Entry {
        engine::ObjectTemplate objectTemplate;
        std::unique_ptr<engine::ObjectPool> pool;
    };
    using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;
    static Map& Templates();
};

}  // namespace game
