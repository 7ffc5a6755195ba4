/*
 * Turns a graphic's shapes into vertices, indices and draw commands of one shared list. SetTexture
 * only records state; vertices are placed and faded as they are added, and AddTriangle opens a new
 * command when the recorded state differs from the last command's. AddQuad goes through both.
 */
#include "engine/ui/UiDrawContext.h"

namespace engine {

void UiDrawContext::SetTexture(const std::shared_ptr<render::Texture>& texture, bool alphaOnly) {
    _texture = texture;
    _alphaOnly = alphaOnly;
}

std::uint32_t UiDrawContext::AddVertex(Vec2 local, Vec2 uv, const Vec4& color) {
    _list.vertices.push_back({_origin + _axisX * local.x + _axisY * local.y, uv,
                              Vec4(color.x, color.y, color.z, color.w * _alpha)});
    return static_cast<std::uint32_t>(_list.vertices.size() - 1);
}

void UiDrawContext::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& cmds = _list.commands;
    if (cmds.empty() || cmds.back().texture.get() != _texture.get() ||
        cmds.back().alphaOnlyTexture != _alphaOnly) {
        render::DrawCommand2D cmd;
        cmd.texture = _texture;
        cmd.alphaOnlyTexture = _alphaOnly;
        // Taken before the three indices are pushed, so it points at this command's first one:
        // after two quads of another texture in a fresh list it is 12.
        cmd.firstIndex = static_cast<std::uint32_t>(_list.indices.size());
        cmds.push_back(std::move(cmd));
    }
    _list.indices.push_back(a);
    _list.indices.push_back(b);
    _list.indices.push_back(c);
    cmds.back().indexCount += 3;
}

void UiDrawContext::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color) {
    const std::uint32_t i0 = AddVertex(min, uvMin, color);
    const std::uint32_t i1 = AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    const std::uint32_t i2 = AddVertex(max, uvMax, color);
    const std::uint32_t i3 = AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    AddTriangle(i0, i1, i2);
    AddTriangle(i2, i3, i0);
}

}  // namespace engine
