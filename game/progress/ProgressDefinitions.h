#pragma once

namespace engine {
class AssetDatabase;
}

namespace game {

// Definition kinds of the progress code: "buffs" (BuffConfig), "buff_catalogs" (BuffCatalog), "missions"
// (LevelDescription) and "mission_catalogs" (LevelsConfig). Call once per database before loading.
void RegisterProgressDefinitions(engine::AssetDatabase& database);

}  // namespace game
