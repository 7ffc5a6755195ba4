/*
 * Keeps one process-wide map from a name to its template and lazily made pool, shared by these
 * functions without a lock.
 */
#include "game/battle/TemplateLibrary.h"

namespace game {

TemplateLibrary::Map& TemplateLibrary::Templates() {
    // Never destroyed: a pool's destruction reaches the engine's own pool records, which may be gone at exit.
    static Map* templates = new Map();
    return *templates;
}

void TemplateLibrary::Register(engine::ObjectTemplate objectTemplate) {
    // The name is taken out first because the next line moves the template away.
    std::string name = objectTemplate.name();
    Templates()[std::move(name)] = Entry{std::move(objectTemplate), nullptr};
}

const engine::ObjectTemplate* TemplateLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    const auto it = Templates().find(name);
    // Map entries stay in place as others are added, so this pointer holds until UnregisterAll.
    return it == Templates().end() || !it->second.objectTemplate.IsValid() ? nullptr
                                                                           : &it->second.objectTemplate;
}

engine::ObjectPool* TemplateLibrary::PoolOf(std::string_view name) {
    if (name.empty()) return nullptr;
    const auto it = Templates().find(name);
    if (it == Templates().end() || !it->second.objectTemplate.IsValid()) return nullptr;
    if (!it->second.pool) it->second.pool = std::make_unique<engine::ObjectPool>(it->second.objectTemplate);
    return it->second.pool.get();
}

void TemplateLibrary::ResetPools() {
    // Pointers from PoolOf dangle after this; its next call builds a new pool from the kept
    // template.
    for (auto& [name, entry] : Templates()) entry.pool.reset();
}

void TemplateLibrary::UnregisterAll() { Templates().clear(); }

}  // namespace game
