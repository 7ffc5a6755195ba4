/*
 * Drives the aiming overlay. AimCanvasUI listens to combat events and each frame gathers units
 * from the registries, then passes them to AimCanvasLogicUI, which handles the fade, crosshair
 * pulse, hit marker, tilt bar, compass and unit markers. Each kind of marker has a live list, an
 * alpha list of the same length and a spare list of switched-off markers for reuse. A live marker
 * belongs to a unit only by its index in that frame's list, not by identity. EnemyContourUI shows
 * the health of whichever unit its contour is given.
 */
#include "game/battle_ui/AimCanvasUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Mathf.h"
#include "engine/input/Screen.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/UnitContourBounds.h"
#include "game/events/CombatEvents.h"
#include "game/events/EventRecords.h"
#include "game/progress/LevelBuffs.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;

using engine::Clamp01;
using engine::MoveTowards;

bool ApproximatelyZero(float a) { return std::fabs(a) < 1e-30f; }

// Maps 0 to 0 and 1 to 1, but may pass 1 on the way: OutBack at u = 0.5 gives 1 - 0.3377 + 0.4254,
// about 1.088.
float Ease(ShotImpactEasing easing, float u) {
    switch (easing) {
        case ShotImpactEasing::Quadratic:
            return u * u;
        case ShotImpactEasing::OutBack: {
            const float v = u - 1.f;
            return 1.f + 2.70158f * v * v * v + 1.70158f * v * v;
        }
        case ShotImpactEasing::Elastic:
            if (u <= 0.f) return 0.f;
            // The formula below leaves about 1.0005 at u = 1, so the end is returned exactly.
            if (u >= 1.f) return 1.f;
            return std::pow(2.f, -10.f * u) *
                       std::sin((10.f * u - 0.75f) * 2.f * std::numbers::pi_v<float> / 3.f) +
                   1.f;
        // Four parabolas that meet at height 1. The first gets there at u = 1 / 2.75, as 7.5625 is
        // 2.75 squared; the others dip to 0.75, 0.9375 and 0.984375.
        case ShotImpactEasing::Bounce: {
            constexpr float k = 7.5625f;
            if (u < 1.f / 2.75f) return k * u * u;
            if (u < 2.f / 2.75f) {
                const float v = u - 1.5f / 2.75f;
                return k * v * v + 0.75f;
            }
            if (u < 2.5f / 2.75f) {
                const float v = u - 2.25f / 2.75f;
                return k * v * v + 0.9375f;
            }
            const float v = u - 2.625f / 2.75f;
            return k * v * v + 0.984375f;
        }
    }
    // Reached only by a value outside the cases above, which is treated as Quadratic.
    return u * u;
}

Vec2 ScreenCentre() { return Vec2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f); }

Vec3 PositionOf(const engine::Component& unit) { return unit.transform().position(); }

// Enemies and allies are asked for their own health; a component lookup serves other types and may
// find none.
game::Health* HealthOf(engine::Component& unit) {
    if (auto* enemy = dynamic_cast<EnemyUnit*>(&unit)) return enemy->Health();
    if (auto* ally = dynamic_cast<AllyUnit*>(&unit)) return ally->Health();
    return unit.GetComponent<game::Health>();
}

void SetActiveIfChanged(engine::GameObject& go, bool active) {
    if (go.activeSelf() != active) go.SetActive(active);
}

// Screen points into a screen-space rect's local space: the inverse of the 2D affine part of its matrix.
struct ScreenToLocal {
    explicit ScreenToLocal(engine::RectTransform& rect) {
        Vec2 origin;
        // Has to come before the matrix is read. The mapped point itself is not used, only the
        // success flag.
        valid = rect.ScreenPointToLocal(Vec2(0.f), origin);  // also brings the layout up to date
        const engine::Mat4 m = rect.transform().LocalToWorldMatrix();
        // The matrix is indexed by column, so screen = (a * x + b * y, c * x + d * y) + t.
        a = m[0].x, b = m[1].x, c = m[0].y, d = m[1].y;
        t = Vec2(m[3]);
        det = a * d - b * c;
        // A rect scaled to nothing has a determinant of 0 and no inverse. Callers must test valid
        // before Map, which divides by det.
        valid = valid && std::abs(det) >= 1e-12f;
    }
    // With a scale of 2 and t = (100, 50), a = d = 2 and det = 4, so screen (140, 90) gives q =
    // (40, 40) and the local point (20, 20).
    Vec2 Map(Vec2 screen) const {
        const Vec2 q = screen - t;
        return Vec2((d * q.x - b * q.y) / det, (a * q.y - c * q.x) / det);
    }
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, det = 1.f;
    Vec2 t{0.f};
    bool valid = false;
};

}  // namespace

// Goes out and back: u falls from 1 to 0 in the first half and rises again in the second, so the
// result is 0 at both ends and 1 at t = 0.5. Quadratic at t = 0.25 has u = 0.5 and gives 0.75. An
// easing that passes 1 makes the result negative, which ShotImpact clamps.
float ShotImpactCurve(ShotImpactEasing easing, float t) {
    const float u = t <= 0.5f ? 1.f - 2.f * t : 2.f * (t - 0.5f);
    return 1.f - Ease(easing, u);
}

