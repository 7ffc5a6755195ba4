#pragma once
#include <cstdint>

namespace game {

// Order of queued popups: a lower value is shown earlier.
enum class PopupPriority : std::int32_t { High = 0, Normal = 1 };

}  // namespace game
