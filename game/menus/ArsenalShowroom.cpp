/*
 * Steers the showroom camera and shows the equipped weapons on the drone. A focus request is
 * stored in static state and published; DroneArsenalFocusView turns it into a camera,
 * CameraRigSwitcher raises that camera's priority, and ShowroomCameraBrain blends towards
 * whichever camera ranks highest. The stored request lets a view that is enabled later catch up on
 * what it missed. Separately, DroneWeaponLoadoutView follows ArsenalWeaponSelection and switches
 * weapon geometry on or off.
 */
#include "game/menus/ArsenalShowroom.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/events/IDisposable.h"
#include "game/events/MetaEvents.h"
#include "game/progress/PlayerProgress.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

// Rebuilds an event from the stored fields. The type matters only for a WeaponType target; a
// target without a case of its own reads as the idle menu.
ArsenalCameraFocusEvent ArsenalCameraFocus::Current() {
    switch (_target) {
        case ArsenalCameraTarget::Default:
            return ArsenalCameraFocusEvent::Default;
        case ArsenalCameraTarget::WeaponType:
            return ArsenalCameraFocusEvent(_type);
        default:
            return ArsenalCameraFocusEvent::MenuIdle;
    }
}

// The state is stored before the event goes out, so a subscriber that calls Current from its
// handler already gets the new focus.
void ArsenalCameraFocus::Publish(const ArsenalCameraFocusEvent& evt) {
    _target = evt.Target;
    _type = evt.Type;
    MetaEvents::Publish(evt);
}

void ArsenalCameraFocus::ResetStatics() {
    _target = ArsenalCameraTarget::MenuIdle;
    _type = ProjectileType::Bullet;
}

// Zero degrees lies on the negative Z side of the target. With radius 6 and height 2 the offset is
// (0, 2, -6) at 0 degrees and about (6, 2, 0) at 90.
engine::Vec3 ShowroomVirtualCamera::Position() const {
    if (!orbit) return transform().position();
    const float a = horizontalAxis * 3.14159265f / 180.f;
    return orbitTarget + engine::Vec3(std::sin(a) * orbitRadius, orbitHeight, -std::cos(a) * orbitRadius);
}

engine::Quat ShowroomVirtualCamera::Rotation() const {
    if (!orbit) return transform().rotation();
    return engine::math::LookRotation(orbitTarget - Position(), engine::Vec3(0.f, 1.f, 0.f));
}

// The strict comparison keeps the first camera found on a tie, so equal priorities leave the
// choice to the search order. Null means the scene has no virtual camera.
const ShowroomVirtualCamera* ShowroomCameraBrain::Live() const {
    const ShowroomVirtualCamera* best = nullptr;
    for (ShowroomVirtualCamera* cam : engine::SceneManager::FindAll<ShowroomVirtualCamera>())
        if (!best || cam->priority > best->priority) best = cam;
    return best;
}

// Takes the pose without a blend, so that the view does not fly in from wherever the real camera
// was placed.
void ShowroomCameraBrain::SnapToLive() {
    const ShowroomVirtualCamera* live = Live();
    if (!live) return;
    transform().SetPositionAndRotation(live->Position(), live->Rotation());
    if (auto* cam = GetComponent<engine::render::Camera>()) cam->fieldOfView = live->fieldOfView;
}

void ShowroomCameraBrain::LateUpdate() {
    const ShowroomVirtualCamera* live = Live();
    if (!live) return;
    // Unscaled time keeps the blend moving when game time is slowed or stopped. After blendSeconds
    // have passed, 1 - e^-4, or about 98 percent, of the way is covered; a blendSeconds of zero or
    // less gives k = 1, a hard cut.
    const float dt = engine::Time::UnscaledDeltaTime();
    // Exponential approach: frame-rate independent, settles within about blendSeconds.
    const float k = blendSeconds > 0.f ? 1.f - std::exp(-4.f * dt / blendSeconds) : 1.f;
    const engine::Vec3 p = transform().position();
    transform().SetPositionAndRotation(p + (live->Position() - p) * k,
                                       engine::math::Slerp(transform().rotation(), live->Rotation(), k));
    if (auto* cam = GetComponent<engine::render::Camera>())
        cam->fieldOfView += (live->fieldOfView - cam->fieldOfView) * k;
}

// The index ends at -1 unless the target is in the list. A null target lowers every listed camera
// and does not count as an explicit selection.
void CameraRigSwitcher::SwitchTo(ShowroomVirtualCamera* target) {
    _currentCameraIndex = -1;
    if (target) _hasExplicitSelection = true;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        ShowroomVirtualCamera* cam = cameras[i].Get();
        if (!cam) continue;
        cam->priority = cam == target ? activePriority : inactivePriority;
        if (cam == target) _currentCameraIndex = static_cast<int>(i);
    }
    // Covers a target outside the list, which the loop never reaches.
    if (target) target->priority = activePriority;
}

