/*
 * Declares the file-backed IBuffSave, which turns a buff id into a key and leaves reading, writing
 * and retries to its SaveFileStore.
 */
#pragma once
#include <string>
#include <string_view>

#include "game/progress/IBuffSave.h"
#include "game/progress/SaveFileStore.h"

namespace game {

// The buff save file "KorvanthBuffs": one 64-bit expiry per buff under "KorvanthBuff_Expiry_<value>".
class FileBuffSave final : public IBuffSave {
public:
    static constexpr std::string_view FileName = "KorvanthBuffs";
    static constexpr std::string_view ExpiryKeyPrefix = "KorvanthBuff_Expiry_";
    // Given to the store with the value true on construction; expiry keys end in a number, so none
    // can equal it.
    static constexpr std::string_view SeedKey = "KorvanthBuff_Expiry_ready";

    FileBuffSave();

    std::int64_t GetExpiryUnixSeconds(BuffId id) override;
    bool SetExpiryUnixSeconds(BuffId id, std::int64_t expiryUnixSeconds) override;

    static std::string ExpiryKey(BuffId id);
    const engine::SaveFile& File() { return _store.File(); }

private:
    SaveFileStore _store;
};

}  // namespace game
