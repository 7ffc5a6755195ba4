#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

class RendererFeature;

// Settings of the render pipeline that a quality level uses.
struct PipelineSettings {
    std::string name;
    float renderScale = 1.f;   // the cameras' intermediate target size relative to the window
    int msaaSamples = 1;       // recorded; targets are single-sampled
    bool supportsHDR = false;  // intermediate targets in R11G11B10F where renderable
    bool postProcessing = true;
    float shadowDistance = 50.f;  // metres of view the sun's shadows cover; 0 turns them off
    int shadowResolution = 1024;  // side of the sun's depth map in texels
    std::vector<std::shared_ptr<RendererFeature>> rendererFeatures;
};

struct QualityLevel {
    std::string name;
    std::shared_ptr<PipelineSettings> renderPipeline;  // null: GraphicsSettings::defaultRenderPipeline
};

// The quality levels: names, the current index and each level's pipeline settings.
class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int levelCount();
    static int GetQualityLevel();
    // Out-of-range indices are logged and change nothing.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // A level chosen for this run (the command line's): a stored choice must not replace it at start.
    static void HoldForThisRun(int index);
    static bool IsHeldForThisRun();
    static std::shared_ptr<PipelineSettings> renderPipeline();                  // the current level's
    static void SetRenderPipeline(std::shared_ptr<PipelineSettings> settings);  // for the current level
    static void Configure(std::vector<QualityLevel> levels, int current);
    // "Very Low", "Low", "Medium", "High", "Very High", "Ultra"; "Medium" current.
    static void Reset();
};

class GraphicsSettings {
public:
    static inline std::shared_ptr<PipelineSettings> defaultRenderPipeline;
    // The current level's pipeline, else the default one, else the built-in settings.
    static std::shared_ptr<PipelineSettings> ActivePipeline();
};

}  // namespace engine::render
