#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

enum class DeviceApi { Null, OpenGL, OpenGLES };

// A driver that rasterises on the CPU, told by its renderer string ("llvmpipe", "softpipe", "swrast").
bool IsSoftwareRasteriserName(std::string_view renderer);

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode { Off, Back, Front };

// Fixed-function state of one draw.
struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthTest = true;
    bool depthWrite = true;
    bool operator==(const RenderState&) const = default;
};

// Pixel formats of device textures. Colour render targets stay RGBA8, R8 or R11G11B10F on phones.
enum class PixelFormat { RGBA8, R8, R11G11B10F, RGBA16F, Depth24 };

struct TextureDesc {
    int width = 1;
    int height = 1;
    PixelFormat format = PixelFormat::RGBA8;
    bool linearFilter = true;
    bool clamp = true;
    bool mipmaps = false;
    bool depthCompare = false;  // a depth texture sampled through sampler2DShadow, filtered by the device
};

// Interleaved vertex layouts the device knows.
enum class VertexLayout {
    Mesh3D,    // position 3, normal 3, uv 2, colour 4 (floats)
    Overlay2D  // position 2, uv 2, colour 4 (floats)
};
enum class Topology { Triangles, Lines };

enum class UniformType { Float, Vec2, Vec3, Vec4, Int, Mat3, Mat4, Sampler2D, Other };
struct UniformInfo {
    std::string name;
    UniformType type = UniformType::Other;
    int location = -1;
};

struct ProgramResult {
    std::uint32_t program = 0;  // 0: failed
    std::string log;
    std::vector<UniformInfo> uniforms;
};

// What a device holds now, by kind: a count that climbs over scene loads is a leak on the GPU side.
struct DeviceObjectCounts {
    int geometries = 0;
    int textures = 0;
    int renderTargets = 0;
    int programs = 0;
    bool operator==(const DeviceObjectCounts&) const = default;
};

// The renderer's only way to the GPU. Handles are device-specific and die with the device.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    virtual DeviceApi Api() const = 0;
    virtual std::string Description() const = 0;
    virtual glm::ivec2 BackbufferSize() const = 0;

    virtual std::uint32_t CreateGeometry(VertexLayout layout, const void* vertices, std::size_t vertexBytes,
                                         const std::uint32_t* indices, std::size_t indexCount) = 0;
    virtual void UpdateGeometry(std::uint32_t geometry, const void* vertices, std::size_t vertexBytes,
                                const std::uint32_t* indices, std::size_t indexCount) = 0;
    virtual void DestroyGeometry(std::uint32_t geometry) = 0;

    virtual std::uint32_t CreateTexture(const TextureDesc& desc, const void* pixels) = 0;
    virtual void UpdateTexture(std::uint32_t texture, int x, int y, int w, int h, PixelFormat format,
                               const void* pixels) = 0;
    virtual void SetTextureSampling(std::uint32_t texture, bool linearFilter, bool clamp, bool mipmaps) = 0;
    virtual void GenerateMipmaps(std::uint32_t texture) = 0;
    virtual void DestroyTexture(std::uint32_t texture) = 0;

    // A framebuffer over a colour texture (0: none) with a depth texture or a depth buffer of depthBits.
    virtual std::uint32_t CreateRenderTarget(std::uint32_t colorTexture, std::uint32_t depthTexture,
                                             int width, int height, int depthBits) = 0;
    virtual void DestroyRenderTarget(std::uint32_t target) = 0;
    // Multisampled targets draw into renderbuffers and are read through a resolve into a plain target.
    // Devices without them answer 1 sample and 0 targets.
    virtual int MaxMultisampleSamples() { return 1; }
    // A software rasteriser shades and stores every sample where a phone's tiled GPU resolves them on chip
    // for next to nothing: multisampling there costs the lit draws several times over.
    virtual bool IsSoftwareRasteriser() const { return false; }
    virtual std::uint32_t CreateMultisampleTarget(PixelFormat /*color*/, int /*width*/, int /*height*/,
                                                  int /*depthBits*/, int /*samples*/) {
        return 0;
    }
    virtual void ResolveMultisample(std::uint32_t /*from*/, std::uint32_t /*to*/, int /*width*/,
                                    int /*height*/) {}
    virtual bool SupportsRenderFormat(PixelFormat format) = 0;
    virtual void BindRenderTarget(std::uint32_t target) = 0;  // 0: the backbuffer
    virtual void SetViewport(int x, int y, int w, int h) = 0;
    virtual void SetScissor(bool enabled, int x, int y, int w, int h) = 0;
    virtual void Clear(bool color, const glm::vec4& rgba, bool depth, float depthValue) = 0;

    // Sources without a version line; the device adds the one its context needs.
    virtual ProgramResult CreateProgram(const std::string& vertexSource,
                                        const std::string& fragmentSource) = 0;
    virtual void DestroyProgram(std::uint32_t program) = 0;
    virtual void UseProgram(std::uint32_t program) = 0;
    virtual void SetUniform(int location, UniformType type, const float* values) = 0;
    virtual void SetUniformInt(int location, int value) = 0;
    virtual void BindTexture(int unit, std::uint32_t texture) = 0;
    virtual void SetRenderState(const RenderState& state) = 0;
    virtual void DrawIndexed(std::uint32_t geometry, Topology topology, std::uint32_t firstIndex,
                             std::uint32_t indexCount) = 0;
    // Rows bottom-up, RGBA8, from the bound render target.
    virtual void ReadPixels(int x, int y, int w, int h, std::uint8_t* rgba) = 0;
    // Objects made and not yet destroyed.
    virtual DeviceObjectCounts LiveObjects() const = 0;

    // The device the renderer runs on, and a number that changes whenever that device changes: resources
    // made on an earlier device are stale.
    static GraphicsDevice* Current();
    static std::uint64_t Generation();
    static void SetCurrent(GraphicsDevice* device);
};

}  // namespace engine::render
