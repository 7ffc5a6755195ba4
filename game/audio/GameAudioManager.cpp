/*
 * Lends pooled audio sources to two lists: _active for one-shots, which end at a computed time,
 * and _loops for sustained sounds, which end by handle, fade, loss of owner or end time. Update
 * retires finished entries and refreshes the volume and placement of the loops. One-shots and unit
 * loops share the counts in _activeByCategory, so their entries must leave through Recycle or
 * EndLoop, which lower the count and give the source back. Sounds begun by StartSustained stay
 * outside those counts.
 */
#include "game/audio/GameAudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/sound/AudioClip.h"
#include "engine/sound/AudioSource.h"
#include "engine/time/Time.h"
#include "game/audio/AudioSettings.h"
#include "game/audio/SoundEvent.h"

namespace game {
namespace {

// Playing speed stretches the length: a 2 s clip at pitch 0.5 is held for 2 / 0.5 + 0.05 = 4.05 s.
// The floor of 0.01 keeps a zero pitch from dividing by zero, and the added 0.05 s keeps the voice
// from being taken back before the clip's last samples.
float EndAfter(float now, const engine::AudioClip& clip, float pitch) {
    return now + static_cast<float>(clip.length()) / std::max(std::fabs(pitch), 0.01f) + 0.05f;
}
}  // namespace

GameAudioManager& GameAudioManager::Instance() {
    if (GameAudioManager* m = _instance.Get()) return *m;
    for (GameAudioManager* m : engine::FindAll<GameAudioManager>()) {
        // A component that marked itself a duplicate in Awake has asked to be destroyed, so it
        // must not be adopted here even if the search still finds it.
        if (!m->_duplicate) {
            _instance = m;
            return *m;
        }
    }
    engine::GameObject& go = engine::GameObject::Create("[GameAudio]");
    GameAudioManager& m = go.AddComponent<GameAudioManager>();
    _instance = &m;  // its Awake may wait for a scene build to end
    return m;
}

void GameAudioManager::ResetStatics() { _instance = nullptr; }

void GameAudioManager::Awake() {
    GameAudioManager* other = _instance.Get();
    if (other && other != this) {
        // The duplicate's settings are not lost: the manager that stays takes them over if it has
        // none. Only the component is destroyed, not the object it sits on.
        if (!other->settings) other->settings = settings;
        _duplicate = true;
        engine::Destroy(this);
        return;
    }
    _instance = this;
    _free.reserve(InitialPoolSize);
    _active.reserve(InitialPoolSize);
    _loops.reserve(4);
    if (!transform().parent()) engine::DontDestroyOnLoad(&gameObject());
}

void GameAudioManager::OnDestroy() {
    // A duplicate is destroyed too, and must not clear the reference to the manager that stays.
    if (_instance.Get() == this) _instance = nullptr;
}

const GameAudioSettings& GameAudioManager::Settings() {
    if (settings) return *settings;
    // Made once and kept as a member, because callers hold the returned reference while they work.
    if (!_fallbackSettings) _fallbackSettings = std::make_shared<GameAudioSettings>();
    return *_fallbackSettings;
}

float GameAudioManager::Now() { return static_cast<float>(engine::Time::UnscaledTime()); }

float GameAudioManager::UserVolume(AudioCategory category) {
    // Only the Ambient category follows the music volume; the others follow the effects volume.
    return category == AudioCategory::Ambient ? AudioSettings::GetMusicValue()
                                              : AudioSettings::GetVolumeValue();
}

engine::render::Camera* GameAudioManager::FindCamera() {
    // The search runs again once the remembered camera is gone, and on each call while there is
    // none.
    if (engine::render::Camera* c = _camera.Get()) return c;
    engine::render::Camera* c = engine::render::Camera::main();
    if (!c) c = engine::FindFirst<engine::render::Camera>();
    _camera = c;
    return c;
}

bool GameAudioManager::TryComputeSpatial(const SoundEvent& sound, const engine::Vec3& worldPosition,
                                         float& spatialVolume, float& pan) {
    return TryComputeSpatialAt(sound.SpatialAmount(), worldPosition, spatialVolume, pan);
}

bool GameAudioManager::TryComputeSpatialAt(float spatialAmount, const engine::Vec3& worldPosition,
                                           float& spatialVolume, float& pan) {
    // These defaults also serve when there is no camera: the sound then plays centred at full
    // volume instead of being culled.
    spatialVolume = 1.f;
    pan = 0.f;
    engine::render::Camera* camera = FindCamera();
    if (!camera) return true;
    const engine::Vec3 v = camera->WorldToViewportPoint(worldPosition);
    // A point on or behind the camera plane has no usable viewport position.
    if (v.z <= 0.f) return false;
    const GameAudioSettings& s = Settings();
    // The distance from the screen centre along the farther axis: 0 in the middle, 1 at an edge. A
    // point at x = 1.1, y = 0.5 gives 1.2 and is culled if the margin is below 0.2.
    const float e = 2.f * std::max(std::fabs(v.x - 0.5f), std::fabs(v.y - 0.5f));
    if (e > 1.f + s.OffscreenCullMargin()) return false;
    const float amount = engine::Clamp01(spatialAmount);
    // With amount 1 and pan strength 0.8, a point at x = 0.75 pans to 2 * 0.25 * 0.8 = 0.4, which
    // is to the right.
    pan = engine::Clamp(2.f * (v.x - 0.5f) * amount * s.PanStrength(), -1.f, 1.f);
    // Falls in a straight line from 1 at the centre to the edge volume: with amount 1, edge volume
    // 0.6 and a distance of 0.5 it is 1 + 0.5 * (0.6 - 1) = 0.8. Between the edge and the cull
    // margin the distance is clamped, so the volume stays at the edge value.
    spatialVolume = std::max(s.MinSpatialVolume(),
                             1.f + engine::Clamp01(amount * engine::Clamp01(e)) * (s.EdgeVolume() - 1.f));
    return true;
}

void GameAudioManager::PlayOneShot(const SoundEvent* sound, bool hasPosition,
                                   const engine::Vec3& worldPosition) {
    if (!sound || !sound->HasClips()) return;
    const auto clip = sound->PickClip();
    if (!clip) return;
    const GameAudioSettings& s = Settings();
    const GameAudioSettings::CategorySettings cat = s.GetCategory(sound->Category());
    float spatialVolume = 1.f, pan = 0.f;
    // Culling comes before the category limit, so a sound that will not be heard never takes a
    // voice from one that is playing.
    if (hasPosition && sound->Spatial() && !TryComputeSpatial(*sound, worldPosition, spatialVolume, pan))
        return;

    const int c = static_cast<int>(sound->Category());
    if (cat.maxConcurrent > 0 && _activeByCategory[c] >= cat.maxConcurrent) {
        if (!cat.stealOldestWhenFull) return;
        // The list's size stands for "none found". Unit loops count toward the limit but are not
        // in _active, so they are never the ones stolen.
        std::size_t oldest = _active.size();
        for (std::size_t i = 0; i < _active.size(); ++i) {
            if (_active[i].Category != sound->Category()) continue;
            if (oldest == _active.size() || _active[i].StartTime < _active[oldest].StartTime) oldest = i;
        }
        if (oldest < _active.size()) Recycle(oldest);
    }

    engine::AudioSource* source = RentVoice();
    const float picked = sound->PickVolume();
    const float pitch = sound->PickPitch();
    source->clip = clip;
    // Fixed for the whole one-shot: a later change of the user's volume or of the camera does not
    // reach it, unlike loops, which Update recalculates.
    source->volume = engine::Clamp01(picked * cat.volume * s.MasterVolume() * spatialVolume *
                                     UserVolume(sound->Category()));
    source->pitch = pitch;
    source->panStereo = pan;
    source->loop = false;
    source->ignoreListenerPause = false;
    source->Play();
    const float now = Now();
    _active.push_back(Voice{source, sound->Category(), EndAfter(now, *clip, pitch), now});
    ++_activeByCategory[c];
}

// Neither placed on screen nor held to its category's limit. With an owner, the sound ends when
// that object does; without one, it lasts until it is stopped or, if not looping, until its end
// time.
int GameAudioManager::StartSustained(const SoundEvent* sound, const engine::Object* owner, bool looping,
                                     float fadeInSeconds) {
    if (!sound || !sound->HasClips()) return 0;
    const auto clip = sound->PickClip();
    if (!clip) return 0;
    engine::AudioSource* source = RentVoice();
    const float picked = sound->PickVolume();
    const float pitch = sound->PickPitch();
    Loop loop{};
    loop.Id = _nextLoopId++;
    loop.Source = source;
    loop.Category = sound->Category();
    loop.BaseVolume = picked;
    loop.TrackOwner = owner != nullptr;
    if (owner) loop.Owner = owner->Handle();
    loop.Looping = looping;
    loop.EndTime = looping ? std::numeric_limits<float>::max() : EndAfter(Now(), *clip, pitch);
    // The fade is a factor from 0 to 1 and its rate is per second: a fade-in of 2 s starts at 0
    // and rises by 0.5 each second. Without a fade-in it starts at 1.
    loop.Fade = fadeInSeconds > 0.f ? 0.f : 1.f;
    loop.FadeInRate = fadeInSeconds > 0.f ? 1.f / fadeInSeconds : 0.f;
    loop.FadeOutRate = 0.f;
    loop.Stopping = false;
    loop.SpatialVolume = 1.f;
    source->clip = clip;
    source->volume = LoopVolume(loop);
    source->pitch = pitch;
    source->panStereo = 0.f;
    source->loop = looping;
    source->ignoreListenerPause = false;
    source->Play();
    _loops.push_back(loop);
    return loop.Id;
}

float GameAudioManager::LoopVolume(const Loop& loop) {
    const GameAudioSettings& s = Settings();
    return engine::Clamp01(loop.Fade * loop.BaseVolume * s.GetCategory(loop.Category).volume *
                           s.MasterVolume() * UserVolume(loop.Category) * loop.SpatialVolume);
}

int GameAudioManager::StartUnitLoop(const SoundEvent* sound, const engine::GameObject* owner) {
    if (!sound || !sound->HasClips() || !owner) return 0;
    const int c = static_cast<int>(sound->Category());
    const int most = Settings().GetCategory(sound->Category()).maxConcurrent;
    // A full category turns the new loop away, whatever its setting for stealing the oldest voice.
    if (most > 0 && _activeByCategory[c] >= most) return 0;
    const auto clip = sound->PickClip();
    if (!clip) return 0;
    engine::AudioSource* source = RentVoice();
    Loop loop{};
    loop.Id = _nextLoopId++;
    loop.Source = source;
    loop.Category = sound->Category();
    loop.BaseVolume = sound->PickVolume();
    loop.TrackOwner = true;
    loop.Owner = owner->Handle();
    loop.Looping = true;
    loop.EndTime = std::numeric_limits<float>::max();
    loop.Fade = 1.f;
    loop.UnitLoop = true;
    loop.Spatial = sound->Spatial();
    loop.SpatialAmount = sound->SpatialAmount();
    loop.SpatialVolume = 1.f;
    loop.At = &owner->transform();
    // Must come before LoopVolume, which reads the spatial volume set here. It also sets the pan,
    // replacing what the pooled source had from its last use.
    PlaceLoop(loop);
    source->clip = clip;
    source->volume = LoopVolume(loop);
    source->pitch = sound->PickPitch();
    source->loop = true;
    source->ignoreListenerPause = false;
    source->Play();
    const double length = clip->length();
    if (length > 0.0) source->SetTime(std::uniform_real_distribution<double>(0.0, length)(_loopOffsets));
    ++_activeByCategory[c];
    _loops.push_back(loop);
    return loop.Id;
}

// A loop that is not spatial, or whose transform is gone, is centred at full spatial volume. A
// culled one keeps its voice and its place in the category count.
void GameAudioManager::PlaceLoop(Loop& loop) {
    loop.SpatialVolume = 1.f;
    float pan = 0.f;
    const engine::Transform* at = loop.At.Get();
    if (loop.Spatial && at) {
        float volume = 1.f;
        if (TryComputeSpatialAt(loop.SpatialAmount, at->position(), volume, pan))
            loop.SpatialVolume = volume;
        else
            loop.SpatialVolume = 0.f;  // culled: silent until it is back in view
    }
    if (engine::AudioSource* source = loop.Source.Get()) source->panStereo = pan;
}

// Only unit loops raised the category count, so only they lower it. Erasing moves later entries
// down and makes references into _loops invalid, so callers walk backwards or leave at once.
void GameAudioManager::EndLoop(std::size_t index) {
    Loop& l = _loops[index];
    if (l.UnitLoop) {
        int& count = _activeByCategory[static_cast<int>(l.Category)];
        count = std::max(0, count - 1);
    }
    ReturnVoice(l.Source.Get());
    _loops.erase(_loops.begin() + static_cast<std::ptrdiff_t>(index));
}

void GameAudioManager::StopLoop(int handle) {
    // Starters return 0 when nothing began, so a caller may pass its handle on without testing it.
    // A handle whose loop has already ended matches no entry and changes nothing.
    if (handle == 0) return;
    for (std::size_t i = 0; i < _loops.size(); ++i) {
        if (_loops[i].Id != handle) continue;
        EndLoop(i);
        return;
    }
}

// Acts on all of _loops whatever the category, unit loops included.
void GameAudioManager::StopAllAmbience(float fadeSeconds) {
    if (fadeSeconds <= 0.f) {
        while (!_loops.empty()) EndLoop(_loops.size() - 1);
        return;
    }
    for (Loop& l : _loops) {
        l.Stopping = true;
        // The fade runs down from its present value: with 2 s, a loop still at 0.5 from its
        // fade-in is silent after 1 s.
        l.FadeOutRate = 1.f / fadeSeconds;
    }
}

void GameAudioManager::Update() {
    const float now = Now();
    // Walking backwards means a removal shifts only entries already visited.
    for (std::size_t i = _active.size(); i-- > 0;) {
        if (!_active[i].Source || now >= _active[i].EndTime) Recycle(i);
    }
    const float dt = engine::Time::UnscaledDeltaTime();
    for (std::size_t i = _loops.size(); i-- > 0;) {
        Loop& l = _loops[i];
        // The loss of the source or owner ends the loop at once, without a fade. Testing the
        // source first also guards its use at the end of the pass.
        bool remove = !l.Source || (l.TrackOwner && !engine::Object::IsAlive(l.Owner));
        if (!remove) {
            // A stopping loop leaves only when its fade reaches 0; its end time is no longer
            // looked at.
            if (l.Stopping) {
                l.Fade -= dt * l.FadeOutRate;
                remove = l.Fade <= 0.f;
            } else {
                if (l.FadeInRate > 0.f && l.Fade < 1.f) l.Fade = std::min(1.f, l.Fade + dt * l.FadeInRate);
                remove = !l.Looping && now >= l.EndTime;
            }
        }
        if (remove) {
            EndLoop(i);
            // EndLoop has erased the entry, so l must not be touched after it.
            continue;
        }
        if (l.UnitLoop) PlaceLoop(l);
        l.Source->volume = LoopVolume(l);
    }
}

int GameAudioManager::PeakVoices() {
    const GameAudioSettings& s = Settings();
    int peak = 0;
    for (int c = 0; c < kAudioCategoryCount; ++c) {
        const int most = s.GetCategory(static_cast<AudioCategory>(c)).maxConcurrent;
        // One category without a limit is enough to bring the result to MaxPoolSize.
        peak += most > 0 ? most : MaxPoolSize;
        if (peak >= MaxPoolSize) return MaxPoolSize;
    }
    return peak;
}

// Free and active voices both count toward the peak, so a repeated call makes only the difference.
void GameAudioManager::PrewarmVoices() {
    const int peak = PeakVoices();
    _free.reserve(static_cast<std::size_t>(peak));
    _active.reserve(static_cast<std::size_t>(peak));
    _loops.reserve(static_cast<std::size_t>(peak));  // units' loops start mid-battle
    while (static_cast<int>(_free.size() + _active.size()) < peak) _free.push_back(&MakeVoice());
}

engine::AudioSource& GameAudioManager::MakeVoice() {
    engine::GameObject& go = engine::GameObject::Create("AudioVoice", &transform());
    go.SetActive(false);
    engine::AudioSource& source = go.AddComponent<engine::AudioSource>();
    // Renting activates the object, which must not start playback before the clip and volume are
    // set.
    source.playOnAwake = false;
    return source;
}

// Skips pooled references whose source has been destroyed. An empty pool makes a new voice without
// any cap; MaxPoolSize is applied when voices come back.
engine::AudioSource* GameAudioManager::RentVoice() {
    while (!_free.empty()) {
        engine::AudioSource* s = _free.back().Get();
        _free.pop_back();
        if (!s) continue;
        s->gameObject().SetActive(true);
        return s;
    }
    engine::AudioSource& source = MakeVoice();
    source.gameObject().SetActive(true);
    return &source;
}

void GameAudioManager::ReturnVoice(engine::AudioSource* source) {
    if (!source) return;
    source->Stop();
    source->clip = nullptr;
    source->loop = false;
    // With the pool full the voice is destroyed, so a burst beyond MaxPoolSize does not leave idle
    // objects behind.
    if (static_cast<int>(_free.size()) >= MaxPoolSize) {
        engine::Destroy(&source->gameObject());
        return;
    }
    source->gameObject().SetActive(false);
    _free.push_back(source);
}

void GameAudioManager::Recycle(std::size_t index) {
    int& count = _activeByCategory[static_cast<int>(_active[index].Category)];
    // Lowered even if the source is already gone, since the entry was counted when it was added.
    count = std::max(0, count - 1);
    ReturnVoice(_active[index].Source.Get());
    _active.erase(_active.begin() + static_cast<std::ptrdiff_t>(index));
}

const engine::AudioSource* GameAudioManager::LoopSource(int handle) const {
    for (const Loop& l : _loops)
        if (l.Id == handle) return l.Source.Get();
    return nullptr;
}

// An entry may be null if its source was destroyed after the last Update.
std::vector<const engine::AudioSource*> GameAudioManager::ActiveOneShotSources() const {
    std::vector<const engine::AudioSource*> out;
    for (const Voice& v : _active) out.push_back(v.Source.Get());
    return out;
}

}  // namespace game
