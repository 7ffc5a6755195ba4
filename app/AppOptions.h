#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// Command-line options of the korvanth binary.
struct AppOptions {
    bool headless = false;
    long long frames = -1;  // stop after this many frames; -1 runs until quit
    long long seed = 5489;  // the random source's seed: the same seed and input replay a battle exactly
    double fixedDt = 0.0;   // feed this delta each frame; 0 uses the real clock (headless: 1/60)
    std::string dataDir;
    std::string scene = "Bootstrap";
    std::string inputScript;
    std::string screenshot;
    long long screenshotFrame = -1;
    std::string analytics;  // overrides the analytics stand-in's behaviour (see PlatformSettings)
    std::string rewardedAds;
    std::string audioCapture;  // headless: write the mixed sound to this WAV at exit
    std::string quality;       // a quality level's name or index; empty keeps the default
    std::string gl;            // "core33" or "es3"; empty: 3.3 core, falling back to ES 3.0
    int width = 1280;
    int height = 720;
    // Pixels a phone's cutout takes from each edge (left, top, right, bottom), to try a layout on the
    // desktop, whose platform reports none.
    int safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
};

// Parses argv; on a bad option returns nothing and fills `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace app
