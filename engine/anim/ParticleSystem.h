#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/core/Curve.h"
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"

namespace engine {

namespace render {
class Texture;
}

// A value drawn uniformly between two ends (both included) for each particle.
struct FloatRange {
    float min = 0.f;
    float max = 0.f;
    constexpr FloatRange() = default;
    constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads as a range
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// A colour drawn between two colours (one random blend factor) for each particle.
struct ColorRange {
    Vec4 min{1.f};
    Vec4 max{1.f};
    ColorRange() = default;
    ColorRange(const Vec4& color) : min(color), max(color) {}  // NOLINT: a constant reads as a range
    ColorRange(const Vec4& a, const Vec4& b) : min(a), max(b) {}
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShapeType { Sphere, Hemisphere, Cone, Box };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleBlendMode { Additive, AlphaBlend };

// `count` particles at `time` seconds into each cycle, repeated `cycleCount` times (0: for the whole cycle)
// every `repeatInterval` seconds, each repetition with `probability`.
struct ParticleBurst {
    float time = 0.f;
    int minCount = 30;
    int maxCount = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
    float probability = 1.f;
};

// One corner of a camera-facing particle quad; four per particle: bottom-left, bottom-right, top-right,
// top-left (indices 0 1 2, 0 2 3 per quad).
struct BillboardVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;  // straight alpha
};

// A CPU particle system: emission by rate and bursts from a shape, per-particle ranges at birth, size and
// colour over lifetime, gravity, local or world simulation space. Stepped in the animation phase in scaled
// game time (unless main.useUnscaledTime); random draws come from the system's own generator, seeded from
// `randomSeed` or, with useAutoRandomSeed, from engine::Random when playback starts from stopped, so a run
// is repeatable after Random::InitState.
class ParticleSystem final : public Component {
public:
    struct MainModule {
        float duration = 5.f;
        bool looping = true;
        float startDelay = 0.f;
        FloatRange startLifetime{5.f};
        FloatRange startSpeed{5.f};
        FloatRange startSize{1.f};
        FloatRange startRotation{0.f};  // degrees, in the view plane
        ColorRange startColor;
        float gravityModifier = 0.f;  // times 9.81 m/s^2 down
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        float simulationSpeed = 1.f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.f;  // particles per second
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleShapeType shapeType = ParticleShapeType::Cone;
        float radius = 1.f;
        float radiusThickness = 1.f;  // 1 emits from the whole volume, 0 from the surface only
        float angle = 25.f;           // cone half-angle, degrees
        Vec3 boxSize{1.f};
        Vec3 position{0.f};
        Vec3 rotation{0.f};  // Euler degrees; the shape emits along its +Z
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size = AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f);  // multiplier over normalised age
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color = Gradient::Fade(Vec4(1.f), Vec4(1.f, 1.f, 1.f, 0.f));
    };
    struct RotationOverLifetimeModule {
        bool enabled = false;
        FloatRange angularVelocity{45.f};  // degrees per second
    };
    struct RendererModule {
        ParticleBlendMode blendMode = ParticleBlendMode::Additive;
        std::shared_ptr<render::Texture> texture;  // none: a soft round sprite
    };

    struct Particle {
        Vec3 position;  // in the simulation space
        Vec3 velocity;
        Vec4 startColor;
        float age;
        float lifetime;
        float startSize;
        float rotation;         // degrees
        float angularVelocity;  // degrees per second
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    RendererModule renderer;
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    // With children, the systems on child objects (inactive ones included) do the same, each by itself.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now from the shape, whatever the emission settings.
    void Emit(int count);
    // Steps the simulation by `deltaSeconds` now; the animation phase calls it with the frame's delta.
    void Simulate(float deltaSeconds);

    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    bool isStopped() const { return _state == State::Stopped; }
    bool isEmitting() const { return _state != State::Stopped && _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    float time() const { return _time; }
    std::span<const Particle> Particles() const { return _particles; }
    // How many particles the settings can keep alive at once (rate times lifetime plus the bursts that
    // overlap one lifetime), at most main.maxParticles: the buffers are sized to it once rather than grown
    // mid-battle.
    int ExpectedPeakCount() const;
    // What a first play and a first draw would allocate, done now without playing (no random draw): the
    // buffers at the expected peak, the curve tables and the renderer. For effects made ahead of a battle.
    void PrepareBuffers();

    // Appends four vertices per live particle, in world space, facing the camera. Alpha-blended systems are
    // written back to front from `cameraPosition`.
    void BuildBillboards(const Vec3& cameraPosition, const Vec3& cameraUp, const Vec3& cameraRight,
                         std::vector<BillboardVertex>& out) const;
    static void BuildQuadIndices(std::uint32_t firstVertex, int quadCount, std::vector<std::uint32_t>& out);

private:
    friend class Animation;
    static constexpr int kCurveSteps = 64;
    enum class State { Stopped, Playing, Paused };

    void OnEnable() override;
    void OnDisable() override;
    void AnimationStep();
    void PlaySelf();
    void StopSelf(ParticleStopBehavior behavior);
    void EmitOverInterval(float from, float to, bool inclusive, float frameStart, float frameEnd,
                          const Mat4& startMatrix, const Mat4& endMatrix);
    void EmitOne(float preAge, const Mat4& emitterMatrix);
    float Rand01();
    float Rand(const FloatRange& r);

    std::vector<Particle> _particles;
    mutable std::vector<std::uint32_t> _order;  // billboard sort scratch
    struct SortKey {
        float distance;
        std::uint32_t index;
    };
    mutable std::vector<SortKey> _sortKeys;
    mutable std::vector<float> _sizeTable;
    mutable std::vector<Vec4> _colorTable;
    // The keys the tables were sampled from, held in place (no heap in a frame): the tables are sampled
    // again only when the curves change. A curve with more keys than fit is sampled every time.
    template <typename Key>
    struct SampledKeys {
        static constexpr std::size_t kMax = 8;
        std::array<Key, kMax> keys{};
        std::size_t count = 0;
        bool valid = false;
        bool Matches(const std::vector<Key>& k) const;
        void Remember(const std::vector<Key>& k);
    };
    mutable SampledKeys<CurveKey> _sizeTableKeys;
    mutable SampledKeys<GradientKey> _colorTableKeys;
    std::mt19937 _rng;
    State _state = State::Stopped;
    bool _emitting = false;
    bool _freshCycle = false;  // the next emission interval includes its start (bursts at 0)
    bool _pendingAutoPlay = false;
    bool _rendererChecked = false;
    float _time = 0.f;       // since Play, start delay included
    float _cycleTime = 0.f;  // emission time within the current cycle
    float _delayLeft = 0.f;
    float _rateAccumulator = 0.f;
    Mat4 _lastMatrix{1.f};
};

}  // namespace engine
