#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/sound/AudioClip.h"

namespace engine {

// The generated clips by name: Get("gun_mg_fire") loads <GeneratedDir>/sounds/gun_mg_fire.wav once and
// shares it. A missing clip is logged once and stays null.
class AudioClips {
public:
    static std::shared_ptr<const AudioClip> Get(std::string_view name);
    static void Clear();
};

}  // namespace engine
