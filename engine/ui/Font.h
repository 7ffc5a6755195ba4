#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace render {
class Texture;
}

// A TrueType font with a glyph atlas filled on demand: each glyph is rendered at the pixel size it is drawn
// at (so text stays crisp at every scale) into one alpha-only texture. Metrics are in ems (multiply by the
// font size).
class Font {
public:
    struct Glyph {
        // Atlas rectangle (pixels, top-left origin) and the bitmap's placement relative to the pen on the
        // baseline, in pixels of the baked size, y up. An empty glyph (a space) has w = h = 0.
        int x = 0, y = 0, w = 0, h = 0;
        float left = 0.f, top = 0.f;
    };

    // Loads a .ttf; null and a log line when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path);
    // DejaVu Sans, regular and bold (the system's copy, else content/fonts/); may be null when missing.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> DefaultBold();

    ~Font();

    float ascent() const { return _ascent; }    // above the baseline, positive
    float descent() const { return _descent; }  // below the baseline, negative
    float lineGap() const { return _lineGap; }
    float Advance(char32_t c) const;
    float Kerning(char32_t a, char32_t b) const;
    bool HasGlyph(char32_t c) const;

    // The glyph baked at `pixelSize` pixels per em, baking it now if needed.
    const Glyph& Bake(char32_t c, int pixelSize);
    const std::shared_ptr<render::Texture>& atlas();
    int atlasSize() const { return _atlasSize; }
    // Changes when the atlas was rebuilt; texts laid out before must lay out again.
    std::uint64_t generation() const { return _generation; }
    int bakedGlyphCount() const { return static_cast<int>(_glyphs.size()); }

private:
    struct Info;
    Font() = default;
    void ResetAtlas(int size);
    int GlyphIndex(char32_t c) const;

    std::vector<unsigned char> _data;
    std::unique_ptr<Info> _info;
    float _ascent = 0.8f, _descent = -0.2f, _lineGap = 0.f;
    float _emScale = 1.f;  // font units to ems

    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::vector<unsigned char> _bitmap;  // one glyph's pixels on their way to the atlas, kept for the next
    mutable std::unordered_map<char32_t, int> _glyphIndex;
    mutable std::unordered_map<char32_t, float> _advance;
    std::shared_ptr<render::Texture> _atlas;
    int _atlasSize = 0;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::uint64_t _generation = 1;
};

}  // namespace engine
