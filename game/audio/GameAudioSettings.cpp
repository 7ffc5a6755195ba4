/*
 * Turns an audio definition into a settings object and answers lookups by category. Parse starts
 * from an object that already holds the built-in category table and replaces that table only when
 * the definition brings its own. GetCategory searches the loaded list first, then the built-in
 * one, and ends with a neutral entry, so a lookup has a result for any category.
 */
#include "game/audio/GameAudioSettings.h"

#include "engine/assets/AssetReader.h"

namespace game {

std::vector<GameAudioSettings::CategorySettings> GameAudioSettings::DefaultCategories() {
    return {
        {AudioCategory::Ambient, 0, 0.7f, false},      {AudioCategory::PlayerWeapon, 0, 1.0f, false},
        {AudioCategory::PlayerImpact, 0, 0.9f, false}, {AudioCategory::EnemyWeapon, 5, 0.8f, true},
        {AudioCategory::Death, 4, 0.9f, true},         {AudioCategory::UI, 4, 1.0f, true},
        {AudioCategory::Special, 4, 1.0f, true},
    };
}

GameAudioSettings::CategorySettings GameAudioSettings::GetCategory(AudioCategory category) const {
    for (const auto& c : categories)
        if (c.category == category) return c;
    // A definition may list just some categories: if it names only UI, Death still gets its
    // built-in limit of 4 and volume 0.9.
    for (const auto& c : DefaultCategories())
        if (c.category == category) return c;
    return CategorySettings{category, 0, 1.f, true};
}

std::shared_ptr<GameAudioSettings> GameAudioSettings::Parse(const engine::AssetReader& r) {
    auto s = std::make_shared<GameAudioSettings>();
    s->masterVolume = r.Float("masterVolume", 1.f);
    if (r.Has("categories")) {
        // The new object already contains the default table; without this clear, GetCategory would
        // meet the default entry first and the loaded one would have no effect.
        s->categories.clear();
        for (const engine::AssetReader& c : r.Objects("categories")) {
            CategorySettings cs;
            cs.category = ReadAudioCategory(c, "category", AudioCategory::Ambient);
            cs.maxConcurrent = c.Int("maxConcurrent", 0);
            cs.volume = c.Float("volume", 1.f);
            cs.stealOldestWhenFull = c.Bool("stealOldestWhenFull", true);
            s->categories.push_back(cs);
        }
    }
    s->panStrength = r.Float("panStrength", 0.85f);
    s->edgeVolume = r.Float("edgeVolume", 0.4f);
    s->minSpatialVolume = r.Float("minSpatialVolume", 0.15f);
    s->offscreenCullMargin = r.Float("offscreenCullMargin", 0.6f);
    return s;
}

}  // namespace game
