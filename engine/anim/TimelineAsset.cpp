/*
 * Works out clip weights and timeline lengths for playback. Lengths are computed at each call from
 * the tracks' ContentEnd, muted tracks included.
 */
#include "engine/anim/TimelineAsset.h"

#include <algorithm>

#include "engine/anim/SignalTrack.h"

namespace engine {

float TimelineClip::WeightAt(double time, bool includeEnd) const {
    const double e = end();
    if (time < start || time > e || (time == e && !includeEnd) || duration <= 0.0) return 0.f;
    double w = 1.0;
    // For a clip 2..6 with 1 second ramps, time 2.25 gives 0.25 and 5.5 gives 0.5. Where ramps
    // overlap, the smaller value wins.
    if (easeInDuration > 0.0 && time - start < easeInDuration)
        w = std::min(w, (time - start) / easeInDuration);
    if (easeOutDuration > 0.0 && e - time < easeOutDuration) w = std::min(w, (e - time) / easeOutDuration);
    return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

double TrackAsset::ContentEnd() const {
    double last = 0.0;
    for (const TimelineClip& c : clips) last = std::max(last, c.end());
    return last;
}

// The returned reference lasts only until `clips` next grows, which can move its elements.
TimelineClip& TrackAsset::AddClip(double start, double duration, std::shared_ptr<const ClipAsset> asset) {
    TimelineClip clip;
    clip.start = start;
    clip.duration = duration;
    clip.asset = std::move(asset);
    clips.push_back(std::move(clip));
    return clips.back();
}

double TimelineAsset::Duration() const {
    // A fixed length of 0 counts as set; only negative values fall through to the content.
    if (fixedDuration >= 0.0) return fixedDuration;
    double last = 0.0;
    for (const auto& t : _tracks) last = std::max(last, t->ContentEnd());
    return last;
}

int TimelineAsset::IndexOf(const TrackAsset& track) const {
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        if (_tracks[i].get() == &track) return static_cast<int>(i);
    return -1;
}

SignalTrack& SignalTrack::AddSignal(double time, std::string signal) {
    SignalKey key{time, std::move(signal)};
    // Inserts after keys of equal time, so they keep the order they were added in.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](double t, const SignalKey& k) { return t < k.time; });
    keys.insert(it, std::move(key));
    return *this;
}

double SignalTrack::ContentEnd() const {
    double last = TrackAsset::ContentEnd();
    for (const SignalKey& k : keys) last = std::max(last, k.time);
    return last;
}

}  // namespace engine