// ---- EnemyContourUI ----

void EnemyContourUI::OnEnable() {
    // Contours are reused for other units. Forgetting the last one makes the smooth bar snap to
    // the next unit's health instead of sliding from the old one's.
    _lastTarget.Reset();
    _hadTarget = false;
    _smoothScaleX = 1.f;
}

void EnemyContourUI::RefreshFromTarget(engine::Component* unit) {
    // No unit, no health or a maximum of 0 shows as a full bar; the test on the maximum also
    // prevents a division by zero.
    float f = 1.f;
    if (unit) {
        const game::Health* health = HealthOf(*unit);
        if (health && health->MaxHealth() > 0)
            f = Clamp01(static_cast<float>(health->CurrentHealth()) /
                        static_cast<float>(health->MaxHealth()));
    }
    // A destroyed last unit compares as none, so whatever comes next counts as a new unit.
    if (!_hadTarget || _lastTarget.Get() != unit) {
        _lastTarget = unit;
        _hadTarget = true;
        // A new unit starts with both bars equal; only later changes make the smooth one trail.
        _smoothScaleX = f;
    }
    if (engine::RectTransform* bar = hpBarInstant.Get()) {
        Vec3 s = bar->transform().localScale();
        s.x = f;
        bar->transform().SetLocalScale(s);
    }
    // The speed is in bar lengths per second of game time: at 2, a drop from 1 to 0.5 takes 0.25
    // seconds to catch up.
    _smoothScaleX = MoveTowards(_smoothScaleX, f, hpBarSmoothSpeed * engine::Time::DeltaTime());
    if (engine::RectTransform* bar = hpBarSmooth.Get()) {
        Vec3 s = bar->transform().localScale();
        s.x = _smoothScaleX;
        bar->transform().SetLocalScale(s);
    }
}

// ---- AimCanvasLogicUI: fade, pulse, marker, tilt, compass ----

void AimCanvasLogicUI::Awake() {
    EnsureCanvasGroup();
    // The resting size that each pulse starts from and returns to.
    if (engine::RectTransform* c = crosshair.Get()) _crosshairBaseSize = c->sizeDelta();
    if (damageIndicatorRect) {
        if (!damageIndicatorImage) damageIndicatorImage = damageIndicatorRect->GetComponent<engine::Image>();
        if (engine::Image* image = damageIndicatorImage.Get())
            image->color = engine::Vec4(1.f, 1.f, 1.f, 0.f);
    }
}

// Uses the assigned group, else one on this object, else adds one. EnableUI and DisableUI call it
// too, so they do not depend on Awake having run.
void AimCanvasLogicUI::EnsureCanvasGroup() {
    if (fadeCanvasGroup) return;
    fadeCanvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
    if (!fadeCanvasGroup) fadeCanvasGroup = &gameObject().AddComponent<engine::CanvasGroup>();
}

float AimCanvasLogicUI::Alpha() const { return fadeCanvasGroup ? fadeCanvasGroup->alpha : 1.f; }

void AimCanvasLogicUI::ApplyAlpha(float alpha) {
    engine::CanvasGroup* group = fadeCanvasGroup.Get();
    if (!group) return;
    group->alpha = Clamp01(alpha);
    // An overlay that can hardly be seen must not catch touches.
    const bool live = group->alpha > 0.001f;
    group->blocksRaycasts = live;
    group->interactable = live;
}

void AimCanvasLogicUI::EnableUI(float durationSeconds) {
    _uiFadeInTransition = false;
    // Comes before the fade is set up, because Update advances it and needs an active object.
    gameObject().SetActive(true);
    EnsureCanvasGroup();
    const float current = Alpha();
    // The fade starts from the current alpha, so reversing a running one does not jump. If the
    // overlay is already opaque, or no duration is given, the end state is applied directly.
    if (durationSeconds > 0.f && !engine::Approximately(1.f, current)) {
        _uiFadeInTransition = true;
        _uiFadeFromAlpha = current;
        _uiFadeToAlpha = 1.f;
        _uiFadeElapsed = 0.f;
        _uiFadeDuration = durationSeconds;
    } else {
        ApplyAlpha(1.f);
    }
}

// Hides by alpha alone: the object stays active, so a later EnableUI continues from the alpha
// reached.
void AimCanvasLogicUI::DisableUI(float durationSeconds) {
    _uiFadeInTransition = false;
    // An inactive object gets no Update to run a fade, so its alpha is left as it is.
    if (!gameObject().activeInHierarchy()) return;
    EnsureCanvasGroup();
    const float current = Alpha();
    if (durationSeconds > 0.f && !ApproximatelyZero(current)) {
        _uiFadeInTransition = true;
        _uiFadeFromAlpha = current;
        _uiFadeToAlpha = 0.f;
        _uiFadeElapsed = 0.f;
        _uiFadeDuration = durationSeconds;
    } else {
        ApplyAlpha(0.f);
    }
}

