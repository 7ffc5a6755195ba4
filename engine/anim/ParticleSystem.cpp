/*
 * Simulates a particle system on the CPU and turns its live particles into camera-facing quads.
 * AnimationStep drives it: it settles the renderer and automatic play once, then hands the frame's
 * time to Simulate, which ages and moves the existing particles before walking the emission cycle
 * through EmitOverInterval and EmitOne. The play state and the emitting flag are separate, so a
 * system that has stopped emitting keeps playing until its last particle dies, and only then
 * becomes Stopped. BuildBillboards reads the particle list without changing it, and its vertex
 * order is the one BuildQuadIndices expects.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystemRenderer.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kTwoPi = 6.283185307179586f;

// The system alone or with those below it, without collecting them: effects restart on every hit.
template <typename F>
void ForEachSystem(ParticleSystem& self, bool withChildren, F f) {
    if (withChildren)
        self.gameObject().ForEachComponentInChildren<ParticleSystem>(true, f);
    else
        f(self);
}

}  // namespace

// Draws from the system's own generator, so a fixed randomSeed repeats an effect only while the
// number and order of the draws stay the same.
float ParticleSystem::Rand01() {
    // 24 bits over 2^24 - 1: both ends reachable, as engine::Random.
    return static_cast<float>(_rng() >> 8) / static_cast<float>((1u << 24) - 1u);
}

// A range with equal ends uses no draw, so turning a constant into a range shifts the values of
// everything drawn after it.
float ParticleSystem::Rand(const FloatRange& r) {
    return r.min == r.max ? r.min : r.min + (r.max - r.min) * Rand01();
}

// Only asks for automatic play. The first AnimationStep decides, so settings changed between
// enabling and that step still count.
void ParticleSystem::OnEnable() {
    Animation::Register(this);
    _pendingAutoPlay = true;
}

// Drops the live particles at once instead of letting them fade. The state becomes Stopped, so the
// next start seeds the generator and takes the emitter's matrix anew.
void ParticleSystem::OnDisable() {
    _pendingAutoPlay = false;
    _particles.clear();
    _state = State::Stopped;
    _emitting = false;
    Animation::Unregister(this);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEachSystem(*this, withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& s) {
        // A stopped system stays stopped, so a later Play starts it from the beginning rather than
        // resuming.
        if (s._state == State::Playing) s._state = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& s) {
        s._particles.clear();
        // An emitting system plays on and refills. One that was only waiting for its last
        // particles has nothing left to simulate, so it ends here.
        if (s._state == State::Playing && !s._emitting) s._state = State::Stopped;
    });
}

// Resumes, ignores or restarts, depending on the state. A paused system goes on where it was,
// including one that was only draining, because _emitting is untouched. One that is already
// emitting is left alone. One that is draining starts a new cycle and keeps its old particles and
// its random sequence; only a stopped one is seeded again.
void ParticleSystem::PlaySelf() {
    _pendingAutoPlay = false;
    if (_state == State::Paused) {
        _state = State::Playing;
        return;
    }
    if (_state == State::Playing && _emitting) return;
    if (_state == State::Stopped) {
        const auto peak = static_cast<std::size_t>(ExpectedPeakCount());
        _particles.reserve(peak);
        _order.reserve(peak);
        if (renderer.blendMode == ParticleBlendMode::AlphaBlend) _sortKeys.reserve(peak);
        _rng.seed(useAutoRandomSeed ? static_cast<std::uint32_t>(Random::Engine()()) : randomSeed);
        // World-space emission runs from the last matrix to the current one. Without this, the
        // first frame would spread its particles from wherever the emitter stood when it last
        // simulated.
        _lastMatrix = transform().LocalToWorldMatrix();
    }
    _state = State::Playing;
    _emitting = true;
    // Makes the first interval include its own start, so a burst at time 0 fires.
    _freshCycle = true;
    _time = 0.f;
    _cycleTime = 0.f;
    _delayLeft = std::max(0.f, main.startDelay);
    _rateAccumulator = 0.f;
}

int ParticleSystem::ExpectedPeakCount() const {
    const float lifetime = std::max({main.startLifetime.min, main.startLifetime.max, 0.f});
    double peak = 1.0;
    if (emission.enabled) {
        peak += std::ceil(std::max(0.f, emission.rateOverTime) * lifetime);
        for (const ParticleBurst& b : emission.bursts) {
            double cycles = 1.0;
            if (b.repeatInterval > 0.f) {
                cycles = std::ceil(lifetime / b.repeatInterval) + 1.0;
                if (b.cycleCount > 0) cycles = std::min(cycles, static_cast<double>(b.cycleCount));
            }
            peak += cycles * std::max({b.minCount, b.maxCount, 0});
        }
    }
    return static_cast<int>(std::clamp(peak, 0.0, static_cast<double>(std::max(0, main.maxParticles))));
}

// Does ahead of time the allocations and the renderer set-up that would otherwise fall in the
// first frames of an effect. It adds the renderer immediately, so the rule noted in AnimationStep
// about a scene that is waking its components applies to the caller.
void ParticleSystem::PrepareBuffers() {
    const auto peak = static_cast<std::size_t>(ExpectedPeakCount());
    _particles.reserve(peak);
    _order.reserve(peak);
    if (renderer.blendMode == ParticleBlendMode::AlphaBlend) _sortKeys.reserve(peak);
    if (sizeOverLifetime.enabled) _sizeTable.reserve(kCurveSteps + 1);
    if (colorOverLifetime.enabled) _colorTable.reserve(kCurveSteps + 1);
    auto* drawn = GetComponent<ParticleSystemRenderer>();
    if (!drawn) drawn = &gameObject().AddComponent<ParticleSystemRenderer>();
    _rendererChecked = true;
    drawn->ReserveQuads(peak);
}

// Also cancels a pending automatic play. With particles still alive the state is kept, so Simulate
// can age them and set Stopped when the last one is gone.
void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
    _pendingAutoPlay = false;
    _emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) _particles.clear();
    if (_particles.empty()) _state = State::Stopped;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    if (_state == State::Stopped) {
        _rng.seed(useAutoRandomSeed ? static_cast<std::uint32_t>(Random::Engine()()) : randomSeed);
        // Playing without emitting: the particles made below are simulated, but no cycle runs, and
        // the system stops by itself once they die.
        _state = State::Playing;
        _emitting = false;
    }
    const Mat4 m = transform().LocalToWorldMatrix();
    // The age is 0 because these particles are born now, outside a frame's interval; they first
    // move in the next Simulate.
    for (int i = 0; i < count; ++i) EmitOne(0.f, m);
}

void ParticleSystem::AnimationStep() {
    if (!_rendererChecked) {
        // Added here, not in Awake: a scene being built must not get components while it wakes them.
        _rendererChecked = true;
        if (!GetComponent<ParticleSystemRenderer>()) gameObject().AddComponent<ParticleSystemRenderer>();
    }
    if (_pendingAutoPlay) {
        // The request is spent even if nothing starts, so switching playOnAwake on later has no
        // effect until the next enable.
        _pendingAutoPlay = false;
        if (main.playOnAwake && _state == State::Stopped) PlaySelf();
    }
    const float dt = main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    Simulate(dt * main.simulationSpeed);
}

// Existing particles must be advanced before emission. New ones are already aged by EmitOne for
// their part of the frame, and would move twice if they were added first.
void ParticleSystem::Simulate(float dt) {
    // Written as a negated comparison so that a NaN delta is refused along with zero and negative
    // ones.
    if (_state != State::Playing || !(dt > 0.f)) return;
    const Mat4 endMatrix = transform().LocalToWorldMatrix();
    const Mat4 startMatrix = _lastMatrix;

    Vec3 gravity(0.f);
    if (main.gravityModifier != 0.f) {
        const Vec3 down(0.f, -1.f, 0.f);
        // Local-space particles store velocity in the emitter's axes, so world down is turned into
        // those axes. Normalising keeps the strength independent of the emitter's scale.
        const Vec3 dir = main.simulationSpace == ParticleSimulationSpace::World
                             ? down
                             : math::Normalize(transform().InverseTransformDirection(down));
        gravity = dir * (kGravity * main.gravityModifier);
    }
    const float angularEnabled = rotationOverLifetime.enabled ? 1.f : 0.f;
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is advanced next.
            // Removal is cheap but does not keep the particles in order of birth.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        // Velocity changes before position, so the particle moves with this step's new velocity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * angularEnabled * dt;
        ++i;
    }

    // Emission walks the frame in cycle-sized pieces; `offset` is how far into the frame each piece starts.
    float remaining = dt;
    float offset = 0.f;
    // A floor on the cycle length, so a duration of zero cannot produce cycles that take no time.
    const float duration = std::max(main.duration, 1e-3f);
    // The delay uses up the front of the frame. With 0.01 s left in a 0.03 s frame, emission
    // covers the last 0.02 s and starts at offset 0.01.
    if (_emitting && _delayLeft > 0.f) {
        const float wait = std::min(_delayLeft, remaining);
        _delayLeft -= wait;
        remaining -= wait;
        offset += wait;
    }
    float& cycleTime = _cycleTime;
    // With duration 1, cycle time 0.9 and a 0.3 s frame, the pieces are 0.9 to 1.0 at offset 0,
    // then 0 to 0.2 at offset 0.1. The guard bounds the work for tiny cycles: at 0.001 s each, a
    // 0.1 s frame emits for about its first 0.064 s and skips the rest.
    for (int guard = 0; _emitting && remaining > 0.f && guard < 64; ++guard) {
        const float room = duration - cycleTime;
        // A finished cycle is wrapped further down, so this is met when the duration was shortened
        // below the current cycle time between frames.
        if (room <= 0.f) {
            if (!main.looping) {
                _emitting = false;
                break;
            }
            cycleTime = 0.f;
            _freshCycle = true;
            continue;
        }
        const float step = std::min(remaining, room);
        EmitOverInterval(cycleTime, cycleTime + step, _freshCycle, offset, dt, startMatrix, endMatrix);
        _freshCycle = false;
        cycleTime += step;
        remaining -= step;
        offset += step;
        if (cycleTime >= duration) {
            if (main.looping) {
                cycleTime = 0.f;
                _freshCycle = true;
            } else {
                _emitting = false;
            }
        }
    }
    _time += dt;
    _lastMatrix = endMatrix;
    if (!_emitting && _particles.empty()) _state = State::Stopped;
}

// Emits what falls in (from, to] of the cycle, or [from, to] when inclusive. Half-open pieces make
// a burst that lies exactly on a frame boundary fire once, not in both frames.
void ParticleSystem::EmitOverInterval(float from, float to, bool inclusive, float frameOffset,
                                      float frameDelta, const Mat4& startMatrix, const Mat4& endMatrix) {
    if (!emission.enabled) return;
    const float span = to - from;
    // A particle born at cycle time s is aged by the rest of the frame and leaves from where the emitter was
    // then, so a moving emitter leaves an even trail.
    auto emitAt = [&](float s) {
        const float intoFrame = frameOffset + (s - from);
        const float preAge = std::max(0.f, frameDelta - intoFrame);
        Mat4 m = endMatrix;
        if (main.simulationSpace == ParticleSimulationSpace::World && frameDelta > 0.f) {
            const float f = std::clamp(intoFrame / frameDelta, 0.f, 1.f);
            // Only the translation is interpolated; rotation and scale are those of the frame's
            // end. Local-space particles need none of this because they move with the emitter.
            m[3] = glm::mix(startMatrix[3], endMatrix[3], f);
        }
        EmitOne(preAge, m);
    };

    if (emission.rateOverTime > 0.f && span > 0.f) {
        const float before = _rateAccumulator;
        _rateAccumulator += emission.rateOverTime * span;
        const int n = static_cast<int>(std::floor(_rateAccumulator));
        // Places each particle at the moment the accumulator crosses a whole number. At rate 10
        // with 0.7 carried over, a span of 0.05 reaches 1.2, so one particle is born 0.03 after
        // `from` and 0.2 is carried on.
        for (int j = 1; j <= n; ++j) emitAt(from + (static_cast<float>(j) - before) / emission.rateOverTime);
        _rateAccumulator -= static_cast<float>(n);
    }

    for (const ParticleBurst& b : emission.bursts) {
        for (int k = 0; k < 100000; ++k) {
            if (b.cycleCount > 0 && k >= b.cycleCount) break;
            // Without a positive interval the burst fires once per cycle, whatever its cycleCount.
            if (k > 0 && b.repeatInterval <= 0.f) break;
            const float t = b.time + static_cast<float>(k) * b.repeatInterval;
            // Repeat times only grow, so nothing later can fall inside the interval.
            if (t > to) break;
            if (inclusive ? t < from : t <= from) continue;
            // Rolled after the time test, so each repeat gets one roll, in the interval where it
            // is due.
            if (b.probability < 1.f && Rand01() > b.probability) continue;
            const int lo = std::min(b.minCount, b.maxCount);
            const int hi = std::max(b.minCount, b.maxCount);
            // Rounds to the nearest count, which gives the two ends half the share of the counts
            // between them. For 2 to 4, draws below 0.25 give 2, those from 0.25 to below 0.75
            // give 3, and the rest give 4.
            const int count =
                lo + static_cast<int>(std::floor(Rand01() * static_cast<float>(hi - lo) + 0.5f));
            for (int i = 0; i < count; ++i) emitAt(t);
        }
    }
}

// Creates one particle that is already preAge seconds old. The shape is worked out in the
// emitter's axes, with +Z as the forward direction, and is taken to world space only if the
// simulation runs there.
void ParticleSystem::EmitOne(float preAge, const Mat4& emitterMatrix) {
    if (static_cast<int>(_particles.size()) >= main.maxParticles) return;
    const float lifetime = Rand(main.startLifetime);

    Vec3 pos(0.f);
    Vec3 dir(0.f, 0.f, 1.f);
    if (shape.enabled) {
        const float thickness = std::clamp(shape.radiusThickness, 0.f, 1.f);
        switch (shape.shapeType) {
            case ParticleShapeType::Sphere:
            case ParticleShapeType::Hemisphere: {
                Vec3 v;
                float len2 = 0.f;
                // Draws points in a cube until one lies inside the unit ball, which makes every
                // direction equally likely; normalising cube points directly would favour the
                // corners. Points next to the centre are refused because they have no usable
                // direction.
                do {
                    v = Vec3(Rand01() * 2.f - 1.f, Rand01() * 2.f - 1.f, Rand01() * 2.f - 1.f);
                    len2 = glm::dot(v, v);
                } while (len2 > 1.f || len2 < 1e-8f);
                dir = v / std::sqrt(len2);
                if (shape.shapeType == ParticleShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                // The cube root makes a full ball (thickness 1) evenly dense instead of crowded at
                // its centre. Thickness 0 puts everything on the surface, and 0.5 uses the outer
                // half of the radius.
                const float dist = shape.radius * (1.f - thickness + thickness * std::cbrt(Rand01()));
                pos = dir * dist;
                break;
            }
            case ParticleShapeType::Cone: {
                const float phi = kTwoPi * Rand01();
                // The square root does for the disc's area what the cube root does for the ball's
                // volume.
                const float r = shape.radius * (1.f - thickness + thickness * std::sqrt(Rand01()));
                const Vec2 around(std::cos(phi), std::sin(phi));
                pos = Vec3(around * r, 0.f);
                // Kept below 90 degrees, where the tangent used for the spread has no finite
                // value.
                const float angle = std::clamp(shape.angle, 0.f, 89.9f) * kDegToRad;
                if (shape.radius > 1e-4f) {
                    // The lean grows with distance from the axis: straight ahead at the centre,
                    // the full angle at the rim. At 45 degrees, a particle halfway out gets a
                    // spread of 0.5, a lean of about 27 degrees.
                    const float spread = r / shape.radius * std::tan(angle);
                    dir = glm::normalize(Vec3(around * spread, 1.f));
                } else {
                    // With almost no radius there is no distance to derive the lean from, so it is
                    // drawn at random.
                    const float theta = angle * std::sqrt(Rand01());
                    dir = Vec3(around * std::sin(theta), std::cos(theta));
                }
                break;
            }
            case ParticleShapeType::Box:
                // Only the position varies in a box; all its particles leave along the shape's +Z.
                pos = Vec3(Rand01() - 0.5f, Rand01() - 0.5f, Rand01() - 0.5f) * shape.boxSize;
                break;
        }
        // Turned before the offset is added, so the shape rotates about its own centre.
        if (shape.rotation != Vec3(0.f)) {
            const Quat q = math::Euler(shape.rotation);
            pos = q * pos;
            dir = q * dir;
        }
        pos += shape.position;
    }
    const float speed = Rand(main.startSpeed);
    const float colorT = Rand01();
    const float size = Rand(main.startSize);
    const float rotation = Rand(main.startRotation);
    const float angular = rotationOverLifetime.enabled ? Rand(rotationOverLifetime.angularVelocity) : 0.f;
    // Skips a particle that would die before the frame ends, and one without a positive lifetime.
    // The test follows the draws so that a skipped particle does not change the values later ones
    // receive.
    if (!(lifetime > preAge)) return;

    Particle p{};
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        p.position = Vec3(emitterMatrix * Vec4(pos, 1.f));
        // Normalising removes the emitter's scale from the speed; the scale still affects where
        // the particle starts.
        p.velocity = math::Normalize(glm::mat3(emitterMatrix) * dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // A single factor for all channels, so the colour lies on the line between the two ends.
    p.startColor = glm::mix(main.startColor.min, main.startColor.max, colorT);
    p.lifetime = lifetime;
    p.startSize = size;
    p.rotation = rotation;
    p.angularVelocity = angular;
    if (preAge > 0.f) {
        Vec3 gravity(0.f);
        if (main.gravityModifier != 0.f) {
            const Vec3 down(0.f, -1.f, 0.f);
            const Vec3 g = main.simulationSpace == ParticleSimulationSpace::World
                               ? down
                               : math::Normalize(glm::inverse(glm::mat3(emitterMatrix)) * down);
            gravity = g * (kGravity * main.gravityModifier);
        }
        // Covers the time since birth in one exact step for constant gravity. This needs the
        // velocity from before the gravity is added, so the position comes first.
        p.position += p.velocity * preAge + gravity * (0.5f * preAge * preAge);
        p.velocity += gravity * preAge;
        p.rotation += angular * preAge;
        p.age = preAge;
    }
    _particles.push_back(p);
}

// Keys are plain floats: equal bytes, equal curve.
template <typename Key>
bool ParticleSystem::SampledKeys<Key>::Matches(const std::vector<Key>& k) const {
    static_assert(std::is_trivially_copyable_v<Key>);
    return valid && k.size() == count &&
           (count == 0 || std::memcmp(keys.data(), k.data(), count * sizeof(Key)) == 0);
}

template <typename Key>
void ParticleSystem::SampledKeys<Key>::Remember(const std::vector<Key>& k) {
    // More than kMax keys are not remembered. Matches then fails each time and the table is
    // rebuilt on every call, which costs time but never shows an outdated curve.
    valid = k.size() <= kMax;
    count = valid ? k.size() : 0;
    std::copy_n(k.begin(), count, keys.begin());
}

// Appends four vertices per particle to `out`. The camera axes must have unit length, since they
// carry the particle's size. Although const, it fills buffers kept in the object, so one system
// must not be built from two threads at once.
void ParticleSystem::BuildBillboards(const Vec3& cameraPosition, const Vec3& cameraUp,
                                     const Vec3& cameraRight, std::vector<BillboardVertex>& out) const {
    const std::size_t n = _particles.size();
    if (n == 0) return;
    const bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    const Mat4 toWorld = local ? transform().LocalToWorldMatrix() : Mat4(1.f);
    auto worldPos = [&](const Particle& p) {
        return local ? Vec3(toWorld * Vec4(p.position, 1.f)) : p.position;
    };

    _order.resize(n);
    if (renderer.blendMode == ParticleBlendMode::AlphaBlend) {
        // Blended quads must be drawn far to near; additive ones add up in any order.
        _sortKeys.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 d = worldPos(_particles[i]) - cameraPosition;
            // Squared distance sorts the same as distance and saves a root per particle.
            _sortKeys[i] = {glm::dot(d, d), static_cast<std::uint32_t>(i)};
        }
        std::sort(_sortKeys.begin(), _sortKeys.end(),
                  [](const SortKey& a, const SortKey& b) { return a.distance > b.distance; });
        for (std::size_t i = 0; i < n; ++i) _order[i] = _sortKeys[i].index;
    } else {
        for (std::size_t i = 0; i < n; ++i) _order[i] = static_cast<std::uint32_t>(i);
    }

    // Over-lifetime curves are sampled once per call into small tables and read with linear steps between.
    constexpr int kSteps = kCurveSteps;
    const bool sizeCurve = sizeOverLifetime.enabled;
    const bool colorCurve = colorOverLifetime.enabled;
    // Rebuilt only when the curve's keys differ from those last sampled, so editing a curve at run
    // time still shows in the next call.
    if (sizeCurve &&
        (_sizeTable.size() != kSteps + 1 || !_sizeTableKeys.Matches(sizeOverLifetime.size.Keys()))) {
        _sizeTable.resize(kSteps + 1);
        for (int k = 0; k <= kSteps; ++k)
            _sizeTable[static_cast<std::size_t>(k)] =
                sizeOverLifetime.size.Evaluate(static_cast<float>(k) / kSteps);
        _sizeTableKeys.Remember(sizeOverLifetime.size.Keys());
    }
    if (colorCurve &&
        (_colorTable.size() != kSteps + 1 || !_colorTableKeys.Matches(colorOverLifetime.color.Keys()))) {
        _colorTable.resize(kSteps + 1);
        for (int k = 0; k <= kSteps; ++k)
            _colorTable[static_cast<std::size_t>(k)] =
                colorOverLifetime.color.Evaluate(static_cast<float>(k) / kSteps);
        _colorTableKeys.Remember(colorOverLifetime.color.Keys());
    }

    const std::size_t base = out.size();
    out.resize(base + n * 4);
    // Taken after the resize, which may move the storage; `out` must not grow again while the loop
    // writes through this pointer.
    BillboardVertex* dst = out.data() + base;
    for (std::uint32_t index : _order) {
        const Particle& p = _particles[index];
        const float t = p.lifetime > 0.f ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
        const float step = t * kSteps;
        // At the end of life t is 1 and step equals kSteps. Stopping k one short gives f = 1,
        // which reads the last entry instead of one past the table.
        const int k = std::min(static_cast<int>(step), kSteps - 1);
        const float f = step - static_cast<float>(k);
        const auto ki = static_cast<std::size_t>(k);
        const float size =
            p.startSize * (sizeCurve ? _sizeTable[ki] + (_sizeTable[ki + 1] - _sizeTable[ki]) * f : 1.f);
        const Vec4 color =
            p.startColor * (colorCurve ? glm::mix(_colorTable[ki], _colorTable[ki + 1], f) : Vec4(1.f));
        const Vec3 c = worldPos(p);
        const float h = size * 0.5f;
        Vec3 r = cameraRight * h;
        Vec3 u = cameraUp * h;
        if (p.rotation != 0.f) {
            const float a = p.rotation * kDegToRad;
            const float cs = std::cos(a), sn = std::sin(a);
            const Vec3 r0 = r, u0 = u;
            // Turns both axes in the quad's plane; a positive angle moves right towards up. The
            // copies are needed because each result uses both old axes.
            r = r0 * cs + u0 * sn;
            u = u0 * cs - r0 * sn;
        }
        // The corners run lower left, lower right, upper right, upper left. BuildQuadIndices
        // relies on this order.
        dst[0] = {c - r - u, Vec2(0.f, 0.f), color};
        dst[1] = {c + r - u, Vec2(1.f, 0.f), color};
        dst[2] = {c + r + u, Vec2(1.f, 1.f), color};
        dst[3] = {c - r + u, Vec2(0.f, 1.f), color};
        dst += 4;
    }
}

// Appends two triangles per quad that share the diagonal from corner 0 to corner 2. With
// firstVertex 0, the second quad gives 4, 5, 6 and 4, 6, 7. firstVertex lets quads start partway
// into a shared vertex buffer, and a count of zero or less adds nothing.
void ParticleSystem::BuildQuadIndices(std::uint32_t firstVertex, int quadCount,
                                      std::vector<std::uint32_t>& out) {
    const std::size_t base = out.size();
    out.resize(base + static_cast<std::size_t>(std::max(0, quadCount)) * 6);
    std::uint32_t* dst = out.data() + base;
    for (int q = 0; q < quadCount; ++q, dst += 6) {
        const std::uint32_t b = firstVertex + static_cast<std::uint32_t>(q) * 4;
        dst[0] = b;
        dst[1] = b + 1;
        dst[2] = b + 2;
        dst[3] = b;
        dst[4] = b + 2;
        dst[5] = b + 3;
    }
}

}  // namespace engine
