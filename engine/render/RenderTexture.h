#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/GraphicsDevice.h"

namespace engine::render {

enum class RenderTextureFormat {
    Default,         // the engine's default colour format (ARGB32)
    DefaultHDR,      // RGB111110Float where renderable, else ARGB32
    ARGB32,          // 8 bits per channel
    R8,              // one 8-bit channel
    RGB111110Float,  // packed float colour
    ARGBHalf,        // not renderable on plain GLES3
    Depth            // a sampled depth texture
};
const char* FormatName(RenderTextureFormat format);

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Clamp, Repeat };

struct RenderTextureDescriptor {
    int width = 1;
    int height = 1;
    RenderTextureFormat colorFormat = RenderTextureFormat::Default;
    int depthBufferBits = 0;
    int msaaSamples = 1;
    bool useMipMap = false;
    bool autoGenerateMips = false;

    static RenderTextureDescriptor Of(int width, int height, int depthBits, RenderTextureFormat format) {
        RenderTextureDescriptor d;
        d.width = width;
        d.height = height;
        d.depthBufferBits = depthBits;
        d.colorFormat = format;
        return d;
    }
};

// A texture the renderer can draw into. Device storage is made by Create() (or on first use) and freed by
// Release() or destruction.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits,
                  RenderTextureFormat format = RenderTextureFormat::Default);
    explicit RenderTexture(const RenderTextureDescriptor& desc);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    bool useMipMap = false;
    bool autoGenerateMips = false;
    int antiAliasing = 1;       // samples asked for; see samples() for what the device gave
    bool depthCompare = false;  // Depth format: sampled as sampler2DShadow, one tap a filtered compare
    bool linearColorSpace = true;

    int width() const { return _desc.width; }
    int height() const { return _desc.height; }
    int depth() const { return _desc.depthBufferBits; }
    RenderTextureFormat format() const { return _format; }  // resolved, never Default
    RenderTextureDescriptor descriptor() const;
    // Samples per pixel of the drawing target once created: antiAliasing where the device can, else 1.
    int samples() const { return _msTarget ? _samples : 1; }
    // Whether camera targets multisample at the levels that ask: where the device has samples and they come
    // cheap, i.e. not on a software rasteriser unless allowed (tests and the look bench compare both paths).
    // A texture made with antiAliasing above 1 multisamples wherever the device can, either way.
    static bool SupportsMultisample();
    static void AllowMultisampleOnSoftwareRasteriser(bool allow);

    bool Create();  // false when the device cannot make it
    void Release();
    bool IsCreated() const;

    // Whether the current device can render into the format (the null answer without a device: ARGB32,
    // R8 and Depth only).
    static bool SupportsFormat(RenderTextureFormat format);
    static RenderTextureFormat Resolve(RenderTextureFormat format);

    // A pooled texture; give it back with ReleaseTemporary. Pool entries unused for a few frames are freed.
    static std::shared_ptr<RenderTexture> GetTemporary(
        int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::Default);
    static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& desc);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    static void CollectTemporaries(int maxIdleFrames = 3);  // the renderer calls it once per frame
    static int TemporaryCount();                            // pooled, in use or not
    static void ResetPool();

    // The renderer's view of the device storage; creates it when needed.
    std::uint32_t DeviceColorTexture();
    std::uint32_t DeviceDepthTexture();
    // The target draws go to (multisampled where it is); reading the colour or the resolved target resolves
    // what was drawn since.
    std::uint32_t DeviceTarget();
    std::uint32_t DeviceResolvedTarget();

private:
    void ApplySampling();
    RenderTextureDescriptor _desc;
    RenderTextureFormat _format = RenderTextureFormat::ARGB32;
    std::uint32_t _color = 0;
    std::uint32_t _depthTexture = 0;
    std::uint32_t _target = 0;
    std::uint32_t _msTarget = 0;
    int _samples = 1;
    bool _msDirty = false;
    void ResolveSamples();
    std::uint64_t _generation = 0;
    FilterMode _appliedFilter = FilterMode::Bilinear;
    TextureWrapMode _appliedWrap = TextureWrapMode::Clamp;
};

}  // namespace engine::render