void AimCanvasLogicUI::Update() {
    if (!_uiFadeInTransition) return;
    // Unscaled time keeps the fade's length the same when game time is slowed or stopped.
    _uiFadeElapsed += engine::Time::UnscaledDeltaTime();
    const float a = _uiFadeDuration > 0.f ? Clamp01(_uiFadeElapsed / _uiFadeDuration) : 1.f;
    ApplyAlpha(_uiFadeFromAlpha + (_uiFadeToAlpha - _uiFadeFromAlpha) * a);
    if (a >= 1.f) _uiFadeInTransition = false;
}

void AimCanvasLogicUI::TriggerShotImpact() {
    if (!crosshair) return;
    if (_pulseRoutine) StopRoutine(_pulseRoutine);
    const Vec2 base = _crosshairBaseSize;
    // A stored size this close to zero counts as not measured, for instance when the crosshair was
    // assigned after Awake. Otherwise the current size is not used, since it may be in mid-pulse
    // and the crosshair would grow from shot to shot.
    if (base.x * base.x + base.y * base.y < 0.01f) _crosshairBaseSize = crosshair->sizeDelta();
    _pulseRoutine = StartRoutine(ShotImpact());
}

engine::Routine AimCanvasLogicUI::ShotImpact() {
    const Vec2 base = _crosshairBaseSize;
    const Vec2 peak = base + Vec2(shotImpactSizeAdd);
    float elapsed = 0.f;
    while (true) {
        // Fetched anew each frame, since the crosshair may be destroyed during the wait.
        engine::RectTransform* rect = crosshair.Get();
        if (!rect) co_return;
        // Tested before the division below, so a duration of 0 simply restores the base size. It
        // also removes what is left of the pulse after the last step.
        if (elapsed >= shotImpactDuration) {
            rect->SetSizeDelta(base);
            break;
        }
        elapsed += engine::Time::DeltaTime();
        const float c = Clamp01(ShotImpactCurve(shotImpactEasing, elapsed / shotImpactDuration));
        rect->SetSizeDelta(base + (peak - base) * c);
        co_await engine::NextFrame();
    }
    _pulseRoutine = {};
}

void AimCanvasLogicUI::TriggerDamageIndicator(int, bool wasKill) {
    if (!damageIndicatorRect) return;
    if (!damageIndicatorImage) damageIndicatorImage = damageIndicatorRect->GetComponent<engine::Image>();
    if (!damageIndicatorImage) return;
    if (_markerRoutine) StopRoutine(_markerRoutine);
    // A new hit restarts the marker from transparent, even if the previous one was still showing.
    _markerRoutine = StartRoutine(DamageIndicator(wasKill));
}

// Creates one marker routine and drops it without running it, so that its frame is in the pool
// before the first hit.
void AimCanvasLogicUI::PrepareRoutineFrames() {
    [[maybe_unused]] const engine::Routine made = DamageIndicator(false);
}

// Plays three phases in game time: grow and appear, hold, then fade out at the final scale.
engine::Routine AimCanvasLogicUI::DamageIndicator(bool wasKill) {
    const engine::Vec4 target = wasKill ? damageIndicatorKillColor : damageIndicatorColor;
    // A negative scale means leave the scale alone, which the fade-out uses. Both refs are looked
    // up on each call, as either object may go during a wait.
    auto paint = [this](engine::Vec4 colour, float scale) {
        if (engine::Image* image = damageIndicatorImage.Get()) image->color = colour;
        if (scale >= 0.f)
            if (engine::RectTransform* rect = damageIndicatorRect.Get())
                rect->transform().SetLocalScale(Vec3(scale, scale, 1.f));
    };
    paint(engine::Vec4(target.x, target.y, target.z, 0.f), damageIndicatorScaleFrom);
    float elapsed = 0.f;
    while (elapsed < damageIndicatorShowDuration) {
        elapsed += engine::Time::DeltaTime();
        const float r = elapsed / damageIndicatorShowDuration;
        // A slow start: at half the show time r is 0.5 and k is 0.25, so the marker is a quarter
        // opaque and a quarter of the way between the two scales.
        const float k = std::min(1.f, r * r);
        paint(engine::Vec4(target.x, target.y, target.z, k),
              damageIndicatorScaleFrom + (damageIndicatorScaleTo - damageIndicatorScaleFrom) * k);
        co_await engine::NextFrame();
    }
    // Sets the exact end state, which also covers a show duration of 0, where the loop does not
    // run.
    paint(engine::Vec4(target.x, target.y, target.z, 1.f), damageIndicatorScaleTo);
    co_await engine::Seconds(damageIndicatorHoldDuration);
    // The fade keeps the colour the image has after the hold.
    const engine::Vec4 kept = damageIndicatorImage ? damageIndicatorImage->color : target;
    elapsed = 0.f;
    while (elapsed < damageIndicatorFadeOutDuration) {
        elapsed += engine::Time::DeltaTime();
        const float p = elapsed / damageIndicatorFadeOutDuration;
        // Comes down to (1 - p) squared: at p = 0.5 the alpha is 0.25.
        const float alpha = 1.f - Clamp01(1.f - (1.f - p) * (1.f - p));
        paint(engine::Vec4(kept.x, kept.y, kept.z, alpha), -1.f);
        co_await engine::NextFrame();
    }
    // The last step can overshoot: p = 1.1 leaves an alpha of 0.01, which this clears.
    paint(engine::Vec4(kept.x, kept.y, kept.z, 0.f), -1.f);
    _markerRoutine = {};
}

