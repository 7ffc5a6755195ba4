#include "game/battle/TemplateLibrary.h"

namespace game {

void TemplateLibrary::Register(std::string name, ObjectTemplate objectTemplate) {
    _templates[std::move(name)] = std::move(objectTemplate);
}

const ObjectTemplate* TemplateLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    const auto it = _templates.find(name);
    return it == _templates.end() || !it->second ? nullptr : &it->second;
}

}  // namespace game
