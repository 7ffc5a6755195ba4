#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// "DevUiShowcase": a development scene that shows the shared show/hide behaviours at work: an arsenal panel
// sliding in part by part, two popups through the popup queue and a fading status widget.
void BuildUiShowcase(engine::Scene& scene);

}  // namespace scenes
