#pragma once
#include <memory>

#include "engine/scene/Component.h"

namespace engine::render {

class Material;

// On a camera's object: the sky that camera draws instead of RenderSettings::skybox.
class Skybox final : public Component {
public:
    std::shared_ptr<Material> material;
};

}  // namespace engine::render
