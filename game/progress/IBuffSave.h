#pragma once
#include <cstdint>

#include "game/types/BuffId.h"

namespace game {

// Expiry times of the buffs, in UTC Unix seconds; 0 (or any past time) means inactive.
class IBuffSave {
public:
    virtual ~IBuffSave() = default;
    virtual std::int64_t GetExpiryUnixSeconds(BuffId id) = 0;
    // False when the expiry could not be stored.
    virtual bool SetExpiryUnixSeconds(BuffId id, std::int64_t expiryUnixSeconds) = 0;
};

}  // namespace game
