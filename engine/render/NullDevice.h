/*
 * Stands in for a graphics device by logging most commands as small records instead of carrying
 * them out. Create calls return fresh ids and raise a count per kind, and destroy calls lower it,
 * so a test can check both the sequence of commands and what is still alive. The log and the live
 * counts are independent: clearing the first leaves the second as it was.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/GraphicsDevice.h"

namespace engine::render {

// A device that draws nothing and records what it was asked: tests of the renderer's logic run on it.
class NullDevice final : public GraphicsDevice {
public:
    // What a and b hold depends on op; a value that a call doesn't pass is recorded as 0.
    struct Call {
        std::string_view op;  // "CreateGeometry", "DrawIndexed", "BindRenderTarget", ...: literals, no copy
        std::uint32_t a = 0;  // the main handle (geometry, texture, target, program)
        std::uint32_t b = 0;  // a count or second handle
    };

    explicit NullDevice(glm::ivec2 backbuffer = {64, 64}) : _size(backbuffer) {}

    // Changes only the size reported by BackbufferSize; nothing is logged.
    void SetBackbufferSize(glm::ivec2 size) { _size = size; }
    // Refers to the live log, so later device calls can move or drop entries; copy what must
    // outlast them.
    const std::vector<Call>& calls() const { return _calls; }
    int CountOf(const std::string& op) const;
    // Live counts and the id counter carry on, so objects made before the clear are still counted
    // and their ids aren't handed out again.
    void ClearCalls() { _calls.clear(); }
    // These two are read on each SupportsRenderFormat call, so a test can switch them at any time
    // to steer the renderer's choice of format.
    bool supportR11G11B10F = true;
    bool supportRGBA16F = false;

    DeviceApi Api() const override { return DeviceApi::Null; }
    std::string Description() const override { return "null device"; }
    glm::ivec2 BackbufferSize() const override { return _size; }
    std::uint32_t CreateGeometry(VertexLayout, const void*, std::size_t, const std::uint32_t*,
                                 std::size_t indexCount) override;
    void UpdateGeometry(std::uint32_t geometry, const void*, std::size_t, const std::uint32_t*,
                        std::size_t indexCount) override;
    void DestroyGeometry(std::uint32_t geometry) override {
        Record("DestroyGeometry", geometry);
        // The comparison counts as 1 or 0, so destroying id 0 is logged but leaves the count
        // alone. Each real id must be destroyed just once for the count to hold.
        _live.geometries -= geometry != 0;
    }
    std::uint32_t CreateTexture(const TextureDesc& desc, const void*) override;
    void UpdateTexture(std::uint32_t texture, int, int, int, int, PixelFormat, const void*) override {
        Record("UpdateTexture", texture);
    }
    void SetTextureSampling(std::uint32_t texture, bool, bool, bool) override {
        Record("SetTextureSampling", texture);
    }
    void GenerateMipmaps(std::uint32_t texture) override { Record("GenerateMipmaps", texture); }
    void DestroyTexture(std::uint32_t texture) override {
        Record("DestroyTexture", texture);
        _live.textures -= texture != 0;
    }
    std::uint32_t CreateRenderTarget(std::uint32_t colorTexture, std::uint32_t depthTexture, int, int,
                                     int) override;
    void DestroyRenderTarget(std::uint32_t target) override {
        Record("DestroyRenderTarget", target);
        _live.renderTargets -= target != 0;
    }
    bool SupportsRenderFormat(PixelFormat format) override;
    void BindRenderTarget(std::uint32_t target) override { Record("BindRenderTarget", target); }
    // Only the size is kept; the position is dropped.
    void SetViewport(int, int, int w, int h) override {
        Record("SetViewport", static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
    }
    void SetScissor(bool enabled, int, int, int, int) override { Record("SetScissor", enabled ? 1u : 0u); }
    void Clear(bool color, const glm::vec4&, bool depth, float) override {
        // The flags are logged, not the clear values: a clear of depth alone is recorded as 0, 1.
        Record("Clear", color ? 1u : 0u, depth ? 1u : 0u);
    }
    ProgramResult CreateProgram(const std::string&, const std::string&) override;
    void DestroyProgram(std::uint32_t program) override {
        Record("DestroyProgram", program);
        _live.programs -= program != 0;
    }
    void UseProgram(std::uint32_t program) override { Record("UseProgram", program); }
    // Uniform calls leave no record, so CountOf("SetUniform") is 0 however many were made.
    void SetUniform(int, UniformType, const float*) override {}
    void SetUniformInt(int, int) override {}
    void BindTexture(int unit, std::uint32_t texture) override {
        // The texture goes first, as the main handle, in reverse of the parameter order: texture 7
        // on unit 2 is logged as 7, 2.
        Record("BindTexture", texture, static_cast<std::uint32_t>(unit));
    }
    void SetRenderState(const RenderState& state) override {
        // Only the blend mode is logged; states that differ in other fields leave equal records.
        Record("SetRenderState", static_cast<std::uint32_t>(state.blend));
    }
    void DrawIndexed(std::uint32_t geometry, Topology, std::uint32_t, std::uint32_t indexCount) override {
        // Topology and first index are dropped, so two sub-meshes of one geometry with equal index
        // counts look the same in the log.
        Record("DrawIndexed", geometry, indexCount);
    }
    void ReadPixels(int, int, int w, int h, std::uint8_t* rgba) override;
    // Made less destroyed, by kind (the counting device keeps no table of handles).
    DeviceObjectCounts LiveObjects() const override { return _live; }

private:
    // op must outlive the log, because the entry keeps a view of it and not a copy; pass string
    // literals.
    void Record(const char* op, std::uint32_t a = 0, std::uint32_t b = 0);

    glm::ivec2 _size;
    // Starts at 1, which leaves 0 free to mean no object.
    std::uint32_t _next = 1;
    DeviceObjectCounts _live;
    std::vector<Call> _calls;
};

}  // namespace engine::render
