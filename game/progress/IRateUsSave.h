#pragma once
#include <cstdint>

namespace game {

// The rating prompt's stored state: when it may show again, and whether the player rated and was rewarded.
class IRateUsSave {
public:
    virtual ~IRateUsSave() = default;
    virtual std::int64_t GetExpiryUnixSeconds() = 0;
    virtual void SetExpiryUnixSeconds(std::int64_t expiryUnixSeconds) = 0;
    virtual bool GetWasRated() = 0;
    virtual void SetWasRated(bool wasRated) = 0;
    virtual bool GetWasRewarded() = 0;
    virtual void SetWasRewarded(bool wasRewarded) = 0;
};

}  // namespace game
