/*
 * Plays a battle by injecting touch and key events: Frame() keeps or picks an enemy, turns the
 * view with a finger drag and presses a fire key once the enemy is near the screen centre. The
 * offset is measured afresh from the camera on each call, so the drag corrects itself. The finger
 * and the held key stay down between calls, so a caller that stops calling Frame() must call
 * Lift() to end both.
 */
#include "tests/support/BattleAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/PlayerContext.h"
#include "game/weapons/WeaponConfigBase.h"

namespace testing_support {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kFinger = 7;

Vec3 AimOf(const game::EnemyUnit& enemy) {
    const bool tank = enemy.Type() == game::EnemyType::Vehicle;
    return enemy.transform().position() + Vec3(0.f, tank ? 1.4f : 0.9f, 0.f);
}

// In sight (no ridge or building in the way) and within the gun's reach.
bool InReach(const engine::render::Camera& camera, const game::EnemyUnit& enemy) {
    const Vec3 from = camera.transform().position();
    const Vec3 to = AimOf(enemy) - from;
    const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    if (distance > 400.f) return false;
    engine::RaycastHit hit;
    // Dividing by the distance gives a direction of unit length. The extra 2 units let the ray
    // reach a collider lying a little behind the aim point.
    if (!engine::Physics::Raycast(from, to / distance, hit, distance + 2.f)) return false;
    return hit.transform && hit.transform->IsChildOf(&enemy.transform());
}

}  // namespace

void BattleAutopilot::Frame() {
    game::PlayerContext* player = game::PlayerContext::Instance();
    engine::render::Camera* camera = player ? player->PlayerCamera() : nullptr;
    if (!camera) return;
    // Stays on one enemy until it falls: a guided rocket follows the crosshair all the way in.
    const game::EnemyUnit* target = _target.Get();
    // PickTarget() may return an enemy out of reach; it fails this test on the next call, so the
    // choice is made again until one comes into reach.
    if (!target || !target->IsVisibleToPlayerSystems() || !InReach(*camera, *target) || !Wanted(*target))
        target = PickTarget(*camera);
    _target = const_cast<game::EnemyUnit*>(target);
    // Comes before the returns below, so the key is up whenever no enemy is lined up. While one
    // stays lined up, each call sends a release and then a new press.
    ReleaseKey();
    if (!target) return;
    const bool tank = target->Type() == game::EnemyType::Vehicle;
    const Vec3 screen = camera->WorldToScreenPoint(AimOf(*target));
    const Vec2 off(screen.x - engine::Screen::width() * 0.5f, screen.y - engine::Screen::height() * 0.5f);
    // Moves nine tenths of the offset, at most 60 per axis: an offset of 200 gives 180, cut to 60,
    // while 20 gives 18.
    Drag(Vec2(std::clamp(off.x * 0.9f, -60.f, 60.f), std::clamp(off.y * 0.9f, -60.f, 60.f)));
    // The view turns even towards an enemy out of reach; firing also needs a clear line and an
    // offset within 6 on both axes.
    if (!InReach(*camera, *target) || std::fabs(off.x) > 6.f || std::fabs(off.y) > 6.f) return;
    _held = KeyFor(*player, tank);
    _holding = true;
    engine::Input::InjectKey(_held, true);
    ++shotsHeld;
}

void BattleAutopilot::Lift() {
    ReleaseKey();
    if (_down) engine::Input::InjectTouch(kFinger, engine::TouchPhase::Ended, _finger);
    _down = false;
}

bool BattleAutopilot::Wanted(const game::EnemyUnit& enemy) const {
    return only.empty() || std::find(only.begin(), only.end(), &enemy) != only.end();
}

// The wanted enemy in reach nearest the crosshair, else the nearest to it of all.
const game::EnemyUnit* BattleAutopilot::PickTarget(const engine::render::Camera& camera) const {
    const game::EnemyUnit* best = nullptr;
    float bestAngle = std::numeric_limits<float>::max();
    const Vec3 from = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    for (const game::EnemyRegistry::Entry& entry : game::EnemyRegistry::All()) {
        const game::EnemyUnit* enemy = entry.Get();
        if (!enemy || !enemy->IsVisibleToPlayerSystems() || !Wanted(*enemy)) continue;
        const Vec3 to = enemy->transform().position() - from;
        const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        if (length < 1e-3f) continue;
        const float cosine = (to.x * forward.x + to.y * forward.y + to.z * forward.z) / length;
        // The angle is in radians and at most about 3.14, so adding 10 ranks an enemy out of reach
        // behind any in reach: 0.1 becomes 10.1 and loses to 3.0.
        const float angle = std::acos(std::clamp(cosine, -1.f, 1.f)) + (InReach(camera, *enemy) ? 0.f : 10.f);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = enemy;
        }
    }
    return best;
}

engine::KeyCode BattleAutopilot::KeyFor(game::PlayerContext& player, bool tank) {
    game::AmmoInventory* ammo = player.AmmoInventory();
    const auto has = [&](const char* name) {
        // Without an inventory or its config every lookup fails, and KeyFor() falls through to E.
        if (!ammo || !ammo->Config()) return false;
        for (const game::WeaponConfigBase* weapon : ammo->Config()->EnumerateWeapons())
            if (weapon->AssetName() == name) return ammo->HasAmmo(weapon);
        return false;
    };
    if (tank && has("LaserGuidedRocket")) return engine::KeyCode::E;
    if (tank && has("HydraRockets")) return engine::KeyCode::Q;
    if (has("MachineGun")) return engine::KeyCode::Space;
    return has("HydraRockets") ? engine::KeyCode::Q : engine::KeyCode::E;
}

void BattleAutopilot::ReleaseKey() {
    // Lifts the key that was pressed, not the one KeyFor() would choose now, since the ammo may
    // have changed in between.
    if (_holding) engine::Input::InjectKey(_held, false);
    _holding = false;
}

// One finger on the open field left of the fire buttons, lifted and put down again before it leaves it.
void BattleAutopilot::Drag(Vec2 step) {
    const Vec2 home(engine::Screen::width() * 0.3f, engine::Screen::height() * 0.5f);
    // At 1280 by 720 home is (384, 360), so the finger is lifted once its x has passed 684 or
    // fallen below 84. The call that puts it down again drops its step, and turning resumes on the
    // next.
    if (!_down || std::fabs(_finger.x - home.x) > 300.f || std::fabs(_finger.y - home.y) > 250.f) {
        if (_down) engine::Input::InjectTouch(kFinger, engine::TouchPhase::Ended, _finger);
        _finger = home;
        engine::Input::InjectTouch(kFinger, engine::TouchPhase::Began, _finger);
        _down = true;
        return;
    }
    _finger = _finger + step;
    engine::Input::InjectTouch(kFinger, engine::TouchPhase::Moved, _finger);
}

}  // namespace testing_support
