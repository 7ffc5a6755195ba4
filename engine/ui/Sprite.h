#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/math/MathTypes.h"
#include "engine/ui/Rect.h"

namespace engine {

namespace render {
class Texture;
}

// A region of a texture drawn by an Image, with optional 9-slice borders (left, bottom, right, top, in the
// texture's pixels). One sprite pixel is one canvas unit at pixelsPerUnit 1.
struct Sprite {
    std::string name;
    std::shared_ptr<render::Texture> texture;
    Rect rect;         // pixels in the texture, origin bottom left
    Vec4 border{0.f};  // left, bottom, right, top
    float pixelsPerUnit = 1.f;

    Vec2 size() const { return rect.size(); }
    // UVs of a pixel position; textures keep their rows bottom-up, so uv (0, 0) is the bottom left.
    Vec2 UvAt(Vec2 pixel) const;

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<render::Texture> texture, Vec4 border = Vec4(0.f),
                                          std::string name = {});
    // A PNG file, on a power-of-two texture (see PaddedToPowerOfTwo); null (and a log line) when it cannot
    // be read.
    static std::shared_ptr<Sprite> Load(const std::filesystem::path& png, Vec4 border = Vec4(0.f));
    // A sprite made by the build's sprite generator (generated/sprites/NAME.png), with the borders its
    // sidecar NAME.json gives; cached by name. Null and a log line when missing.
    static std::shared_ptr<Sprite> LoadGenerated(const std::string& name);
};

// The texture grown to power-of-two sides, its pixels at the bottom left and the edge texels repeated into
// the new space, so filtering at the old border reads what clamping would. Drivers that build a shader per
// texture shape (a software rasteriser does) then draw every interface image with one build. The texture
// itself when its sides are powers of two already or it is not RGBA8.
std::shared_ptr<render::Texture> PaddedToPowerOfTwo(std::shared_ptr<render::Texture> texture);

}  // namespace engine
