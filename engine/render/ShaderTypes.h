#pragma once
#include <memory>
#include <string>

#include "engine/math/MathTypes.h"

namespace engine::render {

class Texture;
class RenderTexture;

// A texture a shader can sample: an image or a render texture.
struct ShaderTexture {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<RenderTexture> renderTexture;

    ShaderTexture() = default;
    ShaderTexture(std::nullptr_t) {}
    ShaderTexture(std::shared_ptr<Texture> t) : texture(std::move(t)) {}
    ShaderTexture(std::shared_ptr<RenderTexture> rt) : renderTexture(std::move(rt)) {}
    explicit operator bool() const { return texture || renderTexture; }
    bool operator==(const ShaderTexture&) const = default;
    int width() const;
    int height() const;
};

enum class PropertyType { Float, Int, Vector, Matrix, Texture };

// One named value of a material or of the global table.
struct PropertyValue {
    PropertyType type = PropertyType::Float;
    Vec4 vector{0.f};  // floats and ints in x
    Mat4 matrix{1.f};
    ShaderTexture texture;
};

}  // namespace engine::render
