#include "tests/support/BattleAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/PlayerContext.h"
#include "game/battle_ui/WeaponFireButton.h"
#include "game/weapons/WeaponConfigBase.h"

namespace testing_support {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kFinger = 7;
constexpr int kFireFinger = 8;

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
    if (!target || !target->IsVisibleToPlayerSystems() || !InReach(*camera, *target) || !Wanted(*target))
        target = PickTarget(*camera);
    _target = const_cast<game::EnemyUnit*>(target);
    if (!target) {
        HoldFire(nullptr, {});
        return;
    }
    const bool tank = target->Type() == game::EnemyType::Vehicle;
    const Vec3 screen = camera->WorldToScreenPoint(AimOf(*target));
    const Vec2 off(screen.x - engine::Screen::width() * 0.5f, screen.y - engine::Screen::height() * 0.5f);
    // A drag turns the view by a fixed angle per pixel while a taller screen shows more pixels per degree:
    // the stride and the aim's tolerance follow the screen's height, so every size aims alike.
    const float perPixel = 720.f / static_cast<float>(engine::Screen::height());
    Drag(Vec2(std::clamp(off.x * 0.9f * perPixel, -60.f, 60.f),
              std::clamp(off.y * 0.9f * perPixel, -60.f, 60.f)));
    // A finger already on the button stays there through the small corrections of the aim.
    const float aimed = (_fireDown ? 24.f : 6.f) / perPixel;
    if (!InReach(*camera, *target) || std::fabs(off.x) > aimed || std::fabs(off.y) > aimed) {
        HoldFire(nullptr, {});
        return;
    }
    Vec2 at;
    game::WeaponFireButton* button = ButtonFor(*player, tank, at);
    HoldFire(button, at);
    if (button) ++shotsHeld;
}

void BattleAutopilot::Lift() {
    HoldFire(nullptr, {});
    if (_down) engine::Input::InjectTouch(kFinger, engine::TouchPhase::Ended, _finger);
    _down = false;
}

game::WeaponFireButton* BattleAutopilot::TouchableFireButton(const char* weapon, Vec2* centre) {
    for (game::WeaponFireButton* button : engine::FindAll<game::WeaponFireButton>()) {
        const game::WeaponConfigBase* config = button->WeaponConfig();
        const auto* rect = button->GetComponent<engine::RectTransform>();
        if (!config || config->AssetName() != weapon || !rect) continue;
        const Vec2 at = rect->LocalToScreen(rect->rect().center());
        const engine::Graphic* hit = engine::EventSystem::Raycast(at);
        if (!hit || !hit->transform().IsChildOf(&button->transform())) continue;
        if (centre) *centre = at;
        return button;
    }
    return nullptr;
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

game::WeaponFireButton* BattleAutopilot::ButtonFor(game::PlayerContext& player, bool tank, Vec2& centre) {
    game::AmmoInventory* ammo = player.AmmoInventory();
    const auto usable = [&](const char* name) -> game::WeaponFireButton* {
        game::WeaponFireButton* button = TouchableFireButton(name, &centre);
        if (!button) return nullptr;
        return !ammo || ammo->HasAmmo(button->WeaponConfig()) ? button : nullptr;
    };
    const char* const forTanks[] = {"LaserGuidedRocket", "HydraRockets", "MachineGun"};
    const char* const forSoldiers[] = {"MachineGun", "HydraRockets", "LaserGuidedRocket"};
    for (const char* name : tank ? forTanks : forSoldiers)
        if (game::WeaponFireButton* button = usable(name)) return button;
    return nullptr;
}

// The fire finger stays down while the same button is wanted: a held touch fires at the weapon's interval.
void BattleAutopilot::HoldFire(game::WeaponFireButton* button, Vec2 at) {
    if (_fireDown && button && _held.Get() == button) return;
    if (_fireDown) {
        // Lifted this frame, down again on the next when still wanted.
        engine::Input::InjectTouch(kFireFinger, engine::TouchPhase::Ended, _fireFinger);
        _fireDown = false;
        _held = nullptr;
        return;
    }
    if (!button) return;
    _held = button;
    _fireFinger = at;
    _fireDown = true;
    ++firePresses;
    engine::Input::InjectTouch(kFireFinger, engine::TouchPhase::Began, at);
}

// One finger on the open field left of the fire buttons, lifted and put down again before it leaves it.
void BattleAutopilot::Drag(Vec2 step) {
    const Vec2 home(engine::Screen::width() * 0.3f, engine::Screen::height() * 0.5f);
    const Vec2 room(engine::Screen::width() * 0.23f, engine::Screen::height() * 0.35f);
    if (!_down || std::fabs(_finger.x - home.x) > room.x || std::fabs(_finger.y - home.y) > room.y) {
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