void AimCanvasLogicUI::SetCameraVerticalTiltAngle(float angleDeg) {
    engine::RectTransform* bar = cameraVerticalTilt.Get();
    if (!bar) return;
    const engine::Transform* parent = bar->transform().parent();
    const engine::RectTransform* parentRect =
        parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    const float h = parentRect ? parentRect->rect().height : maxOffsetFallback;
    // Level or upward gives 0 and straight down gives 1. At -45 degrees with a parent 400 high, k
    // is 0.5 and the bar's top edge sits 200 below the parent's.
    const float k = Clamp01(angleDeg / -90.f);
    const Vec2 offset = bar->offsetMax();
    bar->SetOffsetMax(Vec2(offset.x, -k * h));
}

void AimCanvasLogicUI::SetCompassYaw(float yawDeg) {
    // Letters a quarter turn apart are one spacing apart. With a spacing of 180 a degree is 2
    // units, so at a yaw of 80 the E stands 20 right of centre.
    const float pxPerDegree = compassLetterSpacing / 90.f;
    const struct {
        engine::RectTransform* rect;
        float angle;
    } letters[] = {
        {compassN.Get(), 0.f}, {compassE.Get(), 90.f}, {compassS.Get(), 180.f}, {compassW.Get(), 270.f}};
    for (const auto& letter : letters) {
        if (!letter.rect) continue;
        // The difference is taken the short way round: at a yaw of 350 the N is at +10 degrees,
        // not -350.
        const float d = engine::math::DeltaAngle(yawDeg, letter.angle);
        letter.rect->SetAnchoredPosition(Vec2(d * pxPerDegree, letter.rect->anchoredPosition().y));
    }
    // Three equal segments form an endless line: one that leaves at one end comes back at the
    // other, a total length further on.
    const float l = bottomLineSegmentLength;
    const float total = 3.f * l;
    const float half = 1.5f * l;
    const float shift = -yawDeg * pxPerDegree;
    engine::RectTransform* segments[] = {bottomLineSegment0.Get(), bottomLineSegment1.Get(),
                                         bottomLineSegment2.Get()};
    for (int k = 0; k < 3; ++k) {
        // A length of 0 would make fmod return NaN.
        if (!segments[k] || total == 0.f) continue;
        // fmod keeps the sign of its first argument, so total is added and the remainder taken
        // again. With l = 100, k = 0 and a shift of -200: -50 becomes 250, and the segment lands
        // at 250 - 150 = 100.
        const float w = std::fmod(std::fmod(static_cast<float>(k) * l + shift + half, total) + total, total);
        segments[k]->SetAnchoredPosition(Vec2(w - half, segments[k]->anchoredPosition().y));
    }
}

// ---- Markers ----

float AimCanvasLogicUI::ReferenceWidth(const engine::RectTransform* rect) {
    if (!rect) return 600.f;
    // Measured between world corners, so the container's scale is included and the result can be
    // compared with distances between screen points.
    const auto corners = rect->GetWorldCorners();
    const Vec2 a(corners[0].x, corners[0].y);
    const Vec2 b(corners[3].x, corners[3].y);
    return glm::length(b - a);
}

// Prefers the unit's own UnitContourBounds. Without it the first enabled renderer alone decides,
// and with none a 2 x 2 x 2 box at the unit's position.
engine::render::Bounds AimCanvasLogicUI::WorldBoxOf(engine::Component& unit) {
    if (auto* bounds = unit.GetComponent<UnitContourBounds>()) return bounds->GetBounds();
    for (auto* renderer : unit.GetComponentsInChildren<engine::render::MeshRenderer>()) {
        if (renderer->enabled()) return renderer->bounds();
    }
    return engine::render::Bounds(PositionOf(unit), Vec3(2.f));
}

// Arrows that are still fading count as active too.
bool AimCanvasLogicUI::HasEnyActiveArrows() const {
    if (_spawnedArrows.empty()) return false;
    return std::any_of(_arrowAlphas.begin(), _arrowAlphas.end(), [](float a) { return a > 0.001f; });
}

// An index past the end throws; a marker whose object has been destroyed gives null.
engine::RectTransform* AimCanvasLogicUI::Arrow(std::size_t i) const {
    return _spawnedArrows.at(i).rect.Get();
}
engine::RectTransform* AimCanvasLogicUI::EnemyContour(std::size_t i) const {
    return _spawnedContours.at(i).rect.Get();
}
engine::RectTransform* AimCanvasLogicUI::AllyContour(std::size_t i) const {
    return _spawnedAllyContours.at(i).rect.Get();
}

