/*
 * Ties each definition kind name to its type and to that type's Parse function, so the asset
 * database can turn entries of that kind into progress objects.
 */
#include "game/progress/ProgressDefinitions.h"

#include "engine/assets/AssetDatabase.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/LevelsConfig.h"

namespace game {

void RegisterProgressDefinitions(engine::AssetDatabase& database) {
    database.RegisterKind<BuffConfig>("buffs", &BuffConfig::Parse);
    database.RegisterKind<BuffCatalog>("buff_catalogs", &BuffCatalog::Parse);
    database.RegisterKind<LevelDescription>("missions", &LevelDescription::Parse);
    database.RegisterKind<LevelsConfig>("mission_catalogs", &LevelsConfig::Parse);
}

}  // namespace game
