#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// "DevResultsShowcase": the results screen over a dimmed battlefield, playing a win with 1, 2 and 3 stars
// and then a defeat, each to its end and a short hold, round and round.
void BuildResultsShowcase(engine::Scene& scene);

}  // namespace scenes
