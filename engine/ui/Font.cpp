/*
 * Reads a TrueType file into memory, answers metric queries through stb_truetype and packs
 * rendered glyphs into one square atlas. Bake looks a glyph up by character and pixel size; on a
 * miss it renders into a scratch bitmap, uploads that to the next free place on the current shelf
 * and caches the rectangle. When no room is left, ResetAtlas empties the atlas and raises the
 * generation, which makes earlier rectangles void. Glyph indices and advances are cached in
 * mutable maps, so even const queries may write.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr int kFirstAtlasSize = 1024;
constexpr int kLargestAtlasSize = 2048;
// Blank pixels on each side of a glyph, which keep samples at its edge from picking up a
// neighbour.
constexpr int kPadding = 1;

std::shared_ptr<Font> LoadFirst(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& p : candidates) {
        std::error_code ec;
        // The first file that exists decides the result, even if loading it fails. The list must
        // not be empty, since the error message reads its front.
        if (std::filesystem::exists(p, ec)) return Font::Load(p);
    }
    LogTo(LogLevel::Error, "ui", "Font not found: " + candidates.front().string() + "; text will not draw");
    return nullptr;
}

}  // namespace

struct Font::Info {
    stbtt_fontinfo font;
};

// Defined here because destroying the unique_ptr needs the complete Info type, which the header
// only declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LogTo(LogLevel::Error, "ui", "Font " + path.string() + " cannot be read");
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    font->_info = std::make_unique<Info>();
    // stb_truetype keeps this pointer instead of copying the data, so _data must stay unchanged
    // for as long as _info is used.
    const unsigned char* data = font->_data.data();
    if (font->_data.empty() ||
        !stbtt_InitFont(&font->_info->font, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        LogTo(LogLevel::Error, "ui", "Font " + path.string() + " is not a TrueType font");
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->_info->font, &ascent, &descent, &gap);
    // This is one over the font's units per em: at 2048 units, an ascent of 1900 becomes about
    // 0.93 em.
    font->_emScale = stbtt_ScaleForMappingEmToPixels(&font->_info->font, 1.f);
    font->_ascent = static_cast<float>(ascent) * font->_emScale;
    font->_descent = static_cast<float>(descent) * font->_emScale;
    font->_lineGap = static_cast<float>(gap) * font->_emScale;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // Loaded on the first call and then shared; a failed load stays null and is not tried again.
    static std::shared_ptr<Font> font = LoadFirst({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                   Paths::ContentDir() / "fonts" / "DejaVuSans.ttf"});
    return font;
}

std::shared_ptr<Font> Font::DefaultBold() {
    static std::shared_ptr<Font> font = LoadFirst({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                   Paths::ContentDir() / "fonts" / "DejaVuSans-Bold.ttf"});
    return font;
}

int Font::GlyphIndex(char32_t c) const {
    auto it = _glyphIndex.find(c);
    if (it != _glyphIndex.end()) return it->second;
    const int index = stbtt_FindGlyphIndex(&_info->font, static_cast<int>(c));
    // Missing characters are cached too, as index 0, which is what HasGlyph tests for.
    _glyphIndex.emplace(c, index);
    return index;
}

bool Font::HasGlyph(char32_t c) const { return GlyphIndex(c) != 0; }

float Font::Advance(char32_t c) const {
    auto it = _advance.find(c);
    if (it != _advance.end()) return it->second;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_info->font, GlyphIndex(c), &advance, &bearing);
    const float em = static_cast<float>(advance) * _emScale;
    _advance.emplace(c, em);
    return em;
}

float Font::Kerning(char32_t a, char32_t b) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&_info->font, GlyphIndex(a), GlyphIndex(b))) *
           _emScale;
}

void Font::ResetAtlas(int size) {
    _atlasSize = size;
    const std::vector<unsigned char> blank(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                                           0);
    _atlas = render::Texture::CreateR8(size, size, blank.data());
    _shelfX = _shelfY = _shelfHeight = 0;
    // The cached rectangles point into the old texture, so they go with it. References returned by
    // Bake earlier end here.
    _glyphs.clear();
    ++_generation;
}

const std::shared_ptr<render::Texture>& Font::atlas() {
    if (!_atlas) ResetAtlas(kFirstAtlasSize);
    return _atlas;
}

const Font::Glyph& Font::Bake(char32_t c, int pixelSize) {
    if (!_atlas) ResetAtlas(kFirstAtlasSize);
    // The character sits above the low 16 bits that hold the size: 'A' (65) at 32 px gives 65 *
    // 65536 + 32 = 4259872.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(c) << 16) | static_cast<std::uint64_t>(pixelSize & 0xffff);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    const stbtt_fontinfo* info = &_info->font;
    const int index = GlyphIndex(c);
    const float scale = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, index, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    const int w = x1 - x0, h = y1 - y0;
    // Glyphs without pixels are cached at zero size, so they take no atlas room and are not
    // measured again.
    if (w <= 0 || h <= 0 || stbtt_IsGlyphEmpty(info, index)) return _glyphs.emplace(key, g).first->second;

    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    // The row is full, so a new shelf opens below the tallest glyph of this one: at x = 1010, a 20
    // pixel glyph would end at 1030, past 1024.
    if (_shelfX + pw > _atlasSize) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + ph > _atlasSize) {
        // Full: start again, bigger when allowed. Texts notice the new generation and bake what they need.
        const int next = std::min(kLargestAtlasSize, _atlasSize * 2);
        LogTo(LogLevel::Info, "ui",
              "Glyph atlas full at " + std::to_string(_glyphs.size()) + " glyphs; rebuilt at " +
                  std::to_string(next) + " px");
        ResetAtlas(next);
        return Bake(c, pixelSize);
    }
    g.x = _shelfX;
    g.y = _shelfY;
    g.w = pw;
    g.h = ph;
    g.left = static_cast<float>(x0 - kPadding);
    // The bitmap box has y pointing down, so y0 is negative above the baseline: y0 = -20 gives top
    // = 21 with the padding.
    g.top = static_cast<float>(-y0 + kPadding);
    _bitmap.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0);
    // Writing starts one row and one column in, with the padded width as stride, which leaves the
    // zeroed border around the glyph.
    stbtt_MakeGlyphBitmap(info, _bitmap.data() + kPadding * pw + kPadding, w, h, pw, scale, scale, index);
    _atlas->Update(g.x, g.y, pw, ph, _bitmap.data());
    _shelfX += pw;
    _shelfHeight = std::max(_shelfHeight, ph);
    return _glyphs.emplace(key, g).first->second;
}

}  // namespace engine
