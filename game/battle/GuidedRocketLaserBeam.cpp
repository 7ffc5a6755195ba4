/*
 * Copies the projectile's current laser endpoints into a two-point line after the frame's updates,
 * and hides the line while the projectile reports none.
 */
#include "game/battle/GuidedRocketLaserBeam.h"

#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/battle/Projectile.h"

namespace game {

void GuidedRocketLaserBeam::Awake() {
    // A line assigned beforehand is kept; the search is just the fallback.
    if (!laserLine.Get()) laserLine = GetComponentInChildren<engine::render::LineRenderer>(true);
    _projectile = GetComponent<Projectile>();
}

void GuidedRocketLaserBeam::LateUpdate() {
    engine::render::LineRenderer* line = laserLine.Get();
    const Projectile* projectile = _projectile.Get();
    if (!line || !projectile) return;
    engine::Vec3 start;
    engine::Vec3 end;
    if (!projectile->TryGetGuidedLaserFrame(start, end)) {
        if (line->enabled()) line->SetEnabled(false);
        return;
    }
    // Switched back on here because an earlier frame without a laser may have disabled it.
    if (!line->enabled()) line->SetEnabled(true);
    if (line->positionCount() != 2) line->SetPositionCount(2);
    line->SetPosition(0, start);
    line->SetPosition(1, end);
}

}  // namespace game
