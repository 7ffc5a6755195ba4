#include "game/rendering/QualityLevels.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "engine/render/QualitySettings.h"
#include "game/rendering/PostEffects.h"

namespace game {

using namespace engine::render;

namespace {

struct LevelLook {
    const char* name;
    float shadowDistance;
    int shadowResolution;
    bool post;
    int bloomDownsample;
    int bloomIterations;
    int msaa;
};

// Phones pay per pixel: bloom stays at a quarter size or less, and the full-size passes come last in line.
// Shadow distances are for a view of ground about 55 m away; cameras further off scale them
// (Camera::shadowDistanceScale) and their texels with them.
constexpr LevelLook kLevels[] = {
    {"Very Low", 0.f, 0, false, 3, 1, 1},     {"Low", 0.f, 0, false, 3, 1, 1},
    {"Medium", 75.f, 1024, true, 3, 1, 1},    {"High", 80.f, 1024, true, 3, 1, 1},
    {"Very High", 90.f, 1024, true, 3, 1, 4}, {"Ultra", 100.f, 1024, true, 3, 2, 4},
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

void InstallQualityLevels() {
    // Read before Configure replaces the list, so that a level already chosen carries over by
    // index.
    const int current = QualitySettings::GetQualityLevel();
    std::vector<QualityLevel> levels;
    for (const LevelLook& l : kLevels) {
        auto p = std::make_shared<PipelineSettings>();
        p->name = l.name;
        p->shadowDistance = l.shadowDistance;
        p->shadowResolution = l.shadowResolution;
        p->postProcessing = l.post;
        p->msaaSamples = l.msaa;
        auto bloom = std::make_shared<MobileBloomFeature>();
        bloom->name = "MobileBloom";
        // The value is a shift, not a divisor: 3 turns a 1920 pixel side into 240.
        bloom->settings.downsample = l.bloomDownsample;
        bloom->settings.blurIterations = l.bloomIterations;
        // Sunlit sand reaches the default threshold; the glow is for fire, tracers and the sky's edge.
        bloom->settings.threshold = 0.82f;
        bloom->settings.intensity = 0.5f;
        auto post = std::make_shared<PostFxFeature>();
        post->name = "PostFx";
        post->settings.chromaticAberration.intensity = 0.005f;
        post->settings.vignette.intensity = 0.55f;
        auto fxaa = std::make_shared<FxaaFeature>();
        fxaa->name = "Fxaa";
        // The links back are weak pointers, so bloom and post can refer to each other without a
        // cycle; rendererFeatures holds the owning references.
        fxaa->postChain = post;
        bloom->postChain = post;
        post->bloom = bloom;
        p->rendererFeatures = {bloom, post, fxaa};
        levels.push_back({l.name, p});
    }
    // A negative index means no level was chosen yet, and 2 is "Medium".
    QualitySettings::Configure(std::move(levels), current < 0 ? 2 : current);
}

std::optional<int> FindQualityLevel(const std::string& nameOrIndex) {
    const auto& names = QualitySettings::names();
    if (!nameOrIndex.empty() && std::all_of(nameOrIndex.begin(), nameOrIndex.end(),
                                            [](unsigned char c) { return std::isdigit(c) != 0; })) {
        // Capping the length keeps stoi from overflowing. "-1" has a non-digit and is looked up as
        // a name instead.
        if (nameOrIndex.size() > 3) return std::nullopt;
        const int i = std::stoi(nameOrIndex);
        if (i < static_cast<int>(names.size())) return i;
        return std::nullopt;
    }
    const std::string want = Lower(nameOrIndex);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (Lower(names[i]) == want) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace game
