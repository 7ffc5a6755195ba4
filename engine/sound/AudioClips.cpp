/*
 * Hands out shared clips from one process-wide cache, loading each from its WAV file on first
 * request.
 */
#include "engine/sound/AudioClips.h"

#include <map>

#include "engine/core/Paths.h"

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClips::Get(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto clip = AudioClip::LoadWav(Paths::GeneratedDir() / "sounds" / (std::string(name) + ".wav"));
    // Failed loads are stored too, as null, so later requests skip the disk until Clear.
    cache.emplace(std::string(name), clip);
    return clip;
}

void AudioClips::Clear() { Cache().clear(); }

}  // namespace engine
