#pragma once
#include <string>
#include <vector>

#include "game/battle/EffectTemplate.h"

namespace game {

class WeaponConfigBase;

// The most shots and effects a battle can keep alive at once, summed from its content (the weapons, their
// fire rates, salvo sizes and lifetimes, the units that can die in a blast), and the pools filled to that
// before the first frame: the steady battle then reuses what its load made instead of growing the pools as it
// goes.
class BattlePrefill {
public:
    // Each pool is held to this, so a content slip cannot stall the load; a pool past it grows in battle.
    static constexpr int MaxPerPool = 160;
    static constexpr float HitEffectLifetime = 5.f;  // as long as a shot's hit effect stays out

    // `shooters` units, each firing `salvo` shots of `weapon` every `interval` seconds.
    void AddWeapon(const WeaponConfigBase* weapon, float interval, int salvo = 1, int shooters = 1);
    // `count` instances of an effect that can be out at once (one per unit that can die in it, say).
    void AddEffect(const EffectTemplateRef& effect, int count);

    // The projectile pools, then the effects their hits spawn and the ones added, filled to their peaks.
    void Apply();

    int ShotsFor(const std::string& projectileTemplate) const;
    // What the last Apply filled the effect's pool to, its shots' hits included.
    int EffectsFor(const EffectTemplateRef& effect) const;
    // Every shot and effect the last Apply filled for, out at once.
    int PeakObjects() const;

private:
    struct Shots {
        std::string projectileTemplate;
        std::vector<const WeaponConfigBase*> weapons;
        double inFlight = 0.0;  // shots in the air at once
        double hits = 0.0;      // hit effects out at once
    };
    struct Effects {
        EffectTemplateRef effect;
        double count = 0.0;
    };
    Effects& EffectEntry(const EffectTemplateRef& effect);

    std::vector<Shots> _shots;
    std::vector<Effects> _effects;  // the ones added
    std::vector<Effects> _filled;   // the last Apply's, hits included
};

}  // namespace game
