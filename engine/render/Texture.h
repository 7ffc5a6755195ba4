#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine::render {

class GraphicsDevice;

// A 2D texture: pixels kept on the CPU side, uploaded to the device when first drawn or after a change.
class Texture {
public:
    enum class Format { RGBA8, R8 };

    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> CreateRGBA8(int width, int height, const std::uint8_t* pixels);
    static std::shared_ptr<Texture> CreateR8(int width, int height, const std::uint8_t* pixels);
    // Loads a PNG; logs and returns null when the file is missing or unreadable.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& path);

    int width() const { return _width; }
    int height() const { return _height; }
    Format format() const { return _format; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    // Replaces a region (pixels in the texture's own format); the device copy follows on next use.
    void Update(int x, int y, int w, int h, const std::uint8_t* pixels);
    std::uint64_t Version() const { return _version; }
    bool linearFiltering = true;
    bool repeat =
        false;  // wraps instead of clamping at the edges (tiling textures); read at the first upload
    // A mip chain for textures tiled many times across the view (ground detail), so the distance does not
    // shimmer; read at the first upload, rebuilt after each change.
    bool mipmaps = false;

    // Device-side state belongs to the renderer.
    std::uint32_t deviceHandle = 0;
    std::uint64_t deviceVersion = 0;
    std::uint64_t deviceGeneration = 0;  // which device the handle belongs to
    bool deviceLinear = true;
    // Uploads when stale and returns the device handle (the renderer calls it).
    std::uint32_t DeviceTexture(GraphicsDevice& device);
    // A shared 1x1 white texture.
    static const std::shared_ptr<Texture>& White();

private:
    int _width = 0;
    int _height = 0;
    Format _format = Format::RGBA8;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _version = 1;
};

}  // namespace engine::render