void CameraRigSwitcher::SwitchToCamera(int index) {
    if (index < 0 || index >= static_cast<int>(cameras.size())) return;
    SwitchTo(cameras[static_cast<std::size_t>(index)].Get());
}

// Wraps around: with three cameras, index 2 leads to 0. An index of -1 also leads to 0.
void CameraRigSwitcher::SwitchToNextCamera() {
    if (cameras.empty()) return;
    SwitchToCamera((_currentCameraIndex + 1) % static_cast<int>(cameras.size()));
}

// A choice made before Start, for example by DroneArsenalFocusView when it is enabled, must not be
// overwritten by the first camera.
void CameraRigSwitcher::Start() {
    if (selectFirstOnStart && !_hasExplicitSelection && !cameras.empty()) SwitchTo(cameras[0].Get());
}

// The subscription lasts until OnDestroy, so the check prevents a second one when the view is
// enabled again. Reading Current afterwards picks up a focus published before this view was
// listening.
void DroneArsenalFocusView::OnEnable() {
    if (!_subscription)
        _subscription =
            MetaEvents::Subscribe<ArsenalCameraFocusEvent>(this, &DroneArsenalFocusView::OnCameraFocus);
    OnCameraFocus(ArsenalCameraFocus::Current());
}

void DroneArsenalFocusView::OnDestroy() {
    if (_subscription) _subscription->Dispose();
    _subscription.reset();
}

// For a weapon type the first entry with a matching type and an existing camera wins, otherwise
// the default arsenal camera is used. If no camera is found, the rig stays as it is.
void DroneArsenalFocusView::OnCameraFocus(const ArsenalCameraFocusEvent& evt) {
    ShowroomVirtualCamera* chosen = nullptr;
    switch (evt.Target) {
        case ArsenalCameraTarget::MenuIdle:
            chosen = menuIdleCamera.Get();
            break;
        case ArsenalCameraTarget::Default:
            chosen = arsenalDefaultCamera.Get();
            break;
        case ArsenalCameraTarget::WeaponType:
            for (const TypeCamera& tc : typeCameras) {
                if (tc.type == evt.Type && tc.camera) {
                    chosen = tc.camera.Get();
                    break;
                }
            }
            if (!chosen) chosen = arsenalDefaultCamera.Get();
            break;
        default:
            return;
    }
    if (CameraRigSwitcher* s = switcher.Get(); s && chosen) s->SwitchTo(chosen);
}

// A weapon may have several geometry entries, so repeats are dropped by pointer identity and
// first-seen order is kept.
std::vector<std::shared_ptr<const WeaponConfigBase>> DroneWeaponLoadoutView::CollectWeapons() const {
    std::vector<std::shared_ptr<const WeaponConfigBase>> out;
    for (const WeaponGeometry& entry : weapons)
        if (entry.weapon && std::find(out.begin(), out.end(), entry.weapon) == out.end())
            out.push_back(entry.weapon);
    return out;
}

// The saved loadout is applied only when nothing is selected, so a current selection is not
// replaced. Subscribing comes after it, and the explicit Refresh then shows the result once.
void DroneWeaponLoadoutView::OnEnable() {
    if (restoreFromSaveIfEmpty && ArsenalWeaponSelection::Selected().empty())
        ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(
            &PlayerProgress::Instance(), CollectWeapons(), levelsConfigForWeaponUnlock.get());
    ArsenalWeaponSelection::SelectedChanged +=
        engine::Delegate<void()>(this, &DroneWeaponLoadoutView::Refresh);
    Refresh();
}

void DroneWeaponLoadoutView::OnDisable() {
    ArsenalWeaponSelection::SelectedChanged -=
        engine::Delegate<void()>(this, &DroneWeaponLoadoutView::Refresh);
}

// Parts of unselected weapons are hidden in the same pass that shows the others. A part listed
// under two weapons would take the state of the later entry, so keep the lists disjoint.
void DroneWeaponLoadoutView::Refresh() {
    std::string shownNames;
    for (const WeaponGeometry& entry : weapons) {
        const bool shown = entry.weapon && ArsenalWeaponSelection::IsSelected(entry.weapon.get());
        for (const auto& part : entry.geometry)
            if (engine::GameObject* go = part.Get()) go->SetActive(shown);
        if (shown)
            shownNames +=
                (shownNames.empty() ? std::string() : std::string(", ")) + entry.weapon->AssetName();
    }
    // What the drone carries, once per change: the trail a run leaves of the loadout it showed.
    if (shownNames == _lastShown) return;
    _lastShown = shownNames;
    engine::Log("DroneWeaponLoadoutView: showing " +
                (shownNames.empty() ? std::string("nothing") : shownNames));
}

void OrbitalAutoRotate::Update() {
    if (ShowroomVirtualCamera* cam = orbitalFollow.Get())
        cam->horizontalAxis += rotationSpeed * engine::Time::DeltaTime();
}

}  // namespace game
