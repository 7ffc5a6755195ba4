/*
 * Builds sprites from textures and PNG files and keeps the generated ones in a cache by name.
 * LoadGenerated reads the optional borders and calls Load, which decodes the image, pads its
 * texture and passes it to Create. The sprite's rect keeps the image's own size while UvAt divides
 * by the padded size, so the padding lies outside the sprite.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

int PowerOfTwoAtLeast(int n) {
    // Doubles from 1: 300 gives 512, 256 stays 256, and zero or less gives 1.
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

std::shared_ptr<render::Texture> PaddedToPowerOfTwo(std::shared_ptr<render::Texture> texture) {
    if (!texture || texture->format() != render::Texture::Format::RGBA8) return texture;
    const int w = texture->width(), h = texture->height();
    const int pw = PowerOfTwoAtLeast(w), ph = PowerOfTwoAtLeast(h);
    if (pw == w && ph == h) return texture;
    const std::vector<std::uint8_t>& src = texture->pixels();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4);
    for (int y = 0; y < ph; ++y) {
        // Rows past the image's last one copy that row again, so a 100 by 60 image on a 128 by 64
        // texture has four copies at the top.
        const std::size_t from =
            static_cast<std::size_t>(std::min(y, h - 1)) * static_cast<std::size_t>(w) * 4;
        std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) * 4;
        std::memcpy(row, src.data() + from, static_cast<std::size_t>(w) * 4);
        // Repeats the row's last texel to the right; in the added rows this fills the corner with
        // the image's corner texel.
        for (int x = w; x < pw; ++x) std::memcpy(row + x * 4, row + (w - 1) * 4, 4);
    }
    auto padded = render::Texture::CreateRGBA8(pw, ph, out.data());
    // The new texture does not inherit the filter setting by itself.
    padded->linearFiltering = texture->linearFiltering;
    return padded;
}

Vec2 Sprite::UvAt(Vec2 pixel) const {
    // Without a usable texture the position is taken as a fraction of the sprite's rect, with
    // sides of at least 1 to avoid dividing by zero.
    if (!texture || texture->width() <= 0 || texture->height() <= 0)
        return pixel / glm::max(rect.size(), Vec2(1.f));
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {pixel.x / w, pixel.y / h};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<render::Texture> texture, Vec4 border,
                                       std::string name) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // The size must be read before the texture is moved from below.
    s->rect = {0.f, 0.f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->border = border;
    s->texture = std::move(texture);
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& png, Vec4 border) {
    auto texture = render::Texture::LoadPng(png);
    if (!texture) {
        LogTo(LogLevel::Error, "ui", "Sprite " + png.string() + " could not be loaded");
        return nullptr;
    }
    const Vec2 size(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    auto sprite = Create(PaddedToPowerOfTwo(std::move(texture)), border, png.stem().string());
    // Create made the rect as large as the padded texture; this brings it back to the image, whose
    // size was noted before padding.
    sprite->rect = {0.f, 0.f, size.x, size.y};
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadGenerated(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    // Null results are cached too, so a sprite that failed to load is neither tried nor logged
    // again.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::filesystem::path dir = Paths::GeneratedDir() / "sprites";
    Vec4 border(0.f);
    std::ifstream meta(dir / (name + ".json"));
    // The sidecar is optional: without it, or when it cannot be parsed, the border stays zero and
    // the image still loads.
    if (meta) {
        try {
            const nlohmann::json j = nlohmann::json::parse(meta);
            if (j.contains("border")) {
                const auto& b = j["border"];
                border = Vec4(b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(),
                              b.at(3).get<float>());
            }
        } catch (const std::exception& e) {
            LogTo(LogLevel::Warning, "ui", "Sprite " + name + ": borders unreadable: " + e.what());
        }
    }
    auto sprite = Load(dir / (name + ".png"), border);
    // Load names the sprite by the file's stem, which drops a folder part in the name.
    if (sprite) sprite->name = name;
    cache[name] = sprite;
    return sprite;
}

}  // namespace engine
