#pragma once
#include <memory>
#include <string>

#include "engine/scene/ObjectTemplate.h"

namespace game {

// A named effect template: the pool keys its instances on the template's identity (this object).
struct EffectTemplate {
    std::string name;
    engine::ObjectTemplate build;
};
using EffectTemplateRef = std::shared_ptr<const EffectTemplate>;

}  // namespace game
