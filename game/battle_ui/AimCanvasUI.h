#pragma once
#include <memory>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/Bounds.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectTemplate.h"
#include "game/events/IDisposable.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {

class AllyUnit;
class EnemyUnit;
struct PlayerDealtDamageEvent;
struct PlayerWeaponFiredEvent;

enum class ShotImpactEasing : int { Quadratic = 0, OutBack = 1, Elastic = 2, Bounce = 3 };

// The crosshair pulse's curve: rises from 0 to 1 over the first half of t in 0..1 and falls back.
float ShotImpactCurve(ShotImpactEasing easing, float t);

// The unit a marker shows (an EnemyUnit or AllyUnit), held weakly: a unit destroyed between frames reads
// as gone instead of dangling.
using MarkerUnit = engine::Ref<engine::Component>;

// The two health bars of an outline box. Keeps its last unit as a weak reference: a unit destroyed while
// the box still shows it reads as a new unit next time rather than as a dangling one.
class EnemyContourUI final : public engine::Component {
public:
    engine::Ref<engine::RectTransform> hpBarInstant;
    engine::Ref<engine::RectTransform> hpBarSmooth;
    float hpBarSmoothSpeed = 3.f;

    void RefreshFromTarget(engine::Component* unit);
    float SmoothScaleX() const { return _smoothScaleX; }

private:
    void OnEnable() override;

    float _smoothScaleX = 1.f;
    engine::Ref<engine::Component> _lastTarget;
    bool _hadTarget = false;
};

// The overlay's view: crosshair pulse, hit marker, tilt bar, compass, edge arrows and outline boxes.
class AimCanvasLogicUI final : public engine::Component, public IUiFadeTarget {
public:
    engine::Ref<engine::CanvasGroup> fadeCanvasGroup;
    engine::Ref<engine::RectTransform> crosshair;
    float shotImpactSizeAdd = 24.f;
    float shotImpactDuration = 0.12f;
    ShotImpactEasing shotImpactEasing = ShotImpactEasing::OutBack;
    engine::Ref<engine::RectTransform> damageIndicatorRect;
    engine::Ref<engine::Image> damageIndicatorImage;
    engine::Vec4 damageIndicatorColor{1.f, 1.f, 1.f, 1.f};
    engine::Vec4 damageIndicatorKillColor{1.f, 0.2f, 0.2f, 1.f};
    float damageIndicatorScaleFrom = 0.4f;
    float damageIndicatorScaleTo = 1.f;
    float damageIndicatorShowDuration = 0.2f;
    float damageIndicatorFadeOutDuration = 0.25f;
    float damageIndicatorHoldDuration = 0.15f;
    engine::Ref<engine::RectTransform> cameraVerticalTilt;
    float maxOffsetFallback = 600.f;
    float compassLetterSpacing = 300.f;
    engine::Ref<engine::RectTransform> compassN, compassE, compassS, compassW;
    float bottomLineSegmentLength = 600.f;
    engine::Ref<engine::RectTransform> bottomLineSegment0, bottomLineSegment1, bottomLineSegment2;

    engine::ObjectTemplate enemyCompassArrowTemplate;
    engine::Ref<engine::RectTransform> enemyCompassContainer;
    float enemyCompassHideRadiusFactor = 0.13f;
    float enemyCompassShowRadiusFactor = 0.3f;
    float enemyCompassFadeSpeed = 4.f;
    engine::Ref<engine::RectTransform> enemyDetectionContainer;
    engine::ObjectTemplate enemyContourTemplate;
    float enemyDetectionRadiusFactor = 0.13f;
    float enemyContourPadding = 8.f;
    float enemyContourFadeSpeed = 3.f;
    engine::Ref<engine::RectTransform> allyDetectionContainer;
    engine::ObjectTemplate allyContourTemplate;
    float allyDetectionRadiusFactor = 0.13f;
    float allyContourPadding = 8.f;
    float allyContourFadeSpeed = 3.f;

    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;
    void TriggerShotImpact();
    void TriggerDamageIndicator(int damage, bool wasKill);
    // The hit marker's routine frame made and given back at the mission's load, so the player's first hit
    // finds it in the scheduler's pool.
    void PrepareRoutineFrames();
    void SetCameraVerticalTiltAngle(float angleDeg);
    void SetCompassYaw(float yawDeg);

    void UpdateEnemyCompassArrows(const std::vector<engine::Vec3>* enemyWorldPositions,
                                  const engine::render::Camera* camera);
    void CollectEnemiesInDetectionZone(const std::vector<MarkerUnit>& enemies,
                                       const engine::render::Camera* camera,
                                       std::vector<MarkerUnit>& outEnemiesInZone);
    void UpdateEnemyContours(const std::vector<MarkerUnit>* enemiesInZone,
                             const engine::render::Camera* camera);
    void CollectAlliesInDetectionZone(const std::vector<MarkerUnit>& allies,
                                      const engine::render::Camera* camera,
                                      std::vector<MarkerUnit>& outAlliesInZone);
    void UpdateAllyContours(const std::vector<MarkerUnit>* alliesInZone,
                            const engine::render::Camera* camera);