// With spanWidth the rect stretches across the whole container at mid-height, so turning it about
// its centre swings its content round the container's centre.
AimCanvasLogicUI::Marker AimCanvasLogicUI::MakeMarker(const engine::ObjectTemplate& tpl,
                                                      engine::Transform& parent, bool spanWidth) {
    engine::GameObject& go = engine::Spawn(tpl, &parent);
    auto& rect = engine::RectTransform::Ensure(go);
    go.transform().SetLocalScale(Vec3(1.f));
    if (spanWidth) {
        // Read before the anchors change, so that the template's vertical offsets can be put back
        // while the horizontal ones become 0.
        const Vec2 offMin = rect.offsetMin();
        const Vec2 offMax = rect.offsetMax();
        rect.SetAnchors(Vec2(0.f, 0.5f), Vec2(1.f, 0.5f));
        rect.SetOffsetMin(Vec2(0.f, offMin.y));
        rect.SetOffsetMax(Vec2(0.f, offMax.y));
    } else {
        rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    }
    rect.SetPivot(Vec2(0.5f));
    auto* group = go.GetComponent<engine::CanvasGroup>();
    if (!group) group = &go.AddComponent<engine::CanvasGroup>();
    // Matches the alpha of 0 that ResizeMarkers stores for a marker it adds, so it fades in.
    group->alpha = 0.f;
    return Marker{&rect, group};
}

void AimCanvasLogicUI::PrefillKind(std::vector<Marker>& markers, std::vector<float>& alphas,
                                   std::vector<Marker>& spare, std::size_t n,
                                   const engine::ObjectTemplate& tpl, engine::RectTransform* container,
                                   bool spanWidth) {
    // Reserved even when nothing can be made below, so the lists do not have to grow during play.
    markers.reserve(n);
    alphas.reserve(n);
    spare.reserve(n);
    // Live and spare markers count together, so a later call makes only what is missing: with 3
    // live and 2 spare, n = 8 makes 3.
    if (!container || !tpl.IsValid() || markers.size() + spare.size() >= n) return;
    // Made under an inactive holder, so nothing of theirs wakes or waits to start before they are shown.
    engine::GameObject& holder = engine::GameObject::Create("Markers (made ahead)", &container->transform());
    holder.SetActive(false);
    while (markers.size() + spare.size() < n) {
        const Marker made = MakeMarker(tpl, holder.transform(), spanWidth);
        spare.push_back(made);
        if (engine::RectTransform* rect = made.rect.Get()) {
            // Switched off by itself before it leaves the inactive holder; otherwise it would
            // become active under the container.
            rect->gameObject().SetActive(false);
            rect->transform().SetParent(&container->transform(), false);
        }
    }
    // Comes last, when the markers have moved out, since children would be destroyed with their
    // holder.
    engine::Destroy(&holder);
}

void AimCanvasLogicUI::PrefillMarkers(std::size_t enemies, std::size_t allies) {
    PrefillKind(_spawnedArrows, _arrowAlphas, _spareArrows, enemies, enemyCompassArrowTemplate,
                enemyCompassContainer.Get(), true);
    PrefillKind(_spawnedContours, _contourAlphas, _spareContours, enemies, enemyContourTemplate,
                enemyDetectionContainer.Get(), false);
    PrefillKind(_spawnedAllyContours, _allyContourAlphas, _spareAllyContours, allies, allyContourTemplate,
                allyDetectionContainer.Get(), false);
    // The scratch lists serve enemies and allies in turn, so they need room for the larger of the
    // two.
    _sortScratch.reserve(std::max(enemies, allies));
    _zoneScratch.reserve(std::max(enemies, allies));
}

// Brings the live list to exactly n, taking spares first, then making new markers, or moving the
// surplus to the spares. Markers and alphas must change together, because the update methods index
// both with the same number.
void AimCanvasLogicUI::ResizeMarkers(std::vector<Marker>& markers, std::vector<float>& alphas,
                                     std::vector<Marker>& spare, std::size_t n,
                                     const engine::ObjectTemplate& tpl, engine::RectTransform& container,
                                     bool spanWidth) {
    while (markers.size() < n && !spare.empty()) {
        const Marker back = spare.back();
        spare.pop_back();
        engine::RectTransform* rect = back.rect.Get();
        // A spare that is gone or about to go is dropped, and the loop tries the next one.
        if (!rect || rect->gameObject().IsDestroyPending()) continue;
        rect->gameObject().SetActive(true);
        if (engine::CanvasGroup* group = back.group.Get()) group->alpha = 0.f;
        markers.push_back(back);
        alphas.push_back(0.f);
    }
    while (markers.size() < n) {
        markers.push_back(MakeMarker(tpl, container.transform(), spanWidth));
        alphas.push_back(0.f);
    }
    // The surplus is taken from the end, whichever unit left the list. The remaining markers are
    // given to the units in their new order.
    while (markers.size() > n) {
        if (engine::RectTransform* rect = markers.back().rect.Get()) {
            rect->gameObject().SetActive(false);
            spare.push_back(markers.back());
        }
        markers.pop_back();
        alphas.pop_back();
    }
}

