/*
 * Declares the OpenGL implementation of the abstract graphics device, with its working state kept
 * behind a private pointer. Create calls return integer handles, and the later bind, update, draw
 * and destroy calls take them back. Drawing depends on what was set before: the target, program,
 * textures and render state are chosen by separate calls, and the draw call names only geometry
 * and an index range. The GL context has to be current for the whole life of the object.
 */
#pragma once
#include <functional>
#include <memory>

#include "engine/render/GraphicsDevice.h"

namespace engine::render {

// OpenGL 3.3 core or OpenGL ES 3.0, on the context current on this thread.
class GLDevice final : public GraphicsDevice {
public:
    // backbufferSize reports the drawable size of the window (it follows resizes).
    GLDevice(bool es, std::function<glm::ivec2()> backbufferSize);
    ~GLDevice() override;
    // The lines put before every stage's source: the GLSL version (3.30 core or ES 3.00) and precisions.
    static const char* StageHeader(bool es);

    DeviceApi Api() const override;
    std::string Description() const override;
    glm::ivec2 BackbufferSize() const override;
    // vertexBytes is a size in bytes, while indexCount counts entries. A Mesh3D vertex is 12
    // floats or 48 bytes, so a quad passes 192 and 6; the same quad in Overlay2D, at 8 floats a
    // vertex, passes 128 and 6.
    std::uint32_t CreateGeometry(VertexLayout layout, const void* vertices, std::size_t vertexBytes,
                                 const std::uint32_t* indices, std::size_t indexCount) override;
    void UpdateGeometry(std::uint32_t geometry, const void* vertices, std::size_t vertexBytes,
                        const std::uint32_t* indices, std::size_t indexCount) override;
    void DestroyGeometry(std::uint32_t geometry) override;
    std::uint32_t CreateTexture(const TextureDesc& desc, const void* pixels) override;
    void UpdateTexture(std::uint32_t texture, int x, int y, int w, int h, PixelFormat format,
                       const void* pixels) override;
    void SetTextureSampling(std::uint32_t texture, bool linearFilter, bool clamp, bool mipmaps) override;
    void GenerateMipmaps(std::uint32_t texture) override;
    void DestroyTexture(std::uint32_t texture) override;
    std::uint32_t CreateRenderTarget(std::uint32_t colorTexture, std::uint32_t depthTexture, int width,
                                     int height, int depthBits) override;
    void DestroyRenderTarget(std::uint32_t target) override;
    // The base class gives the multisampling calls working defaults, so removing one of these
    // overrides still compiles and quietly brings back 1 sample, target 0 or a resolve that does
    // nothing.
    int MaxMultisampleSamples() override;
    bool IsSoftwareRasteriser() const override;
    std::uint32_t CreateMultisampleTarget(PixelFormat color, int width, int height, int depthBits,
                                          int samples) override;
    void ResolveMultisample(std::uint32_t from, std::uint32_t to, int width, int height) override;
    bool SupportsRenderFormat(PixelFormat format) override;
    void BindRenderTarget(std::uint32_t target) override;
    void SetViewport(int x, int y, int w, int h) override;
    void SetScissor(bool enabled, int x, int y, int w, int h) override;
    void Clear(bool color, const glm::vec4& rgba, bool depth, float depthValue) override;
    ProgramResult CreateProgram(const std::string& vertexSource, const std::string& fragmentSource) override;
    void DestroyProgram(std::uint32_t program) override;
    void UseProgram(std::uint32_t program) override;
    // Takes no program handle, so the location has to come from the program that UseProgram last
    // selected.
    void SetUniform(int location, UniformType type, const float* values) override;
    void SetUniformInt(int location, int value) override;
    void BindTexture(int unit, std::uint32_t texture) override;
    void SetRenderState(const RenderState& state) override;
    void DrawIndexed(std::uint32_t geometry, Topology topology, std::uint32_t firstIndex,
                     std::uint32_t indexCount) override;
    void ReadPixels(int x, int y, int w, int h, std::uint8_t* rgba) override;
    DeviceObjectCounts LiveObjects() const override;

private:
    struct Impl;
    // Impl is incomplete here, so the destructor must be defined where Impl is complete. The
    // unique_ptr also rules out copying the device.
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::render
