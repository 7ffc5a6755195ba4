/*
 * Fills a mission entry from an asset reader, passing the member's own initial value as the
 * fallback for the name and both star thresholds, and corrects the thresholds before the entry is
 * handed out.
 */
#include "game/progress/LevelDescription.h"

#include "engine/assets/AssetReader.h"
#include "engine/core/Mathf.h"
#include "game/ui/InterfaceText.h"

namespace game {

void LevelDescription::ValidateThresholds() {
    threeStarsMinHpPct = engine::Clamp(threeStarsMinHpPct, 0.f, 100.f);
    twoStarsMinHpPct = engine::Clamp(twoStarsMinHpPct, 0.f, 100.f);
    // Comes after both clamps, so the pair stays inside 0..100; the two-star value is the one that
    // gives way: 40 for three stars and 60 for two become 40 and 40.
    if (twoStarsMinHpPct > threeStarsMinHpPct) twoStarsMinHpPct = threeStarsMinHpPct;
}

std::shared_ptr<LevelDescription> LevelDescription::Parse(const engine::AssetReader& r) {
    auto level = std::make_shared<LevelDescription>();
    level->levelName = InterfaceText(r, "levelName", level->levelName);
    level->description = InterfaceText(r, "description");
    level->levelAmmoConfig = r.String("levelAmmoConfig");
    level->sceneToLoad = r.String("sceneToLoad");
    level->starsRequiredToUnlock = r.Int("starsRequiredToUnlock", 0);
    level->threeStarsMinHpPct = r.Float("threeStarsMinHpPct", level->threeStarsMinHpPct);
    level->twoStarsMinHpPct = r.Float("twoStarsMinHpPct", level->twoStarsMinHpPct);
    level->ValidateThresholds();
    return level;
}

}  // namespace game