    bool HasEnyArrows() const { return !_spawnedArrows.empty(); }
    bool HasEnyActiveArrows() const;
    std::size_t ArrowCount() const { return _spawnedArrows.size(); }
    std::size_t EnemyContourCount() const { return _spawnedContours.size(); }
    std::size_t AllyContourCount() const { return _spawnedAllyContours.size(); }
    // Makes markers ahead, inactive, until each kind has one per unit it can show.
    void PrefillMarkers(std::size_t enemies, std::size_t allies);
    float ArrowAlpha(std::size_t i) const { return _arrowAlphas.at(i); }
    float EnemyContourAlpha(std::size_t i) const { return _contourAlphas.at(i); }
    engine::RectTransform* Arrow(std::size_t i) const;
    engine::RectTransform* EnemyContour(std::size_t i) const;
    engine::RectTransform* AllyContour(std::size_t i) const;
    float Alpha() const;

    // The distance in the x-y plane between a rect's lower corners in world space; 600 without a rect.
    static float ReferenceWidth(const engine::RectTransform* rect);
    // The world box an outline frames: UnitContourBounds, else the first active mesh renderer, else 2x2x2.
    static engine::render::Bounds WorldBoxOf(engine::Component& unit);

private:
    struct Marker {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::CanvasGroup> group;
    };

    void Awake() override;
    void Update() override;

    void EnsureCanvasGroup();
    void ApplyAlpha(float alpha);
    engine::Routine ShotImpact();
    engine::Routine DamageIndicator(bool wasKill);
    // Markers past `n` wait inactive in `spare` and come back from it: counts that rise and fall as units
    // come into view reuse them rather than making and destroying markers frame after frame.
    void ResizeMarkers(std::vector<Marker>& markers, std::vector<float>& alphas, std::vector<Marker>& spare,
                       std::size_t n, const engine::ObjectTemplate& tpl, engine::RectTransform& container,
                       bool spanWidth);
    Marker MakeMarker(const engine::ObjectTemplate& tpl, engine::Transform& parent, bool spanWidth);
    void PrefillKind(std::vector<Marker>& markers, std::vector<float>& alphas, std::vector<Marker>& spare,
                     std::size_t n, const engine::ObjectTemplate& tpl, engine::RectTransform* container,
                     bool spanWidth);
    void PlaceContours(std::vector<Marker>& markers, std::vector<float>& alphas,
                       const std::vector<MarkerUnit>& units, engine::RectTransform& container,
                       const engine::render::Camera& camera, float fadeSpeed, float padding);
    void CollectInZone(const std::vector<MarkerUnit>& units, const engine::render::Camera& camera,
                       float radius, std::vector<MarkerUnit>& out);

    engine::Vec2 _crosshairBaseSize{0.f};
    engine::RoutineHandle _pulseRoutine;
    engine::RoutineHandle _markerRoutine;
    bool _uiFadeInTransition = false;
    float _uiFadeFromAlpha = 0.f;
    float _uiFadeToAlpha = 0.f;
    float _uiFadeElapsed = 0.f;
    float _uiFadeDuration = 0.f;

    std::vector<Marker> _spawnedArrows;
    std::vector<float> _arrowAlphas;
    std::vector<Marker> _spawnedContours;
    std::vector<float> _contourAlphas;
    std::vector<Marker> _spawnedAllyContours;
    std::vector<float> _allyContourAlphas;
    std::vector<Marker> _spareArrows;
    std::vector<Marker> _spareContours;
    std::vector<Marker> _spareAllyContours;
    std::vector<std::pair<float, std::size_t>> _sortScratch;
    std::vector<MarkerUnit> _zoneScratch;
};

// The overlay's driver: reads the player camera and the unit registries each frame, relays the player's
// shots and hits from the battle bus, and answers whether an enemy sits in the crosshair.
class AimCanvasUI final : public engine::Component {
public:
    engine::Ref<AimCanvasLogicUI> logicUI;

    bool IsEnemyInCrosshair(float aimCheckRadius) const;
    const engine::render::Camera* KeptCamera() const { return _camera.Get(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnWeaponFired(const PlayerWeaponFiredEvent& e);
    void OnDealtDamage(const PlayerDealtDamageEvent& e);

    engine::Ref<engine::render::Camera> _camera;
    std::shared_ptr<IDisposable> _firedSubscription;
    std::shared_ptr<IDisposable> _damageSubscription;
    std::vector<engine::Vec3> _enemyPositions;
    std::vector<MarkerUnit> _enemies;
    std::vector<MarkerUnit> _enemiesInZone;
    std::vector<MarkerUnit> _allies;
    std::vector<MarkerUnit> _alliesInZone;
    std::size_t _preparedEnemies = 0;
    std::size_t _preparedAllies = 0;
};

}  // namespace game
