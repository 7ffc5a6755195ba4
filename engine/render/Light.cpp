/*
 * Keeps a process-wide list of enabled lights and works out the colour and direction they shine
 * with. Lights join the list when enabled and leave it when disabled or destroyed, and Main
 * searches it if the configured sun is not usable.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {

namespace {
// The list holds plain pointers and owns none of them, so a light has to remove itself before it
// dies.
std::vector<Light*>& Registry() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

Light::~Light() {
    if (_registered) std::erase(Registry(), this);
}

void Light::OnEnable() {
    // The flag keeps a repeated enable from listing the light twice.
    if (!_registered) Registry().push_back(this);
    _registered = true;
}

void Light::OnDisable() {
    if (_registered) std::erase(Registry(), this);
    _registered = false;
}

const std::vector<Light*>& Light::allLights() { return Registry(); }

Light* Light::Main() {
    if (Light* sun = RenderSettings::sun.Get(); sun && sun->IsActiveAndEnabled()) return sun;
    for (Light* l : Registry()) {
        if (l->IsActiveAndEnabled()) return l;
    }
    return nullptr;
}

Vec3 Light::Direction() const { return transform().forward(); }

Vec3 Light::FinalColor() const {
    Vec3 c(color);
    if (useColorTemperature) c *= ColorFromTemperature(colorTemperature);
    return c * intensity;
}

Vec3 Light::ColorFromTemperature(float kelvin) {
    // A fit of the black-body curve (in hundreds of kelvin), normalised so 6570 K is white.
    auto raw = [](float k) {
        const float t = std::clamp(k, 1000.f, 40000.f) / 100.f;
        float r, g, b;
        if (t <= 66.f) {
            r = 255.f;
            g = 99.4708025861f * std::log(t) - 161.1195681661f;
        } else {
            r = 329.698727446f * std::pow(t - 60.f, -0.1332047592f);
            g = 288.1221695283f * std::pow(t - 60.f, -0.0755148492f);
        }
        if (t >= 66.f) {
            b = 255.f;
        } else if (t <= 19.f) {
            // The logarithm below is already negative at t = 19, and at t = 10 (1000 K) it would
            // be log(0).
            b = 0.f;
        } else {
            b = 138.5177312231f * std::log(t - 10.f) - 305.0447927307f;
        }
        return Vec3(std::clamp(r, 0.f, 255.f), std::clamp(g, 0.f, 255.f), std::clamp(b, 0.f, 255.f)) / 255.f;
    };
    // raw(6570) is about (1, 1, 0.987), so dividing by it lifts blue to 1.
    static const Vec3 white = raw(6570.f);
    const Vec3 c = raw(kelvin) / white;
    // At 10000 K blue becomes 1 / 0.987, about 1.013; the cap keeps the tint from brightening the
    // light.
    return glm::min(c, Vec3(1.f));
}

}  // namespace engine::render
