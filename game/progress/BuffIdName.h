#pragma once
#include <string_view>

#include "game/types/BuffId.h"

namespace game {

// The enumeration name of a buff ("AmmoBoost"), as log lines and definition files write it.
std::string_view BuffIdName(BuffId id);

}  // namespace game
