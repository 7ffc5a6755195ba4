/*
 * Adds camera shake to the local pose: each accepted request becomes an instance with its own
 * noise seed, and LateUpdate sums the live instances into one position and rotation offset. That
 * offset is remembered and removed before the next one is added, or when the component is
 * disabled. Instances point into the config, so FollowConfig must run before they are added or
 * read.
 */
#include "game/battle_ui/CameraShake.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/events/CombatEvents.h"

namespace game {

namespace {

using engine::Clamp01;

}  // namespace

void CameraShake::Awake() { _activeShakes.reserve(8); }

void CameraShake::Start() {
    _started = true;
    Subscribe();
}

void CameraShake::OnEnable() {
    // The first subscription waits for Start, after the player context has emptied the battle bus.
    if (_started) Subscribe();
}

void CameraShake::OnDisable() {
    // Leaves the pose without a shake offset while the component is disabled.
    UndoOffset();
    _activeShakes.clear();
    _profilesOwner.reset();
    Unsubscribe();
}

void CameraShake::OnDestroy() { Unsubscribe(); }

void CameraShake::Subscribe() {
    // Dropping the old subscription first keeps one request from being handled twice.
    Unsubscribe();
    _subscription = CombatEvents::Subscribe<CameraShakeRequestedEvent>(
        EventHandler<CameraShakeRequestedEvent>(this, &CameraShake::OnShakeRequested));
}

void CameraShake::Unsubscribe() {
    if (_subscription) {
        _subscription->Dispose();
        _subscription.reset();
    }
}

void CameraShake::OnShakeRequested(const CameraShakeRequestedEvent& request) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!config || !(request.IntensityMultiplier > 0.f)) return;
    const CameraShakeProfile* profile = config->FindProfile(request.ShakeId);
    if (!profile) return;
    // Must precede the push: otherwise LateUpdate would see a changed owner and clear the new
    // shake.
    FollowConfig();
    // At least one shake is allowed; when full, the oldest, at the front, makes way.
    const std::size_t limit = static_cast<std::size_t>(std::max(1, maxConcurrentShakes));
    while (_activeShakes.size() >= limit) _activeShakes.erase(_activeShakes.begin());
    ShakeInstance shake;
    shake.Profile = profile;
    shake.Intensity = request.IntensityMultiplier;
    // Separate locals fix the order of the draws, which constructor arguments would not.
    const float r1 = engine::Random::Value();
    const float r2 = engine::Random::Value();
    const float r3 = engine::Random::Value();
    shake.Seed = engine::Vec3(100.f * r1, 100.f * r2, 100.f * r3);
    _activeShakes.push_back(shake);
}

void CameraShake::FollowConfig() {
    if (_profilesOwner == config) return;
    _activeShakes.clear();
    _profilesOwner = config;
}

void CameraShake::UndoOffset() {
    engine::Transform& t = transform();
    t.SetLocalPosition(t.localPosition() - _lastOffsetPos);
    // The offset was multiplied on the right, so its inverse goes there too. Resetting both
    // offsets makes a second call change nothing.
    t.SetLocalRotation(t.localRotation() * glm::inverse(_lastOffsetRot));
    _lastOffsetPos = engine::Vec3(0.f);
    _lastOffsetRot = engine::math::Identity();
}

void CameraShake::LateUpdate() {
    UndoOffset();
    FollowConfig();
    if (!config || _activeShakes.empty()) return;

    const float dt = engine::Time::DeltaTime();
    const float T = static_cast<float>(engine::Time::GameTime());
    engine::Vec3 P(0.f);
    engine::Vec3 E(0.f);
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (std::size_t i = _activeShakes.size(); i-- > 0;) {
        ShakeInstance& s = _activeShakes[i];
        const float e = s.Elapsed + dt;
        const float t = Clamp01(e / std::max(s.Profile->duration, 0.01f));
        if (t >= 1.f) {
            _activeShakes.erase(_activeShakes.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Without curve keys the fade is linear: 0.03 seconds into a duration of 0.12, t is 0.25
        // and v is 0.75.
        const float v = s.Profile->envelope.Keys().empty() ? 1.f - t : s.Profile->envelope.Evaluate(t);
        const float k = s.Intensity * v * globalIntensity;
        const float time = s.Profile->frequency * T;
        auto N = [time](float row) { return 2.f * engine::PerlinNoise(row, time) - 1.f; };
        P += k * s.Profile->positionAmplitude * engine::Vec3(N(s.Seed.x), N(s.Seed.y), 0.5f * N(s.Seed.z));
        // The row shifts give rotation different noise from position, so the two do not move in
        // step.
        E += k * s.Profile->rotationAmplitudeDeg *
             engine::Vec3(N(s.Seed.x + 7.13f), N(s.Seed.y + 3.91f), N(s.Seed.z + 1.77f));
        s.Elapsed = e;
    }
    _lastOffsetPos = P;
    _lastOffsetRot = engine::math::Euler(E);  // degrees, about z, then x, then y
    engine::Transform& tr = transform();
    tr.SetLocalPosition(tr.localPosition() + _lastOffsetPos);
    tr.SetLocalRotation(tr.localRotation() * _lastOffsetRot);
}

}  // namespace game
