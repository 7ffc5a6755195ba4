/*
 * Declares the start-up scene's builder; engine::Scene is only forward-declared.
 */
#pragma once

namespace engine {
class Scene;
}

namespace scenes {

void BuildBootstrap(engine::Scene& scene);

}  // namespace scenes
