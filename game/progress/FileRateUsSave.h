/*
 * Declares the file-backed IRateUsSave. Each getter and setter pair shares one key constant, and
 * the SaveFileStore member does the file work.
 */
#pragma once
#include <string_view>

#include "game/progress/IRateUsSave.h"
#include "game/progress/SaveFileStore.h"

namespace game {

// The rating-prompt save file "KorvanthRateUs".
class FileRateUsSave final : public IRateUsSave {
public:
    static constexpr std::string_view FileName = "KorvanthRateUs";
    // Stored as a 64-bit integer, while the two flags below are stored as bool.
    static constexpr std::string_view ExpiryKey = "KorvanthRateUs_Expiry";
    static constexpr std::string_view WasRatedKey = "KorvanthRateUs_WasRated";
    static constexpr std::string_view WasRewardedKey = "KorvanthRateUs_WasRewarded";
    // Written out in full because it is a key of its own: changing its spelling would name a
    // different key in existing files.
    static constexpr std::string_view SeedKey = "KorvanthRateUs_Expiryready";  // no underscore before "ready"

    FileRateUsSave();

    std::int64_t GetExpiryUnixSeconds() override;
    void SetExpiryUnixSeconds(std::int64_t expiryUnixSeconds) override;
    bool GetWasRated() override;
    void SetWasRated(bool wasRated) override;
    bool GetWasRewarded() override;
    void SetWasRewarded(bool wasRewarded) override;

    const engine::SaveFile& File() { return _store.File(); }

private:
    SaveFileStore _store;
};

}  // namespace game
