#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

class Texture;

// Screen-space geometry in pixels, origin at the bottom left, y up. The UI layer fills one list per canvas
// each frame; the renderer draws the lists after the 3D scene and its post-processing, by sort order.
struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;  // straight (not premultiplied) alpha
};

struct DrawCommand2D {
    std::shared_ptr<Texture> texture;  // null: a white texel
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool alphaOnlyTexture = false;  // glyph atlases: the texture's red channel is coverage
    bool hasClip = false;
    glm::ivec4 clipRect{0};  // x, y, width, height in pixels
};

struct DrawList2D {
    int sortOrder = 0;
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace engine::render
