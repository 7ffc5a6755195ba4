/*
 * Implements the parts of the null device that hand out ids, keep the call log or answer queries.
 * Each create call takes the next id, logs itself and raises the live count for its kind; the
 * vertex, pixel and shader data passed in is never read.
 */
#include "engine/render/NullDevice.h"

#include <algorithm>
#include <cstring>

namespace engine::render {

// Compares text, not pointers. It sees only entries still in the log, so ClearCalls and trimming
// both lower the result.
int NullDevice::CountOf(const std::string& op) const {
    return static_cast<int>(
        std::count_if(_calls.begin(), _calls.end(), [&](const Call& c) { return c.op == op; }));
}

void NullDevice::Record(const char* op, std::uint32_t a, std::uint32_t b) {
    // Per-frame calls would grow without end in a long benchmark; keep the recent ones.
    if (_calls.size() > 200000) _calls.erase(_calls.begin(), _calls.begin() + 100000);
    // Trimming happens before the append: at 200001 entries the oldest 100000 go, and this one
    // becomes number 100002.
    _calls.push_back(Call{op, a, b});
}

std::uint32_t NullDevice::CreateGeometry(VertexLayout, const void*, std::size_t, const std::uint32_t*,
                                         std::size_t indexCount) {
    // One counter serves every kind of object, so a geometry and a texture never share an id.
    const std::uint32_t id = _next++;
    Record("CreateGeometry", id, static_cast<std::uint32_t>(indexCount));
    ++_live.geometries;
    return id;
}

// The id stays the same and no object is added, so the live counts don't move.
void NullDevice::UpdateGeometry(std::uint32_t geometry, const void*, std::size_t, const std::uint32_t*,
                                std::size_t indexCount) {
    Record("UpdateGeometry", geometry, static_cast<std::uint32_t>(indexCount));
}

std::uint32_t NullDevice::CreateTexture(const TextureDesc& desc, const void*) {
    const std::uint32_t id = _next++;
    Record("CreateTexture", id, static_cast<std::uint32_t>(desc.format));
    ++_live.textures;
    return id;
}

std::uint32_t NullDevice::CreateRenderTarget(std::uint32_t colorTexture, std::uint32_t, int, int, int) {
    const std::uint32_t id = _next++;
    Record("CreateRenderTarget", id, colorTexture);
    ++_live.renderTargets;
    return id;
}

bool NullDevice::SupportsRenderFormat(PixelFormat format) {
    switch (format) {
        case PixelFormat::R11G11B10F:
            return supportR11G11B10F;
        case PixelFormat::RGBA16F:
            return supportRGBA16F;
        default:
            return true;
    }
}

ProgramResult NullDevice::CreateProgram(const std::string&, const std::string&) {
    ProgramResult r;
    r.program = _next++;
    Record("CreateProgram", r.program);
    ++_live.programs;
    return r;
}

// The caller's buffer must hold w * h * 4 bytes, 16384 for 64 x 64. Widening before the
// multiplication keeps large sizes from overflowing int.
void NullDevice::ReadPixels(int, int, int w, int h, std::uint8_t* rgba) {
    std::memset(rgba, 0, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    Record("ReadPixels");
}

}  // namespace engine::render
