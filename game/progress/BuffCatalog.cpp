/*
 * Holds the list of buffs read from an asset and looks them up by position or by id.
 */
#include "game/progress/BuffCatalog.h"

#include "engine/assets/AssetReader.h"

namespace game {

const BuffConfig* BuffCatalog::GetBuff(int index) const {
    // An index out of range gives null, as can an empty entry, so callers must check.
    if (index < 0 || index >= Count()) return nullptr;
    return buffs[static_cast<std::size_t>(index)].get();
}

const BuffConfig* BuffCatalog::FindById(BuffId id) const {
    for (const auto& buff : buffs) {
        // Empty entries are skipped; of two buffs with the same id the first wins.
        if (buff && buff->Id() == id) return buff.get();
    }
    return nullptr;
}

std::shared_ptr<BuffCatalog> BuffCatalog::Parse(const engine::AssetReader& r) {
    auto catalog = std::make_shared<BuffCatalog>();
    catalog->buffs = r.References<BuffConfig>("buffs", "buffs");
    return catalog;
}

}  // namespace game
