#pragma once

namespace engine {

// Authored data carried by a timeline clip: an animation for an animation track, per-clip settings for a
// custom track. Shared, read-only at run time.
class ClipAsset {
public:
    virtual ~ClipAsset() = default;
};

}  // namespace engine
