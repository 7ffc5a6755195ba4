#include "game/battle/BattlePrefill.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/battle/EffectPool.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {
namespace {

// Room for the waypoints of a bent arc: the shipped rockets and launchers bend at most 3 times.
constexpr int kArcBendsRoom = 8;

// Rounds a peak up to whole objects and caps it: 2.4 gives 3, 500 gives 160. The 1e-9 keeps a sum
// like 2.0000000001 at 2. The negated test also sends NaN to 0 before it can reach the integer
// cast.
int PoolSize(double peak) {
    if (!(peak > 0.0)) return 0;
    return static_cast<int>(std::min(std::ceil(peak - 1e-9), static_cast<double>(BattlePrefill::MaxPerPool)));
}

}  // namespace

void BattlePrefill::AddWeapon(const WeaponConfigBase* weapon, float interval, int salvo, int shooters) {
    if (!weapon || weapon->projectileTemplate.empty() || salvo <= 0 || shooters <= 0) return;
    // The 0.05 floor keeps a zero interval from dividing by zero. With salvo 2, 3 shooters,
    // interval 0.5 and lifetime 2, 12 shots a second give 12 * 2 + 6 = 30 in flight and 12 * 5 + 6
    // = 66 hit effects.
    const double perSecond =
        static_cast<double>(salvo) * shooters / std::max(0.05, static_cast<double>(interval));
    const double burst = static_cast<double>(salvo) * shooters;  // fired together, before any lands
    auto it = std::find_if(_shots.begin(), _shots.end(), [&](const Shots& s) {
        return s.projectileTemplate == weapon->projectileTemplate;
    });
    if (it == _shots.end()) {
        _shots.push_back(Shots{weapon->projectileTemplate, {}, 0.0, 0.0});
        it = _shots.end() - 1;
    }
    // A weapon is listed once, but a repeat call still adds to the sums below.
    if (std::find(it->weapons.begin(), it->weapons.end(), weapon) == it->weapons.end())
        it->weapons.push_back(weapon);
    it->inFlight += perSecond * std::max(0.f, weapon->projectileLifetime) + burst;
    it->hits += perSecond * HitEffectLifetime + burst;
}

// The reference points into _effects and may dangle once another entry is added, so callers use it
// at once.
BattlePrefill::Effects& BattlePrefill::EffectEntry(const EffectTemplateRef& effect) {
    auto it =
        std::find_if(_effects.begin(), _effects.end(), [&](const Effects& e) { return e.effect == effect; });
    if (it != _effects.end()) return *it;
    _effects.push_back(Effects{effect, 0.0});
    return _effects.back();
}

void BattlePrefill::AddEffect(const EffectTemplateRef& effect, int count) {
    if (!effect || count <= 0) return;
    EffectEntry(effect).count += count;
}

void BattlePrefill::Apply() {
    // The hits add to a copy: applying the plan again asks for the same peaks.
    const std::vector<Effects> planned = _effects;
    for (const Shots& shots : _shots) {
        engine::ObjectPool* pool = TemplateLibrary::PoolOf(shots.projectileTemplate);
        if (!pool) continue;
        // The hit effects are the shot's own: read off the first one made, or one already parked.
        std::vector<EffectTemplateRef> onHit;
        auto noteEffects = [&](const Projectile& p) {
            if (!onHit.empty()) return;
            if (p.hitEffectTemplate) onHit.push_back(p.hitEffectTemplate);
            for (const Projectile::LayerHitEffect& e : p.layerHitEffects)
                if (e.effectTemplate) onHit.push_back(e.effectTemplate);
        };
        pool->Prewarm(PoolSize(shots.inFlight), [&](engine::GameObject& made) {
            auto* projectile = made.GetComponent<Projectile>();
            if (!projectile) return;
            for (const WeaponConfigBase* weapon : shots.weapons) projectile->PrepareFor(weapon);
            projectile->PrepareFlight(kArcBendsRoom);
            projectile->PrepareDamageReport();  // the player may fire any instance of a shared pool
            for (engine::ParticleSystem* particles :
                 made.GetComponentsInChildren<engine::ParticleSystem>(true))
                particles->PrepareBuffers();  // the exhaust: its first play and draw
            noteEffects(*projectile);
        });
        if (const engine::GameObject* parked = onHit.empty() ? pool->PeekParked() : nullptr)
            if (const auto* projectile = parked->GetComponent<Projectile>()) noteEffects(*projectile);
        // Any surface may take every hit: each of the shot's effects is sized for all of them.
        std::sort(onHit.begin(), onHit.end());
        onHit.erase(std::unique(onHit.begin(), onHit.end()), onHit.end());
        for (const EffectTemplateRef& effect : onHit) EffectEntry(effect).count += shots.hits;
    }
    for (const Effects& e : _effects) EffectPool::Prewarm(e.effect, PoolSize(e.count));
    _filled = std::move(_effects);
    _effects = planned;
}

int BattlePrefill::ShotsFor(const std::string& projectileTemplate) const {
    for (const Shots& s : _shots)
        if (s.projectileTemplate == projectileTemplate) return PoolSize(s.inFlight);
    return 0;
}

int BattlePrefill::PeakObjects() const {
    int n = 0;
    for (const Shots& s : _shots) n += PoolSize(s.inFlight);
    for (const Effects& e : _filled) n += PoolSize(e.count);
    return n;
}

int BattlePrefill::EffectsFor(const EffectTemplateRef& effect) const {
    for (const Effects& e : _filled)
        if (e.effect == effect) return PoolSize(e.count);
    return 0;
}

}  // namespace game
