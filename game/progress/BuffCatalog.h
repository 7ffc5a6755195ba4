#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/progress/BuffConfig.h"

namespace game {

// The buffs the menu offers, in order (definition kind "buff_catalogs"); entries may be missing.
class BuffCatalog : public engine::Asset {
public:
    static constexpr std::string_view DefaultAssetName = "BuffCatalog";

    std::vector<std::shared_ptr<const BuffConfig>> buffs;

    const std::vector<std::shared_ptr<const BuffConfig>>& Buffs() const { return buffs; }
    int Count() const { return static_cast<int>(buffs.size()); }
    const BuffConfig* GetBuff(int index) const;
    // The first present entry with that id.
    const BuffConfig* FindById(BuffId id) const;

    static std::shared_ptr<BuffCatalog> Parse(const engine::AssetReader& reader);
};

}  // namespace game
