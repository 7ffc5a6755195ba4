#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/ClipAsset.h"

namespace engine {

// A span of a track in timeline seconds, with optional ease-in and ease-out ramps of its weight.
struct TimelineClip {
    double start = 0.0;
    double duration = 1.0;
    double easeInDuration = 0.0;
    double easeOutDuration = 0.0;
    double clipIn = 0.0;     // clip-local time at the clip's start
    double timeScale = 1.0;  // clip-local seconds per timeline second
    std::string displayName;
    std::shared_ptr<const ClipAsset> asset;

    double end() const { return start + duration; }
    // 0 outside the clip; inside, the ease ramps give 0..1. `includeEnd` counts the end instant as inside.
    float WeightAt(double time, bool includeEnd = false) const;
    double LocalTime(double time) const { return clipIn + (time - start) * timeScale; }
};

// One track of a timeline. The director binds each track to an object of the scene.
class TrackAsset {
public:
    explicit TrackAsset(std::string trackName = {}) : name(std::move(trackName)) {}
    virtual ~TrackAsset() = default;

    std::string name;
    bool muted = false;

    // The latest time this track has content at.
    virtual double ContentEnd() const;

    std::vector<TimelineClip> clips;
    TimelineClip& AddClip(double start, double duration, std::shared_ptr<const ClipAsset> asset = nullptr);
};

// Tracks, in order. An asset is shared read-only by every director that plays it; the run-time state lives in
// the director.
class TimelineAsset {
public:
    double fixedDuration = -1.0;  // below 0: the end of the last clip or key

    template <typename T, typename... Args>
    T& AddTrack(Args&&... args) {
        auto track = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *track;
        _tracks.push_back(std::move(track));
        return ref;
    }

    double Duration() const;
    const std::vector<std::unique_ptr<TrackAsset>>& Tracks() const { return _tracks; }
    int IndexOf(const TrackAsset& track) const;

private:
    std::vector<std::unique_ptr<TrackAsset>> _tracks;
};

}  // namespace engine
