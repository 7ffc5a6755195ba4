/*
 * Derives hemisphere ambient light from the sky and restores the scene's environment defaults.
 * UpdateEnvironment mixes three global gradient colours, scales them by the sky material's
 * exposure and tint, and stores the two results that the header's accessors return. Nothing here
 * tracks changes, so it must be called again after the sky is altered.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine::render {

namespace {
// An unset global yields the fallback, so ambient can be computed before anything sets the
// gradient.
Vec4 GradientColor(const char* name, const Vec4& fallback) {
    const PropertyValue* v = Shader::FindGlobal(name);
    return v ? v->vector : fallback;
}
}  // namespace

// The gradient material is made on first need and then kept, also across Reset.
const std::shared_ptr<Material>& RenderSettings::EffectiveSkybox() {
    static std::shared_ptr<Material> gradient;
    if (skybox) return skybox;
    if (!gradient) gradient = Material::Create("Korvanth/Skybox", "Default-Skybox");
    return gradient;
}

void RenderSettings::UpdateEnvironment() {
    const Vec4 bottom = GradientColor("_ColorBottom", Vec4(0.3f, 0.4f, 0.6f, 1.f));
    const Vec4 horizon = GradientColor("_ColorHorizon", Vec4(0.6f, 0.7f, 0.9f, 1.f));
    const Vec4 zenith = GradientColor("_ColorZenith", Vec4(0.1f, 0.2f, 0.5f, 1.f));
    const auto& sky = EffectiveSkybox();
    float exposure = 1.f;
    Vec4 tint(0.5f);
    if (sky) {
        if (sky->HasProperty("_Exposure")) exposure = sky->GetFloat("_Exposure");
        if (sky->HasProperty("_SkyTint")) tint = sky->GetColor("_SkyTint");
    }
    // A tint of 0.5 is neutral: 0.5 * 2 * exposure 1 gives a scale of 1. With the fallback colours
    // the sky ambient is then (0.35, 0.45, 0.7).
    const Vec4 scale = tint * 2.f * exposure;
    _ambientSky = (zenith * 0.5f + horizon * 0.5f) * scale;
    _ambientGround = (bottom * 0.5f + horizon * 0.5f) * scale;
    // The scale also multiplied alpha, so it is put back to 1.
    _ambientSky.w = _ambientGround.w = 1.f;
}

void RenderSettings::Reset() {
    ambientMode = AmbientMode::Skybox;
    ambientLight = Vec4(0.21f, 0.23f, 0.26f, 1.f);
    ambientIntensity = 1.f;
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = Vec4(0.5f, 0.5f, 0.5f, 1.f);
    fogStartDistance = 0.f;
    fogEndDistance = 300.f;
    skybox.reset();
    sun.Reset();
    // Fixed starting values, not computed from the sky; they hold until the next
    // UpdateEnvironment.
    _ambientSky = Vec4(0.45f, 0.52f, 0.65f, 1.f);
    _ambientGround = Vec4(0.25f, 0.25f, 0.25f, 1.f);
}

}  // namespace engine::render
