#pragma once
#include <array>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/audio/AudioCategory.h"
#include "game/audio/GameAudioSettings.h"

namespace engine {
class AudioSource;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {

class SoundEvent;

// Plays every game sound on pooled two-dimensional voices: one-shots panned and attenuated by where they
// appear on screen, within per-category limits; sustained sounds tracked by handle, with fades. Real time.
class GameAudioManager final : public engine::Component {
public:
    static constexpr int kExecutionPriority = -500;
    static constexpr int InitialPoolSize = 16;
    static constexpr int MaxPoolSize = 64;

    std::shared_ptr<const GameAudioSettings> settings;

    static GameAudioManager& Instance();
    static void ResetStatics();

    void PlayOneShot(const SoundEvent* sound, bool hasPosition, const engine::Vec3& worldPosition);
    int StartSustained(const SoundEvent* sound, const engine::Object* owner, bool looping,
                       float fadeInSeconds);
    // A unit's engine or rotor: loops from a random point of its clip (two units never add in phase), placed
    // every frame by where `owner` is on screen as one-shots are (silent while culled, never stopped by
    // it), and holds a voice of its category's limit while it plays: 0, nothing started, when that is full.
    int StartUnitLoop(const SoundEvent* sound, const engine::GameObject* owner);
    void StopLoop(int handle);
    void StopAllAmbience(float fadeSeconds);
    // Voices made ahead until as many wait as the categories' limits let play at once (at most
    // MaxPoolSize): a battle's first busy moments then rent voices instead of making them.
    void PrewarmVoices();
    // The most one-shots the settings let play at once; categories without a limit count MaxPoolSize.
    int PeakVoices();

    // The placement a positioned sound would get: false when it is culled.
    bool TryComputeSpatial(const SoundEvent& sound, const engine::Vec3& worldPosition, float& spatialVolume,
                           float& pan);

    // For tests and tools.
    int ActiveOneShotCount() const { return static_cast<int>(_active.size()); }
    int ActiveInCategory(AudioCategory c) const { return _activeByCategory[static_cast<int>(c)]; }
    int LoopCount() const { return static_cast<int>(_loops.size()); }
    int FreeVoiceCount() const { return static_cast<int>(_free.size()); }
    const engine::AudioSource* LoopSource(int handle) const;
    std::vector<const engine::AudioSource*> ActiveOneShotSources() const;

private:
    struct Voice {
        engine::Ref<engine::AudioSource> Source;
        AudioCategory Category;
        float EndTime;
        float StartTime;
    };
    struct Loop {
        int Id;
        engine::Ref<engine::AudioSource> Source;
        AudioCategory Category;
        float BaseVolume;
        engine::ObjectHandle Owner;
        bool TrackOwner;
        bool Looping;
        float EndTime;
        float Fade;
        float FadeInRate;
        float FadeOutRate;
        bool Stopping;
        // A unit's loop: placed by its owner's position each frame, counted in its category.
        bool UnitLoop;
        bool Spatial;
        float SpatialAmount;
        float SpatialVolume;
        engine::Ref<engine::Transform> At;
    };

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    const GameAudioSettings& Settings();
    engine::render::Camera* FindCamera();
    engine::AudioSource* RentVoice();
    engine::AudioSource& MakeVoice();  // a new voice, inactive until rented
    void ReturnVoice(engine::AudioSource* source);
    void Recycle(std::size_t index);
    static float UserVolume(AudioCategory category);
    float LoopVolume(const Loop& loop);
    void PlaceLoop(Loop& loop);
    bool TryComputeSpatialAt(float spatialAmount, const engine::Vec3& worldPosition, float& spatialVolume,
                             float& pan);
    void EndLoop(std::size_t index);
    static float Now();

    std::vector<engine::Ref<engine::AudioSource>> _free;
    std::vector<Voice> _active;
    std::vector<Loop> _loops;
    std::array<int, kAudioCategoryCount> _activeByCategory{};
    int _nextLoopId = 1;
    // Start points of unit loops: a source of its own, so that sound never draws from the battle's.
    std::minstd_rand _loopOffsets{20270105u};
    engine::Ref<engine::render::Camera> _camera;
    std::shared_ptr<GameAudioSettings> _fallbackSettings;
    bool _duplicate = false;

    static inline engine::Ref<GameAudioManager> _instance;
};

}  // namespace game
