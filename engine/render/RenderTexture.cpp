/*
 * Manages textures that can be drawn into, and a pool that recycles them between passes.
 * Construction only records a description; the Device* accessors call Create on demand, so device
 * objects appear at first use and are remade when the device generation changes. A multisampled
 * texture draws into a separate target, and a dirty flag makes the next read resolve it into the
 * plain texture. Pool entries are borrowed with GetTemporary, returned with ReleaseTemporary and
 * dropped by CollectTemporaries after sitting idle.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace engine::render {

namespace {

// Expects a resolved format: Default and DefaultHDR would both land on RGBA8.
PixelFormat PixelOf(RenderTextureFormat f) {
    switch (f) {
        case RenderTextureFormat::R8:
            return PixelFormat::R8;
        case RenderTextureFormat::RGB111110Float:
            return PixelFormat::R11G11B10F;
        case RenderTextureFormat::ARGBHalf:
            return PixelFormat::RGBA16F;
        case RenderTextureFormat::Depth:
            return PixelFormat::Depth24;
        default:
            return PixelFormat::RGBA8;
    }
}

// The pool keeps its own reference while a texture is lent out, so an entry stays listed whether
// in use or not.
struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
    int idleFrames = 0;
};
std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}

}  // namespace

const char* FormatName(RenderTextureFormat format) {
    switch (format) {
        case RenderTextureFormat::Default:
            return "Default";
        case RenderTextureFormat::DefaultHDR:
            return "DefaultHDR";
        case RenderTextureFormat::ARGB32:
            return "ARGB32";
        case RenderTextureFormat::R8:
            return "R8";
        case RenderTextureFormat::RGB111110Float:
            return "RGB111110Float";
        case RenderTextureFormat::ARGBHalf:
            return "ARGBHalf";
        case RenderTextureFormat::Depth:
            return "Depth";
    }
    return "?";
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format) {
    // Sizes are raised to at least 1, so a minimised window's 0 by 0 still makes a valid texture.
    _desc.width = std::max(width, 1);
    _desc.height = std::max(height, 1);
    _desc.depthBufferBits = depthBits;
    _desc.colorFormat = format;
    _format = Resolve(format);
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& desc) : _desc(desc) {
    _desc.width = std::max(desc.width, 1);
    _desc.height = std::max(desc.height, 1);
    // Copied into the public fields because Create reads those, not the descriptor, for mipmaps
    // and samples.
    useMipMap = desc.useMipMap;
    autoGenerateMips = desc.autoGenerateMips;
    antiAliasing = std::max(desc.msaaSamples, 1);
    _format = Resolve(desc.colorFormat);
}

RenderTexture::~RenderTexture() { Release(); }

// The public fields may have changed since construction, so they override the stored description.
// The format returned is the resolved one.
RenderTextureDescriptor RenderTexture::descriptor() const {
    RenderTextureDescriptor d = _desc;
    d.colorFormat = _format;
    d.useMipMap = useMipMap;
    d.autoGenerateMips = autoGenerateMips;
    d.msaaSamples = antiAliasing;
    return d;
}

// The answer depends on the current device, and constructors store it once: a DefaultHDR texture
// built with no device stays ARGB32 even if a capable device arrives later.
RenderTextureFormat RenderTexture::Resolve(RenderTextureFormat format) {
    if (format == RenderTextureFormat::Default) return RenderTextureFormat::ARGB32;
    if (format == RenderTextureFormat::DefaultHDR) {
        return SupportsFormat(RenderTextureFormat::RGB111110Float) ? RenderTextureFormat::RGB111110Float
                                                                   : RenderTextureFormat::ARGB32;
    }
    return format;
}

bool RenderTexture::SupportsFormat(RenderTextureFormat format) {
    format = format == RenderTextureFormat::Default ? RenderTextureFormat::ARGB32 : format;
    if (format == RenderTextureFormat::DefaultHDR) return true;  // it falls back by itself
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device) {
        return format == RenderTextureFormat::ARGB32 || format == RenderTextureFormat::R8 ||
               format == RenderTextureFormat::Depth;
    }
    return device->SupportsRenderFormat(PixelOf(format));
}

// Handles from an earlier device generation count as not created, since their numbers mean nothing
// to the current device.
bool RenderTexture::IsCreated() const {
    return _target != 0 && _generation == GraphicsDevice::Generation() &&
           GraphicsDevice::Current() != nullptr;
}

bool RenderTexture::Create() {
    if (IsCreated()) return true;
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device) return false;
    // Any handles still here belong to an earlier generation, so they are forgotten rather than
    // destroyed.
    _color = _depthTexture = _target = 0;
    const bool depthOnly = _format == RenderTextureFormat::Depth;
    if (!device->SupportsRenderFormat(PixelOf(_format))) {
        LogTo(LogLevel::Error, "render",
              std::string("RenderTexture ") + name + ": format " + FormatName(_format) +
                  " is not renderable here");
        return false;
    }
    TextureDesc td;
    td.width = _desc.width;
    td.height = _desc.height;
    td.format = PixelOf(_format);
    td.linearFilter = filterMode != FilterMode::Point;
    td.clamp = wrapMode == TextureWrapMode::Clamp;
    td.mipmaps = useMipMap;
    td.depthCompare = depthOnly && depthCompare;
    const std::uint32_t tex = device->CreateTexture(td, nullptr);
    if (depthOnly) {
        _depthTexture = tex;
    } else {
        _color = tex;
    }
    _msTarget = 0;
    _msDirty = false;
    // The device's limit caps the request: 8 samples asked of a device that offers 4 gives 4.
    _samples = std::min(antiAliasing, device->MaxMultisampleSamples());
    if (!depthOnly && _samples > 1) {
        _msTarget = device->CreateMultisampleTarget(td.format, _desc.width, _desc.height,
                                                    _desc.depthBufferBits, _samples);
        // Not a failure: with no multisampled target, samples() reports 1 and DeviceTarget returns
        // the plain target.
        if (!_msTarget) {
            LogTo(LogLevel::Warning, "render",
                  "RenderTexture " + name + ": no " + std::to_string(_samples) + "x multisampling for " +
                      FormatName(_format) + " here; drawn single-sampled");
        }
    }
    // With a multisampled target the plain one only takes resolves and needs no depth.
    _target = device->CreateRenderTarget(_color, _depthTexture, _desc.width, _desc.height,
                                         depthOnly || _msTarget ? 0 : _desc.depthBufferBits);
    // Undoes everything made above and zeroes the handles, so nothing leaks and a later Create
    // starts afresh.
    if (!_target) {
        if (_msTarget) device->DestroyRenderTarget(_msTarget);
        _msTarget = 0;
        device->DestroyTexture(tex);
        _color = _depthTexture = 0;
        LogTo(LogLevel::Error, "render", "RenderTexture " + name + ": the device refused the target");
        return false;
    }
    _generation = GraphicsDevice::Generation();
    // The texture was created with these modes, so ApplySampling stays idle until one of them
    // changes.
    _appliedFilter = filterMode;
    _appliedWrap = wrapMode;
    return true;
}

void RenderTexture::Release() {
    GraphicsDevice* device = GraphicsDevice::Current();
    // Destroys only what the current generation made; after a device change the same numbers could
    // name other objects. Either way the handles are zeroed, so calling this twice is harmless and
    // Create can build the texture again.
    if (device && _generation == GraphicsDevice::Generation()) {
        if (_target) device->DestroyRenderTarget(_target);
        if (_msTarget) device->DestroyRenderTarget(_msTarget);
        if (_color) device->DestroyTexture(_color);
        if (_depthTexture) device->DestroyTexture(_depthTexture);
    }
    _target = _msTarget = _color = _depthTexture = 0;
    _msDirty = false;
}

// Lets filterMode and wrapMode be changed as plain fields: the difference from the last applied
// values is sent to the device when the texture is next read.
void RenderTexture::ApplySampling() {
    if (_appliedFilter == filterMode && _appliedWrap == wrapMode) return;
    GraphicsDevice* device = GraphicsDevice::Current();
    const std::uint32_t tex = _color ? _color : _depthTexture;
    if (device && tex) {
        device->SetTextureSampling(tex, filterMode != FilterMode::Point, wrapMode == TextureWrapMode::Clamp,
                                   useMipMap);
    }
    _appliedFilter = filterMode;
    _appliedWrap = wrapMode;
}

// Does nothing unless the multisampled target was handed out since the last resolve, so repeated
// reads cost one resolve.
void RenderTexture::ResolveSamples() {
    if (!_msTarget || !_msDirty) return;
    if (GraphicsDevice* device = GraphicsDevice::Current()) {
        device->ResolveMultisample(_msTarget, _target, _desc.width, _desc.height);
    }
    _msDirty = false;
}

namespace {
bool g_multisampleOnSoftware = false;
}

bool RenderTexture::SupportsMultisample() {
    GraphicsDevice* device = GraphicsDevice::Current();
    return device && device->MaxMultisampleSamples() > 1 &&
           (g_multisampleOnSoftware || !device->IsSoftwareRasteriser());
}

void RenderTexture::AllowMultisampleOnSoftwareRasteriser(bool allow) { g_multisampleOnSoftware = allow; }

// Resolving comes before the handle is returned, so the reader sees the latest drawing. A Depth
// texture has no colour and gives its depth texture instead; 0 means creation failed.
std::uint32_t RenderTexture::DeviceColorTexture() {
    if (!Create()) return 0;
    ResolveSamples();
    ApplySampling();
    return _color ? _color : _depthTexture;
}

std::uint32_t RenderTexture::DeviceDepthTexture() { return Create() ? _depthTexture : 0; }

// Ask again for each round of drawing. A handle kept from before a read would draw without setting
// the dirty flag, and later reads would miss the result.
std::uint32_t RenderTexture::DeviceTarget() {
    if (!Create()) return 0;
    if (!_msTarget) return _target;
    // Bound to be drawn into: what the plain texture holds is stale from here on.
    _msDirty = true;
    return _msTarget;
}

// For reading or copying from; with multisampling, anything drawn straight into it is overwritten
// by the next resolve.
std::uint32_t RenderTexture::DeviceResolvedTarget() {
    if (!Create()) return 0;
    ResolveSamples();
    return _target;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
    return GetTemporary(RenderTextureDescriptor::Of(width, height, depthBits, format));
}

// Compares the resolved format and clamped size, so a Default request matches an idle ARGB32
// texture. Contents aren't cleared on reuse; the borrower must clear or overwrite them.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& desc) {
    const RenderTextureFormat fmt = Resolve(desc.colorFormat);
    const int w = std::max(desc.width, 1), h = std::max(desc.height, 1);
    for (PoolEntry& e : Pool()) {
        RenderTexture& t = *e.texture;
        if (!e.inUse && t.width() == w && t.height() == h && t.format() == fmt &&
            t.depth() == desc.depthBufferBits && t.useMipMap == desc.useMipMap &&
            t.antiAliasing == std::max(desc.msaaSamples, 1)) {
            e.inUse = true;
            e.idleFrames = 0;
            // The last borrower may have changed the sampling, so it goes back to the defaults a
            // new texture has.
            t.filterMode = FilterMode::Bilinear;
            t.wrapMode = TextureWrapMode::Clamp;
            return e.texture;
        }
    }
    auto t = std::make_shared<RenderTexture>(desc);
    // The number is the pool size at that moment and can repeat after a collection, so it is only
    // a label.
    t->name = "TempBuffer " + std::to_string(Pool().size());
    Pool().push_back(PoolEntry{t, true, 0});
    return t;
}

// Device storage is kept for the next borrower. The caller should drop its pointer, as the same
// texture may be handed out again at once; textures not from the pool are ignored.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    for (PoolEntry& e : Pool()) {
        if (e.texture == texture) {
            e.inUse = false;
            e.idleFrames = 0;
            return;
        }
    }
}

// With the default limit of 3, a returned texture survives three calls and goes on the fourth,
// when its count reaches 4. Erasing drops only the pool's reference, so storage is freed once no
// one else holds the texture.
void RenderTexture::CollectTemporaries(int maxIdleFrames) {
    auto& pool = Pool();
    for (PoolEntry& e : pool) {
        if (!e.inUse) ++e.idleFrames;
    }
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [&](const PoolEntry& e) { return !e.inUse && e.idleFrames > maxIdleFrames; }),
               pool.end());
}

int RenderTexture::TemporaryCount() { return static_cast<int>(Pool().size()); }

// Also forgets textures on loan: their holders keep them alive, and returning them later has no
// effect.
void RenderTexture::ResetPool() { Pool().clear(); }

}  // namespace engine::render
