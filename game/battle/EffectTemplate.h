#pragma once
#include <memory>
#include <string>

#include "game/battle/ObjectTemplate.h"

namespace game {

// A named effect template: the pool keys its idle instances on the template's identity (this object).
struct EffectTemplate {
    std::string name;
    ObjectTemplate build;
};
using EffectTemplateRef = std::shared_ptr<const EffectTemplate>;

}  // namespace game