void AimCanvasLogicUI::UpdateEnemyCompassArrows(const std::vector<Vec3>* points,
                                                const engine::render::Camera* camera) {
    engine::RectTransform* container = enemyCompassContainer.Get();
    if (!enemyCompassArrowTemplate.IsValid() || !container || !camera) return;
    const bool any = points && !points->empty();
    // With no points the container alone is hidden; the arrows stay in the live list with their
    // alphas.
    SetActiveIfChanged(container->gameObject(), any);
    if (!any) return;
    ResizeMarkers(_spawnedArrows, _arrowAlphas, _spareArrows, points->size(), enemyCompassArrowTemplate,
                  *container, true);
    const float w = ReferenceWidth(container);
    // An arrow is hidden within hideR of the screen centre and full beyond showR. The minimum of 1
    // and the gap of at least 1 keep the division below from hitting zero.
    const float hideR = std::max(1.f, w * enemyCompassHideRadiusFactor);
    const float showR = std::max(hideR + 1.f, w * enemyCompassShowRadiusFactor);
    const float step = enemyCompassFadeSpeed * engine::Time::DeltaTime();
    const Vec2 centre = ScreenCentre();
    for (std::size_t i = 0; i < _spawnedArrows.size(); ++i) {
        Vec3 p = camera->WorldToScreenPoint((*points)[i]);
        // A point behind the camera projects mirrored through the centre. Mirroring it back, x =
        // 300 on a screen 1000 wide becomes 700, makes the arrow point to the side the enemy is
        // on.
        if (p.z <= 0.f) {
            p.x = engine::Screen::width() - p.x;
            p.y = engine::Screen::height() - p.y;
        }
        const float dx = p.x - centre.x;
        const float dy = p.y - centre.y;
        // With radii of 100 and 200, an enemy 150 from the centre gets a target of 0.5; the alpha
        // then moves there by at most step.
        const float target = Clamp01((std::sqrt(dx * dx + dy * dy) - hideR) / (showR - hideR));
        _arrowAlphas[i] = MoveTowards(_arrowAlphas[i], target, step);
        if (engine::CanvasGroup* group = _spawnedArrows[i].group.Get()) group->alpha = _arrowAlphas[i];
        if (engine::RectTransform* rect = _spawnedArrows[i].rect.Get()) {
            // 0 degrees points right and 90 up, in the rotation sense of the screen axes.
            const float degrees = std::atan2(dy, dx) * 180.f / std::numbers::pi_v<float>;
            rect->transform().SetLocalRotation(engine::math::Euler(0.f, 0.f, degrees));
        }
    }
}

