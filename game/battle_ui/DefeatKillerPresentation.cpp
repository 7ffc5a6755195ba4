/*
 * Shows who killed the last ally and turns the camera towards that killer. The presentation
 * listens for ally deaths, and once nobody is left alive it runs a routine that starts the camera
 * aim, fills the overlay and hides it after a set real time. The aim runs its own routine, which
 * takes over from the orbit control and turns a pivot a little each frame. Disabling either
 * component stops its routine, and disabling the presentation also cancels the aim.
 */
#include "game/battle_ui/DefeatKillerPresentation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/EnemyKillerDisplay.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/UnitContourBounds.h"

namespace game {

namespace {

// True for an empty string too, so an unset title or subtitle falls through to its substitute.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// ---- DefeatKillerCameraAim ----

engine::Vec3 DefeatKillerCameraAim::AimPointOf(engine::GameObject& killer) {
    // Looks for contour bounds on the killer, then above it, then below it, because the killer may
    // be any part of a unit. Without bounds the centre of a mesh is used, and without a mesh the
    // object's own position.
    UnitContourBounds* bounds = killer.GetComponent<UnitContourBounds>();
    if (!bounds) bounds = killer.GetComponentInParent<UnitContourBounds>();
    if (!bounds) bounds = killer.GetComponentInChildren<UnitContourBounds>(true);
    if (bounds) return bounds->GetBounds().center;
    if (auto* mesh = killer.GetComponentInChildren<engine::render::MeshRenderer>(true))
        return mesh->bounds().center;
    return killer.transform().position();
}

void DefeatKillerCameraAim::FocusOnKiller(engine::GameObject* killer) {
    if (!IsActiveAndEnabled() || !killer) return;
    // Only one focus routine may run, since two would turn the same pivot towards different
    // targets.
    if (_routine) StopRoutine(_routine);
    _routine = StartRoutine(Focus(killer));
}

void DefeatKillerCameraAim::CancelFocus() {
    if (_routine) StopRoutine(_routine);
    _routine = {};
    _cam.Reset();
    _orbit.Reset();
    _rotationPivot.Reset();
}

void DefeatKillerCameraAim::OnDisable() { CancelFocus(); }

// Takes the killer as a scene reference and not as a raw pointer, so the loop can check on each
// frame whether it still exists.
engine::Routine DefeatKillerCameraAim::Focus(engine::Ref<engine::GameObject> killer) {
    engine::render::Camera* camera = nullptr;
    if (PlayerContext* context = PlayerContext::Instance()) camera = context->PlayerCamera();
    if (!camera) camera = engine::render::Camera::main();
    if (!camera) {
        _routine = {};
        co_return;
    }
    _cam = camera;
    CameraOrbit* orbit = camera->gameObject().GetComponentInParent<CameraOrbit>(true);
    _orbit = orbit;
    _cachedLocalChainPivotToCam = engine::math::Identity();
    if (orbit) {
        _rotationPivot = &orbit->transform();
        // The look control would write its own rotation over ours and let the player turn away.
        orbit->SetEnabled(false);
        engine::Quat chain = engine::math::Identity();
        bool reached = false;
        // Climbs from the camera to the pivot, putting each parent's local rotation in front. With
        // an arm between pivot and camera the chain is arm times camera, without the pivot's own
        // rotation. A camera sitting on the pivot itself gives identity.
        for (engine::Transform* t = &camera->transform(); t; t = t->parent()) {
            if (t == &orbit->transform()) {
                reached = true;
                break;
            }
            chain = t->localRotation() * chain;
        }
        _cachedLocalChainPivotToCam = reached ? chain : engine::math::Identity();
    } else {
        _rotationPivot = &camera->transform();
    }
    // The first turn waits for the next frame: turning now would apply the last frame's time before any
    // time of the close-up has passed.
    co_await engine::NextFrame();
    while (true) {
        engine::GameObject* target = killer.Get();
        engine::render::Camera* cam = _cam.Get();
        engine::Transform* pivot = _rotationPivot.Get();
        if (!IsActiveAndEnabled() || !target || !target->activeInHierarchy() || !cam || !pivot) break;
        const engine::Vec3 d = AimPointOf(*target) - cam->transform().position();
        // Skips the turn when camera and aim point are within 0.0001 units, as no direction can be
        // taken from so short a vector.
        if (glm::dot(d, d) >= 1e-8f) {
            const engine::Quat look = engine::math::LookRotation(d);
            // Exponential smoothing gives the same turn at any frame rate. At speed 6, one step of
            // 0.1 seconds covers about 45 percent of the way, and two steps of 0.05 seconds cover
            // the same. Unscaled time keeps the turn going when game time is slowed or stopped.
            const float b = 1.f - std::exp(-rotationSmoothSpeed * engine::Time::UnscaledDeltaTime());
            if (_orbit) {
                // The camera's world rotation is the pivot's rotation times the chain, so the
                // pivot needs the wanted look times the inverse of the chain.
                const engine::Quat goal = look * glm::inverse(_cachedLocalChainPivotToCam);
                pivot->SetRotation(engine::math::Slerp(pivot->rotation(), goal, b));
            } else {
                cam->transform().SetRotation(engine::math::Slerp(cam->transform().rotation(), look, b));
            }
        }
        co_await engine::NextFrame();
    }
    _routine = {};
    _cam.Reset();
    _orbit.Reset();
    _rotationPivot.Reset();
}

// ---- DefeatKillerPresentation ----

void DefeatKillerPresentation::Awake() {
    // An aim component wired by the scene takes precedence over one on this object.
    if (!killerCameraAim) killerCameraAim = gameObject().GetComponent<DefeatKillerCameraAim>();
    ShowOverlay(false);
}

void DefeatKillerPresentation::OnEnable() {
    if (_subscribed) return;
    AllyRegistry::OnAllyDied += {this, &DefeatKillerPresentation::HandleAllyDied};
    _subscribed = true;
}

void DefeatKillerPresentation::OnDisable() {
    if (_subscribed) AllyRegistry::OnAllyDied -= {this, &DefeatKillerPresentation::HandleAllyDied};
    _subscribed = false;
    if (_routine) StopRoutine(_routine);
    _routine = {};
    if (DefeatKillerCameraAim* aim = killerCameraAim.Get()) aim->CancelFocus();
    ShowOverlay(false);
}

void DefeatKillerPresentation::HandleAllyDied(AllyUnit&, engine::GameObject* killer) {
    // Only the death that leaves no ally alive passes. This needs the registry to have taken the
    // dead unit out of its count before it raises the event.
    if (!presentationEnabled || !IsActiveAndEnabled() || AllyRegistry::AliveCount() > 0) return;
    if (_routine) StopRoutine(_routine);
    _routine = StartRoutine(Present(killer));
}

void DefeatKillerPresentation::ShowOverlay(bool shown) {
    if (engine::GameObject* root = overlayRoot.Get()) root->SetActive(shown);
}

void DefeatKillerPresentation::SetTexts(engine::GameObject* killer) {
    EnemyKillerDisplay* display = nullptr;
    if (killer) {
        display = killer->GetComponent<EnemyKillerDisplay>();
        if (!display) display = killer->GetComponentInParent<EnemyKillerDisplay>();
    }
    // The display's title wins, then the killer object's name, and this default remains only when
    // there is no killer.
    std::string title = UnknownKillerTitle;
    if (display && !IsBlank(display->displayTitle))
        title = display->displayTitle;
    else if (killer)
        title = killer->name;
    const std::string subtitle =
        display && !IsBlank(display->displaySubtitle) ? display->displaySubtitle : "";
    if (engine::Text* text = killerTitleText.Get()) text->SetText(title);
    if (engine::Text* text = killerSubtitleText.Get()) {
        text->SetText(subtitle);
        // An empty subtitle deactivates its whole object, and a later one with text activates it
        // again.
        text->gameObject().SetActive(!subtitle.empty());
    }
}

engine::Routine DefeatKillerPresentation::Present(engine::Ref<engine::GameObject> killer) {
    // A death without a killer still shows the overlay with the unknown title, as FocusOnKiller
    // ignores null.
    if (DefeatKillerCameraAim* aim = killerCameraAim.Get()) aim->FocusOnKiller(killer.Get());
    ShowOverlay(true);
    SetTexts(killer.Get());
    // Counted in real time, so a changed time scale does not alter how long the overlay stays. A
    // negative duration is treated as 0.
    co_await engine::RealSeconds(std::max(presentationDurationSeconds, 0.f));
    // The camera keeps following the killer after the overlay has gone.
    ShowOverlay(false);
    _routine = {};
}

}  // namespace game
