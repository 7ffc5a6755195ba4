/*
 * Keeps a texture's pixels in CPU memory and mirrors them to the graphics device on demand. The
 * factories fill the pixel buffer, and Update edits it and raises a version number without
 * touching the device. DeviceTexture compares that version, the device generation and the
 * filtering flag with what it last sent, then creates, refreshes or resamples the device copy.
 * Because the CPU copy is kept, a texture can be rebuilt after the device is replaced.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

namespace engine::render {

namespace {
int BytesPerPixel(Texture::Format f) { return f == Texture::Format::R8 ? 1 : 4; }
}  // namespace

Texture::~Texture() {
    GraphicsDevice* device = GraphicsDevice::Current();
    // A handle means something only to the device generation that made it; passing an old one to a
    // newer device could delete an unrelated texture.
    if (deviceHandle && device && deviceGeneration == GraphicsDevice::Generation())
        device->DestroyTexture(deviceHandle);
}

std::shared_ptr<Texture> Texture::CreateRGBA8(int width, int height, const std::uint8_t* pixels) {
    auto t = std::make_shared<Texture>();
    t->_width = std::max(width, 1);
    t->_height = std::max(height, 1);
    t->_format = Format::RGBA8;
    const std::size_t bytes = static_cast<std::size_t>(t->_width) * static_cast<std::size_t>(t->_height) * 4;
    t->_pixels.assign(bytes, 0);
    // A size of zero or less is raised to 1, so the source may hold fewer bytes than the buffer;
    // it is then not read and the pixels stay zero. For 0 x 5 the result is 1 x 5, 20 zero bytes.
    if (pixels && width > 0 && height > 0) std::memcpy(t->_pixels.data(), pixels, bytes);
    return t;
}

std::shared_ptr<Texture> Texture::CreateR8(int width, int height, const std::uint8_t* pixels) {
    auto t = std::make_shared<Texture>();
    t->_width = std::max(width, 1);
    t->_height = std::max(height, 1);
    t->_format = Format::R8;
    const std::size_t bytes = static_cast<std::size_t>(t->_width) * static_cast<std::size_t>(t->_height);
    t->_pixels.assign(bytes, 0);
    if (pixels && width > 0 && height > 0) std::memcpy(t->_pixels.data(), pixels, bytes);
    return t;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& path) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // rows bottom-up, as the device and uv (0, 0) expect
    // The 4 forces four channels whatever the PNG holds, matching the byte count CreateRGBA8
    // copies.
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        LogTo(LogLevel::Error, "render",
              "Texture: cannot load \"" + path.string() +
                  "\": " + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        return nullptr;
    }
    auto t = CreateRGBA8(w, h, data);
    stbi_image_free(data);
    return t;
}

void Texture::Update(int x, int y, int w, int h, const std::uint8_t* pixels) {
    // Clip the region to the texture; a region outside it changes nothing.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
    if (!pixels || x1 <= x0 || y1 <= y0) return;
    const int bpp = BytesPerPixel(_format);
    for (int row = y0; row < y1; ++row) {
        // Source rows are w pixels apart even when clipped. With x = -2, w = 4 and a texture 8
        // wide, x0 is 0 and x1 is 2: each row skips two source pixels and copies two.
        const std::uint8_t* src = pixels + (static_cast<std::size_t>(row - y) * static_cast<std::size_t>(w) +
                                            static_cast<std::size_t>(x0 - x)) *
                                               static_cast<std::size_t>(bpp);
        std::uint8_t* dst =
            _pixels.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(_width) +
                              static_cast<std::size_t>(x0)) *
                                 static_cast<std::size_t>(bpp);
        std::memcpy(dst, src, static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(bpp));
    }
    ++_version;
}

std::uint32_t Texture::DeviceTexture(GraphicsDevice& device) {
    const std::uint64_t gen = GraphicsDevice::Generation();
    const PixelFormat fmt = _format == Format::R8 ? PixelFormat::R8 : PixelFormat::RGBA8;
    if (!deviceHandle || deviceGeneration != gen) {
        deviceHandle = device.CreateTexture(
            TextureDesc{_width, _height, fmt, linearFiltering, !repeat, mipmaps}, _pixels.data());
        deviceGeneration = gen;
        deviceVersion = _version;
        deviceLinear = linearFiltering;
    } else if (deviceVersion != _version) {
        // Sends the whole image, so several Update calls between draws cost one upload.
        device.UpdateTexture(deviceHandle, 0, 0, _width, _height, fmt, _pixels.data());
        if (mipmaps) device.GenerateMipmaps(deviceHandle);
        deviceVersion = _version;
    }
    if (deviceLinear != linearFiltering) {
        device.SetTextureSampling(deviceHandle, linearFiltering, !repeat, mipmaps);
        deviceLinear = linearFiltering;
    }
    return deviceHandle;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::uint8_t white[4] = {255, 255, 255, 255};
    // One object shared by every caller, so changing its pixels or flags changes it for all of
    // them.
    static const std::shared_ptr<Texture> texture = CreateRGBA8(1, 1, white);
    return texture;
}

}  // namespace engine::render