// The out list must be empty on entry, since everything in it is sorted, not just what is added
// here. Both callers clear it first.
void AimCanvasLogicUI::CollectInZone(const std::vector<MarkerUnit>& units,
                                     const engine::render::Camera& camera, float radius,
                                     std::vector<MarkerUnit>& out) {
    const Vec2 centre = ScreenCentre();
    // Does not test for null: it is called only for units that passed the test in the loop below.
    auto distanceOf = [&](const MarkerUnit& unit) {
        const Vec3 p = camera.WorldToScreenPoint(PositionOf(*unit.Get()));
        return glm::length(Vec2(p.x, p.y) - centre);
    };
    for (const MarkerUnit& unit : units) {
        engine::Component* u = unit.Get();
        if (!u) continue;
        const Vec3 p = camera.WorldToScreenPoint(PositionOf(*u));
        // A point behind the camera can project close to the centre and would pass the radius
        // test.
        if (p.z <= 0.f) continue;
        if (glm::length(Vec2(p.x, p.y) - centre) <= radius) out.push_back(unit);
    }
    // Nearest first; distances are read once per unit so the order is stable within the frame.
    _sortScratch.clear();
    for (std::size_t i = 0; i < out.size(); ++i) _sortScratch.emplace_back(distanceOf(out[i]), i);
    // Equal distances keep their order by index: stable without stable_sort's buffer.
    std::sort(_sortScratch.begin(), _sortScratch.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    _zoneScratch.clear();
    for (const auto& entry : _sortScratch) _zoneScratch.push_back(out[entry.second]);
    // The swap hands over the sorted list without a copy. The old buffer becomes the next scratch
    // list, so both keep their capacity.
    out.swap(_zoneScratch);
}

void AimCanvasLogicUI::CollectEnemiesInDetectionZone(const std::vector<MarkerUnit>& enemies,
                                                     const engine::render::Camera* camera,
                                                     std::vector<MarkerUnit>& outEnemiesInZone) {
    outEnemiesInZone.clear();
    // The compass container gives the width that the radius is taken from, so without it no enemy
    // is in the zone.
    if (enemies.empty() || !camera || !enemyCompassContainer) return;
    const float radius =
        std::max(1.f, ReferenceWidth(enemyCompassContainer.Get()) * enemyDetectionRadiusFactor);
    CollectInZone(enemies, *camera, radius, outEnemiesInZone);
}

void AimCanvasLogicUI::CollectAlliesInDetectionZone(const std::vector<MarkerUnit>& allies,
                                                    const engine::render::Camera* camera,
                                                    std::vector<MarkerUnit>& outAlliesInZone) {
    outAlliesInZone.clear();
    if (allies.empty() || !camera) return;
    // Falls back to the compass container when allies have none of their own. If both are missing,
    // ReferenceWidth supplies its fixed 600.
    const engine::RectTransform* reference =
        allyDetectionContainer ? allyDetectionContainer.Get() : enemyCompassContainer.Get();
    const float radius = std::max(1.f, ReferenceWidth(reference) * allyDetectionRadiusFactor);
    CollectInZone(allies, *camera, radius, outAlliesInZone);
}

// Expects markers, alphas and units to have the same length; the callers ensure it by running
// ResizeMarkers with the list's size just before.
void AimCanvasLogicUI::PlaceContours(std::vector<Marker>& markers, std::vector<float>& alphas,
                                     const std::vector<MarkerUnit>& units, engine::RectTransform& container,
                                     const engine::render::Camera& camera, float fadeSpeed, float padding) {
    const float step = fadeSpeed * engine::Time::DeltaTime();
    const float p = std::max(0.f, padding);
    // The container's screen-to-local mapping, brought up to date once for every box of the frame.
    const ScreenToLocal toLocal(container);
    const engine::Rect r = container.rect();
    const Vec2 mid(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        engine::RectTransform* rect = markers[i].rect.Get();
        engine::Component* unit = units[i].Get();
        if (rect) {
            if (auto* bars = rect->GetComponent<EnemyContourUI>()) bars->RefreshFromTarget(unit);
        }
        if (rect && unit) {
            const engine::render::Bounds box = WorldBoxOf(*unit);
            float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;
            bool anyInFront = false;
            // The bits of c choose the signs of a corner: 5 is binary 101, so +x, -y, +z.
            for (int c = 0; c < 8; ++c) {
                const Vec3 corner = box.center + Vec3((c & 1) ? box.extents.x : -box.extents.x,
                                                      (c & 2) ? box.extents.y : -box.extents.y,
                                                      (c & 4) ? box.extents.z : -box.extents.z);
                const Vec3 s = camera.WorldToScreenPoint(corner);
                // Corners behind the camera project mirrored and would stretch the box across the
                // screen, so a unit partly behind it is framed by its front corners alone.
                if (s.z <= 0.f) continue;
                if (!anyInFront) {
                    minX = maxX = s.x;
                    minY = maxY = s.y;
                    anyInFront = true;
                } else {
                    minX = std::min(minX, s.x);
                    maxX = std::max(maxX, s.x);
                    minY = std::min(minY, s.y);
                    maxY = std::max(maxY, s.y);
                }
            }
            minX -= p;
            maxX += p;
            minY -= p;
            maxY += p;
            // If there is no usable box, the marker keeps the place and size it had.
            if (anyInFront && maxX - minX >= 1.f && maxY - minY >= 1.f && toLocal.valid) {
                const Vec2 centre = toLocal.Map(Vec2((minX + maxX) * 0.5f, (minY + maxY) * 0.5f));
                const Vec2 lower = toLocal.Map(Vec2(minX, minY));
                const Vec2 upper = toLocal.Map(Vec2(maxX, maxY));
                rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
                rect->SetPivot(Vec2(0.5f));
                // Local space is relative to the container's pivot; anchored positions to its centre.
                rect->SetAnchoredPosition(centre - mid);
                // The size comes from two mapped corners, so it is in the container's units
                // whatever its scale; the absolute value covers a mirrored axis.
                rect->SetSizeDelta(glm::abs(upper - lower));
            }
        }
        // Contours only fade in. A surplus one is switched off at once by ResizeMarkers.
        alphas[i] = MoveTowards(alphas[i], 1.f, step);
        if (engine::CanvasGroup* group = markers[i].group.Get()) group->alpha = alphas[i];
    }
}

void AimCanvasLogicUI::UpdateEnemyContours(const std::vector<MarkerUnit>* list,
                                           const engine::render::Camera* camera) {
    engine::RectTransform* container = enemyDetectionContainer.Get();
    if (!container || !enemyContourTemplate.IsValid() || !camera) {
        if (container) SetActiveIfChanged(container->gameObject(), false);
        return;
    }
    const std::size_t n = list ? list->size() : 0;
    SetActiveIfChanged(container->gameObject(), n > 0);
    ResizeMarkers(_spawnedContours, _contourAlphas, _spareContours, n, enemyContourTemplate, *container,
                  false);
    // Returns only after the resize, so an empty list still sends the old contours to the spares.
    // The list may be null here and must not be read.
    if (n == 0) return;
    PlaceContours(_spawnedContours, _contourAlphas, *list, *container, *camera, enemyContourFadeSpeed,
                  enemyContourPadding);
}

void AimCanvasLogicUI::UpdateAllyContours(const std::vector<MarkerUnit>* list,
                                          const engine::render::Camera* camera) {
    engine::RectTransform* container = allyDetectionContainer.Get();
    if (!container) return;
    // Unlike the enemy container, this one stays on with no allies in the zone; ResizeMarkers
    // hides the single contours.
    SetActiveIfChanged(container->gameObject(), true);
    if (!allyContourTemplate.IsValid() || !camera) return;
    const std::size_t n = list ? list->size() : 0;
    ResizeMarkers(_spawnedAllyContours, _allyContourAlphas, _spareAllyContours, n, allyContourTemplate,
                  *container, false);
    if (n == 0) return;
    PlaceContours(_spawnedAllyContours, _allyContourAlphas, *list, *container, *camera, allyContourFadeSpeed,
                  allyContourPadding);
}

// ---- AimCanvasUI ----

void AimCanvasUI::OnEnable() {
    // The guard keeps a repeated OnEnable from subscribing twice; OnDisable empties the handles so
    // that the next one subscribes again.
    if (!_firedSubscription)
        _firedSubscription =
            CombatEvents::Subscribe<PlayerWeaponFiredEvent>(this, &AimCanvasUI::OnWeaponFired);
    if (!_damageSubscription)
        _damageSubscription =
            CombatEvents::Subscribe<PlayerDealtDamageEvent>(this, &AimCanvasUI::OnDealtDamage);
}

void AimCanvasUI::OnDisable() {
    if (_firedSubscription) _firedSubscription->Dispose();
    if (_damageSubscription) _damageSubscription->Dispose();
    _firedSubscription.reset();
    _damageSubscription.reset();
}

void AimCanvasUI::OnDestroy() { OnDisable(); }

void AimCanvasUI::OnWeaponFired(const PlayerWeaponFiredEvent&) {
    if (AimCanvasLogicUI* view = logicUI.Get()) view->TriggerShotImpact();
}

void AimCanvasUI::OnDealtDamage(const PlayerDealtDamageEvent& e) {
    if (AimCanvasLogicUI* view = logicUI.Get()) view->TriggerDamageIndicator(e.Damage, e.WasKill);
}

void AimCanvasUI::Update() {
    AimCanvasLogicUI* view = logicUI.Get();
    if (!view) return;
    // The camera is kept between frames and fetched again once the ref is empty.
    if (!_camera) {
        if (PlayerContext* context = PlayerContext::Instance()) _camera = context->PlayerCamera();
    }
    const engine::render::Camera* camera = _camera.Get();
    if (!camera) return;
    const Vec3 f = camera->transform().forward();
    constexpr float kDeg = 180.f / std::numbers::pi_v<float>;
    // The height of a unit forward vector gives the pitch: 0 when level, -90 straight down.
    // Rounding can take it just past 1, where asin would return NaN, hence the clamp.
    view->SetCameraVerticalTiltAngle(std::asin(std::clamp(f.y, -1.f, 1.f)) * kDeg);
    // Gives 0 along +z and 90 along +x, in line with the angles SetCompassYaw uses for N and E.
    view->SetCompassYaw(std::atan2(f.x, f.z) * kDeg);

    // Every unit of the mission is registered from its start, later waves included: the markers and lists
    // are made for all of them at once rather than one by one as they come into view.
    if (EnemyRegistry::All().size() > _preparedEnemies || AllyRegistry::All().size() > _preparedAllies) {
        // Each count keeps its highest value, so this block runs again only when a registry
        // outgrows it, and a shrinking one does not undo the other's.
        _preparedEnemies = std::max(_preparedEnemies, EnemyRegistry::All().size());
        _preparedAllies = std::max(_preparedAllies, AllyRegistry::All().size());
        view->PrefillMarkers(_preparedEnemies, _preparedAllies);
        _enemyPositions.reserve(_preparedEnemies);
        _enemies.reserve(_preparedEnemies);
        _enemiesInZone.reserve(_preparedEnemies);
        _allies.reserve(_preparedAllies);
        _alliesInZone.reserve(_preparedAllies);
    }
    _enemyPositions.clear();
    _enemies.clear();
    for (const EnemyRegistry::Entry& entry : EnemyRegistry::All()) {
        EnemyUnit* enemy = entry.Get();
        // An enemy left out here gets no arrow and no contour, and IsEnemyInCrosshair does not see
        // it either.
        if (!enemy || !enemy->IsVisibleToPlayerSystems()) continue;
        _enemyPositions.push_back(enemy->transform().position());
        _enemies.emplace_back(enemy);
    }
    view->UpdateEnemyCompassArrows(&_enemyPositions, camera);
    // The compass arrows do not depend on this buff; only the contours do.
    if (LevelBuffs::EnemyOutlineEnabled()) {
        view->CollectEnemiesInDetectionZone(_enemies, camera, _enemiesInZone);
        view->UpdateEnemyContours(&_enemiesInZone, camera);
    } else {
        _enemiesInZone.clear();
        // A null list counts as empty: it returns the contours to the spares and hides their
        // container.
        view->UpdateEnemyContours(nullptr, camera);
    }
    _allies.clear();
    for (const AllyRegistry::Entry& entry : AllyRegistry::All()) {
        AllyUnit* ally = entry.Get();
        if (ally && ally->IsAlive()) _allies.emplace_back(ally);
    }
    view->CollectAlliesInDetectionZone(_allies, camera, _alliesInZone);
    view->UpdateAllyContours(&_alliesInZone, camera);
}

// Compares each enemy's position, not its box, with the screen centre; the radius is in screen
// units and at least 1. It relies on Update for the camera and the list, so before the first
// Update it returns false.
bool AimCanvasUI::IsEnemyInCrosshair(float aimCheckRadius) const {
    const engine::render::Camera* camera = _camera.Get();
    if (!camera || _enemies.empty()) return false;
    const Vec2 centre = ScreenCentre();
    const float r = std::max(1.f, aimCheckRadius);
    for (const MarkerUnit& enemy : _enemies) {
        // Last frame's list: an enemy destroyed since then is skipped, not read.
        engine::Component* unit = enemy.Get();
        if (!unit) continue;
        const Vec3 p = camera->WorldToScreenPoint(PositionOf(*unit));
        if (p.z > 0.f && glm::length(Vec2(p.x, p.y) - centre) <= r) return true;
    }
    return false;
}

}  // namespace game
