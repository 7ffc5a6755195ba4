/*
 * Checks that sprite textures are padded to power-of-two sizes by repeating their edge texels, and
 * that a sprite loaded from a PNG keeps its own size on the larger texture. Both tests fill their
 * images from the same numbered pattern. The first compares padded and source texels one by one;
 * the second writes a temporary file, loads it and deletes it before checking the sprite.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/render/Texture.h"

namespace {

using engine::render::Texture;

// Every texel a different colour, so a wrong copy shows.
std::vector<std::uint8_t> Numbered(int w, int h) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        // The casts wrap at 256: texel 40 gets red 280, stored as 24.
        p[i * 4 + 0] = static_cast<std::uint8_t>(i * 7);
        p[i * 4 + 1] = static_cast<std::uint8_t>(i * 13 + 1);
        p[i * 4 + 2] = static_cast<std::uint8_t>(i);
        p[i * 4 + 3] = static_cast<std::uint8_t>(255 - i);
    }
    return p;
}

// Rows are tightly packed, four bytes a texel: (2, 1) in a 3-wide texture starts at byte (1 * 3 +
// 2) * 4 = 20. The coordinates must lie inside the texture, as nothing checks them here.
const std::uint8_t* Texel(const Texture& t, int x, int y) {
    return t.pixels().data() + (static_cast<std::size_t>(y) * t.width() + x) * 4;
}

TEST(SpriteTest, PaddingGrowsToPowersOfTwoAndRepeatsTheEdges) {
    // Each side grows on its own: 96x64 widens to 128 and keeps its height, and a side of 1
    // already counts as a power of two.
    const struct {
        int w, h, pw, ph;
    } cases[] = {{3, 5, 4, 8}, {96, 64, 128, 64}, {96, 96, 128, 128}, {1, 3, 1, 4}, {64, 64, 64, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto pixels = Numbered(c.w, c.h);
        auto source = Texture::CreateRGBA8(c.w, c.h, pixels.data());
        source->linearFiltering = false;
        const auto padded = engine::PaddedToPowerOfTwo(source);
        ASSERT_EQ(padded->width(), c.pw);
        ASSERT_EQ(padded->height(), c.ph);
        EXPECT_FALSE(padded->linearFiltering);
        if (c.pw == c.w && c.ph == c.h) {
            EXPECT_EQ(padded, source);  // already fine: no copy
        }
        for (int y = 0; y < c.ph; ++y)
            for (int x = 0; x < c.pw; ++x) {
                // Clamping the coordinates gives the repeated edge: with 3x5 padded to 4x8, texel
                // (3, 7) must equal source texel (2, 4).
                const std::uint8_t* want = Texel(*source, std::min(x, c.w - 1), std::min(y, c.h - 1));
                const std::uint8_t* got = Texel(*padded, x, y);
                ASSERT_TRUE(std::equal(want, want + 4, got)) << x << "," << y;
            }
    }
    auto glyphs = Texture::CreateR8(3, 3, nullptr);
    EXPECT_EQ(engine::PaddedToPowerOfTwo(glyphs), glyphs);  // only RGBA8 sprites are padded
}

TEST(SpriteTest, ALoadedSpriteKeepsItsOwnSizeOnThePaddedTexture) {
    const auto dir = std::filesystem::temp_directory_path() / "korvanth_sprite_test";
    std::filesystem::create_directories(dir);
    const auto png = dir / "badge.png";
    const auto pixels = Numbered(6, 3);
    ASSERT_TRUE(stbi_write_png(png.string().c_str(), 6, 3, 4, pixels.data(), 6 * 4));
    const auto sprite = engine::Sprite::Load(png, engine::Vec4(1.f, 0.f, 1.f, 0.f));
    // Deleted before the load is asserted, so a failed load leaves no files behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->size(), engine::Vec2(6.f, 3.f));
    EXPECT_EQ(sprite->texture->width(), 8);
    EXPECT_EQ(sprite->texture->height(), 4);
    // UVs are relative to the padded 8x4 texture, so the sprite's far corner is at (0.75, 0.75),
    // not (1, 1).
    EXPECT_EQ(sprite->UvAt(sprite->rect.max()), engine::Vec2(6.f / 8.f, 3.f / 4.f));
    EXPECT_EQ(sprite->border, engine::Vec4(1.f, 0.f, 1.f, 0.f));
    EXPECT_EQ(sprite->name, "badge");
}

}  // namespace
