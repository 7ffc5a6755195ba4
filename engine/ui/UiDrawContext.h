#pragma once
#include <cstdint>
#include <memory>

#include "engine/math/MathTypes.h"
#include "engine/render/Draw2D.h"

namespace engine {

// Appends a graphic's geometry to a canvas's draw list: local points go through the element's world matrix
// (screen pixels), colours take the inherited group alpha, and runs of one texture share a draw command.
class UiDrawContext {
public:
    explicit UiDrawContext(render::DrawList2D& list) : _list(list) {}

    // The screen is an orthographic view of the element's plane, so a 2D affine map (x and y axes and
    // origin of the world matrix) places its points.
    void SetTransform(const Mat4& world, float alpha) {
        _axisX = Vec2(world[0]);
        _axisY = Vec2(world[1]);
        _origin = Vec2(world[3]);
        _alpha = alpha;
    }
    // Screen pixels per canvas unit (text bakes its glyphs at this scale).
    void SetPixelScale(float scale) { _pixelScale = scale; }
    float pixelScale() const { return _pixelScale; }
    void SetTexture(const std::shared_ptr<render::Texture>& texture, bool alphaOnly);

    std::uint32_t AddVertex(Vec2 local, Vec2 uv, const Vec4& color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // bl, tl, tr, br order, two triangles.
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color);

    render::DrawList2D& list() { return _list; }

private:
    render::DrawList2D& _list;
    Vec2 _axisX{1.f, 0.f};
    Vec2 _axisY{0.f, 1.f};
    Vec2 _origin{0.f};
    float _pixelScale = 1.f;
    float _alpha = 1.f;
    std::shared_ptr<render::Texture> _texture;
    bool _alphaOnly = false;
};

}  // namespace engine
