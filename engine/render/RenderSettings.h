#pragma once
#include <memory>

#include "engine/math/MathTypes.h"
#include "engine/scene/Object.h"

namespace engine::render {

class Light;
class Material;

enum class AmbientMode { Flat, Skybox };
enum class FogMode { Linear };

// The scene's lighting environment: ambient, fog, sky and sun.
class RenderSettings {
public:
    static inline AmbientMode ambientMode = AmbientMode::Skybox;
    static inline Vec4 ambientLight{0.21f, 0.23f, 0.26f, 1.f};  // the flat ambient colour
    static inline float ambientIntensity = 1.f;
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Vec4 fogColor{0.5f, 0.5f, 0.5f, 1.f};
    static inline float fogStartDistance = 0.f;
    static inline float fogEndDistance = 300.f;
    static inline std::shared_ptr<Material> skybox;  // null: the engine's gradient sky
    static inline Ref<Light> sun;

    // The ambient derived from the sky by the last UpdateEnvironment (sky and ground hemispheres).
    static Vec4 ambientSkyColor() { return _ambientSky; }
    static Vec4 ambientGroundColor() { return _ambientGround; }
    // Recomputes the environment lighting from the sky (the gradient colours and the sky material's
    // exposure and tint), for when the sky changed.
    static void UpdateEnvironment();
    // The skybox material in use: `skybox`, else the default gradient material.
    static const std::shared_ptr<Material>& EffectiveSkybox();
    static void Reset();

private:
    static inline Vec4 _ambientSky{0.45f, 0.52f, 0.65f, 1.f};
    static inline Vec4 _ambientGround{0.25f, 0.25f, 0.25f, 1.f};
};

}  // namespace engine::render
