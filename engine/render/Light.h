#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace engine::render {

enum class LightType { Directional };

// The sun: a directional light shining along its object's forward.
class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Vec4 color{1.f};
    float intensity = 1.f;
    float colorTemperature = 6570.f;  // kelvin
    bool useColorTemperature = true;

    // colour x temperature tint (when used) x intensity.
    Vec3 FinalColor() const;
    Vec3 Direction() const;  // where the light travels (the object's forward)
    // An RGB tint of a black body at this temperature, about white at 6570 K.
    static Vec3 ColorFromTemperature(float kelvin);
    // The light the world shaders use: RenderSettings::sun when set and enabled, else the first enabled one.
    static Light* Main();
    static const std::vector<Light*>& allLights();

    ~Light() override;

private:
    void OnEnable() override;
    void OnDisable() override;
    bool _registered = false;
};

}  // namespace engine::render
