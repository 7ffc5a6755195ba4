/*
 * Turns marked-up UTF-8 into positioned characters and textured quads. Text passes through Decode
 * (bytes to code points), Parse (code points to styled items) and LayoutInto (items to lines, then
 * glyph quads), and Populate hands the quads to the canvas. The unfitted settings behind the last
 * layout are kept in _laidOut and compared before each use, so an unchanged label is not laid out
 * again. With best fit on, Fit runs metrics-only layouts to choose a size or a shortened text in
 * _fitted, and that is what gets drawn. Layout uses static scratch buffers, so two layouts must
 * not overlap.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/Mathf.h"
#include "engine/core/ParseFloat.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {
namespace {

// Upper limit on the pixel size asked of the font. Larger text reuses the glyph at this size and
// stretches its quad: 200 units at scale 1 bakes at 160 and draws each baked pixel 1.25 units
// wide.
constexpr int kLargestBakedPixelSize = 160;

// One character after markup is resolved. font indexes Text::_fonts (0 regular, 1 bold), and
// advance stays 0 until LayoutInto measures it.
struct Item {
    char32_t c = 0;
    float size = 0.f;     // canvas units per em
    float voffset = 0.f;  // canvas units
    Color32 color;
    int font = 0;
    float advance = 0.f;
    std::size_t from = 0, to = 0;  // the code points it came from: itself, or its whole tag for a <br>
};

// White space is not drawn, does not start a wrap and is left out of a line's width when it
// trails. The no-break space 0x00A0 counts here but not in IsBreakable, so it offers no place to
// wrap.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x00A0 || c == 0x3000;
}
bool IsBreakable(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Drops one leading plus sign before ParseFloat sees the text, so "+5" is parsed as "5".
bool ParseNumber(std::string_view s, float& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    return ParseFloat(s, out);
}

// Takes #RGB, #RRGGBB or #RRGGBBAA; other lengths fail and leave out untouched. Without an alpha
// part the colour is opaque.
bool ParseHexColor(std::string_view s, Color32& out) {
    if (s.empty() || s.front() != '#') return false;
    s.remove_prefix(1);
    auto hex = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    // Checking every digit first keeps the -1 of a bad digit out of the arithmetic below.
    for (char ch : s)
        if (hex(ch) < 0) return false;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(hex(s[i]) * 16 + hex(s[i + 1])); };
    if (s.size() == 6 || s.size() == 8) {
        out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : static_cast<unsigned char>(255)};
        return true;
    }
    // Multiplying by 17 repeats the digit: 8 becomes 136 (0x88) and F becomes 255 (0xFF).
    if (s.size() == 3) {
        out = {static_cast<unsigned char>(hex(s[0]) * 17), static_cast<unsigned char>(hex(s[1]) * 17),
               static_cast<unsigned char>(hex(s[2]) * 17), 255};
        return true;
    }
    return false;
}

// Bounds both the search for the closing bracket and the buffer holding the tag. The search goes
// at most 64 code points past the '<', which leaves at most 63 for the tag's text.
constexpr std::size_t kLongestTag = 64;

// A tag's text (at most kLongestTag characters) in `buffer`.
std::string_view ToAscii(const std::u32string& s, std::size_t from, std::size_t to,
                         char (&buffer)[kLongestTag]) {
    std::size_t n = 0;
    // A code point outside ASCII becomes '?', which no known tag name contains. The returned view
    // points into the caller's buffer and is valid only as long as that is.
    for (std::size_t i = from; i < to && n < kLongestTag; ++i)
        buffer[n++] = s[i] < 128 ? static_cast<char>(s[i]) : '?';
    return {buffer, n};
}

// Splits marked-up text into characters with their size, offset, colour and face. Layout runs on the main
// thread only, so the tag stacks are kept between calls.
void Parse(const std::u32string& cps, bool rich, float baseSize, Color32 baseColor, bool bold,
           std::vector<Item>& items) {
    items.clear();
    items.reserve(cps.size());
    static std::vector<float> sizes, voffsets;
    static std::vector<Color32> colors;
    // Each stack starts with the base value, and the closing tags leave that entry in place, so
    // back() is valid even after a stray </size>.
    sizes.assign(1, baseSize);
    voffsets.assign(1, 0.f);
    colors.assign(1, baseColor);
    int boldDepth = bold ? 1 : 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (rich && c == U'<') {
            std::size_t close = i + 1;
            // Stopping at another '<' lets a lone bracket stand as text: in "a < b <b>c" the first
            // one is a character and the second still opens a tag.
            while (close < cps.size() && close - i < kLongestTag && cps[close] != U'>' && cps[close] != U'<')
                ++close;
            if (close < cps.size() && cps[close] == U'>') {
                char tag[kLongestTag];
                const std::string_view t = ToAscii(cps, i + 1, close, tag);
                bool known = true;
                float n = 0.f;
                Color32 col;
                if (t.starts_with("size=")) {
                    // Percent and em are relative to the base size, not to the enclosing tag: at
                    // base 36, <size=50%> inside <size=200%> gives 18, not 36.
                    std::string_view v = t.substr(5);
                    if (v.ends_with("%") && ParseNumber(v.substr(0, v.size() - 1), n))
                        sizes.push_back(baseSize * n * 0.01f);
                    else if (v.ends_with("em") && ParseNumber(v.substr(0, v.size() - 2), n))
                        sizes.push_back(baseSize * n);
                    else if (v.ends_with("px") && ParseNumber(v.substr(0, v.size() - 2), n))
                        sizes.push_back(n);
                    else if (ParseNumber(v, n))
                        sizes.push_back(n);
                    else
                        known = false;
                } else if (t == "/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (t.starts_with("voffset=")) {
                    // Here em is relative to the size in force at the tag, so 0.5em under a size
                    // of 18 lifts the text by 9 units. A later size tag does not change an offset
                    // already pushed.
                    std::string_view v = t.substr(8);
                    if (v.ends_with("em") && ParseNumber(v.substr(0, v.size() - 2), n))
                        voffsets.push_back(n * sizes.back());
                    else if (v.ends_with("px") && ParseNumber(v.substr(0, v.size() - 2), n))
                        voffsets.push_back(n);
                    else if (ParseNumber(v, n))
                        voffsets.push_back(n);
                    else
                        known = false;
                } else if (t == "/voffset") {
                    if (voffsets.size() > 1) voffsets.pop_back();
                } else if (t.starts_with("color=") && ParseHexColor(t.substr(6), col)) {
                    colors.push_back(col);
                } else if (t == "/color") {
                    if (colors.size() > 1) colors.pop_back();
                } else if (t == "b") {
                    ++boldDepth;
                } else if (t == "/b") {
                    // A surplus </b> cannot switch off the bold that came from the text's own
                    // fontStyle.
                    boldDepth = std::max(bold ? 1 : 0, boldDepth - 1);
                } else if (t == "br") {
                    // The break covers its whole tag in from and to, so SplitRichText reports the
                    // tag's bytes as this character's bytes.
                    items.push_back(
                        {U'\n', sizes.back(), voffsets.back(), colors.back(), boldDepth > 0 ? 1 : 0, 0.f});
                    items.back().from = i;
                    items.back().to = close + 1;
                } else {
                    known = false;
                }
                // A known tag is skipped whole. For an unknown one control falls through, the '<'
                // becomes an ordinary character and the rest of the tag follows one code point at
                // a time.
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        // Dropping carriage returns makes "\r\n" a single line break.
        if (c == U'\r') continue;
        items.push_back({c, sizes.back(), voffsets.back(), colors.back(), boldDepth > 0 ? 1 : 0, 0.f});
        items.back().from = i;
        items.back().to = i + 1;
    }
}

// UTF-8 to code points; `offsets`, when given, gets each code point's first byte and then the text's size.
void Decode(const std::string& s, std::u32string& out, std::vector<std::size_t>* offsets) {
    out.clear();
    // A code point takes at least one byte, so the byte count is enough capacity.
    out.reserve(s.size());
    if (offsets) offsets->clear();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        if (offsets) offsets->push_back(i);
        const unsigned char b = p[i];
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // After a bad lead byte or a cut-off sequence only one byte is skipped, so decoding picks
        // up again at the next valid start. A text ending in E2 82 yields two U+FFFD.
        if (len == 0 || i + static_cast<std::size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cont = p[i + static_cast<std::size_t>(k)];
            if ((cont & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (cont & 0x3F);
        }
        // Surrogates and values above U+10FFFF are not characters, so they are replaced like
        // malformed bytes.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    // The extra entry makes offsets[to] valid for an item that ends at the end of the text.
    if (offsets) offsets->push_back(n);
}

// A line as the half-open range [first, end) of item indices.
struct LineSpan {
    std::size_t first = 0, end = 0;
};

}  // namespace

std::u32string Text::DecodeUtf8(const std::string& s) {
    std::u32string out;
    DecodeUtf8Into(s, out);
    return out;
}

void Text::DecodeUtf8Into(const std::string& s, std::u32string& out) { Decode(s, out, nullptr); }

std::vector<RichTextCharacter> Text::SplitRichText(const std::string& utf8) {
    std::u32string cps;
    std::vector<std::size_t> offsets;
    Decode(utf8, cps, &offsets);
    std::vector<Item> items;
    // Size, colour and weight do not affect where characters begin or end, so placeholder values
    // serve here.
    Parse(cps, true, 1.f, Color32{}, false, items);
    std::vector<RichTextCharacter> out;
    out.reserve(items.size());
    std::size_t tagsBegin = 0;
    for (const Item& it : items) {
        // Whatever lies between two characters is counted as tags before the later one.
        // "<b>a</b>c" gives a as tagsBegin 0, begin 3, end 4, and c as 4, 8, 9. Tags after the
        // last character belong to no entry.
        out.push_back({it.c, tagsBegin, offsets[it.from], offsets[it.to]});
        tagsBegin = offsets[it.to];
    }
    return out;
}

Rect Text::CurrentRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    // Ancestors are updated first, since a stretched rect depends on its parent's.
    rt->ForceUpdateRectTransforms();
    return rt->rect();
}

float Text::PixelScale() const {
    const Canvas* c = canvas();
    return c ? c->ScaleFactor() : 1.f;
}

// Mixes both faces' generation counters into one value, so a change in either atlas marks the
// layout as stale. The multiplier keeps a step in one counter from looking like a step in the
// other.
std::uint64_t Text::FontGenerations() const {
    const Font* regular = font ? font.get() : Font::Default().get();
    const Font* boldFont = font ? font.get() : Font::DefaultBold().get();
    return (regular ? regular->generation() : 0) * 1000003u + (boldFont ? boldFont->generation() : 0);
}

// Must cover the same fields as FillKey: a field missing here would let a change to it go
// unnoticed. The cheap comparisons come first, so the text is compared only when they all match.
bool Text::UpToDate(const Rect& rect, float pixelScale) const {
    const Key& k = _laidOut;
    return _hasLayout && k.font == font.get() && k.fontSize == fontSize && k.fontStyle == fontStyle &&
           k.h == horizontalAlignment && k.v == verticalAlignment && k.wrap == wordWrapping &&
           k.lineSpacing == lineSpacing && k.rich == richText && k.maxVisible == maxVisibleCharacters &&
           k.autoSize == autoSize && k.minFontSize == minFontSize && k.color == color && k.rect == rect &&
           k.pixelScale == pixelScale && k.text == text && k.generations == FontGenerations();
}

Text::Key Text::CurrentKey(const Rect& rect, float pixelScale) const {
    Key k;
    FillKey(k, rect, pixelScale);
    return k;
}

void Text::FillKey(Key& k, const Rect& rect, float pixelScale) const {
    k.text = text;
    k.font = font.get();
    k.fontSize = fontSize;
    k.fontStyle = fontStyle;
    k.h = horizontalAlignment;
    k.v = verticalAlignment;
    k.wrap = wordWrapping;
    k.lineSpacing = lineSpacing;
    k.rich = richText;
    k.maxVisible = maxVisibleCharacters;
    k.autoSize = autoSize;
    k.minFontSize = minFontSize;
    k.color = color;
    k.rect = rect;
    k.pixelScale = pixelScale;
    k.generations = FontGenerations();
}

void Text::ForceMeshUpdate() { Layout(CurrentRect(), PixelScale()); }

const TextInfo& Text::textInfo() {
    const Rect rect = CurrentRect();
    const float scale = PixelScale();
    if (!UpToDate(rect, scale)) Layout(rect, scale);
    return _info;
}

// Into the kept key, so a changed label copies its text without allocating once its capacity suffices.
void Text::Layout(const Rect& rect, float pixelScale) {
    FillKey(_laidOut, rect, pixelScale);
    // _laidOut keeps the settings as set and _fitted what is drawn. UpToDate compares with the
    // former, so a shrunken size does not look like a change.
    if (_laidOut.autoSize)
        Fit(_laidOut);
    else
        _fitted = _laidOut;
    LayoutInto(_fitted, _info, &_quads, &_colors);
    _shownColors = _colors;
    // Baking may have rebuilt an atlas and moved its generation on. Without reading it again, the
    // next UpToDate would see a difference and lay out once more.
    _laidOut.generations = FontGenerations();
    _hasLayout = true;
}

// Lays out key into info. Null quads or colors means the caller wants metrics only, and the output
// goes to local lists.
void Text::LayoutInto(const Key& key, TextInfo& info, std::vector<Quad>* quads,
                      std::vector<Color32>* colors) {
    // A font set by the user serves both faces, so <b> does not change its glyphs. The defaults
    // fall back to the regular face when there is no bold one.
    _fonts[0] = font ? font : Font::Default();
    _fonts[1] = font ? font : (Font::DefaultBold() ? Font::DefaultBold() : _fonts[0]);
    std::vector<Quad> scratchQuads;
    std::vector<Color32> scratchColors;
    std::vector<Quad>& outQuads = quads ? *quads : scratchQuads;
    std::vector<Color32>& outColors = colors ? *colors : scratchColors;
    // Kept between layouts (main thread only): a label that changes every frame lays out without allocating.
    static std::u32string cps;
    static std::vector<Item> items;
    static std::vector<LineSpan> lines;
    for (int attempt = 0; attempt < 2; ++attempt) {
        info.characterCount = 0;
        info.characterInfo.clear();
        info.lineInfo.clear();
        info.lineCount = 0;
        info.textBounds = Vec2(0.f);
        outQuads.clear();
        outColors.clear();
        DecodeUtf8Into(key.text, cps);
        Parse(cps, key.rich, key.fontSize, Color32::FromColor(key.color), key.fontStyle == FontStyle::Bold,
              items);
        // Remembered before any glyph is baked, to tell at the end of the pass whether an atlas
        // was rebuilt meanwhile.
        const std::uint64_t gen0 = _fonts[0] ? _fonts[0]->generation() : 0;
        const std::uint64_t gen1 = _fonts[1] ? _fonts[1]->generation() : 0;

        // Advances, with kerning to the next character of the same face and size.
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            Font* f = _fonts[it.font].get();
            if (!f || it.c == U'\n') continue;
            // A tab is as wide as four spaces, wherever on the line it stands.
            it.advance = it.c == U'\t' ? f->Advance(U' ') * it.size * 4.f : f->Advance(it.c) * it.size;
            if (i + 1 < items.size() && items[i + 1].font == it.font && items[i + 1].size == it.size)
                it.advance += f->Kerning(it.c, items[i + 1].c) * it.size;
        }

        // Lines: hard breaks, then word wrap at the rect's width.
        const float limit =
            key.wrap && key.rect.width > 0.f ? key.rect.width : std::numeric_limits<float>::infinity();
        lines.clear();
        std::size_t lineStart = 0;
        float x = 0.f;
        std::ptrdiff_t lastBreak = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const char32_t c = items[i].c;
            if (c == U'\n') {
                // The line break belongs to the line it ends.
                lines.push_back({lineStart, i + 1});
                lineStart = i + 1;
                x = 0.f;
                lastBreak = -1;
                continue;
            }
            // White space may hang past the edge without wrapping. The small tolerance absorbs
            // rounding, and i > lineStart keeps at least one character on a line, so a rect
            // narrower than a glyph still makes progress.
            if (!IsSpace(c) && x + items[i].advance > limit + 1e-3f && i > lineStart) {
                std::size_t breakAt = i;
                // Breaks after the last space, or inside the word when the line has none. With a
                // limit of 50 and advances of 10, "abc defg" overflows at e: the line ends after
                // the space, and x restarts at 10 for the d carried over.
                if (lastBreak >= static_cast<std::ptrdiff_t>(lineStart))
                    breakAt = static_cast<std::size_t>(lastBreak) + 1;
                lines.push_back({lineStart, breakAt});
                lineStart = breakAt;
                x = 0.f;
                for (std::size_t k = breakAt; k < i; ++k) x += items[k].advance;
                lastBreak = -1;
            }
            if (IsBreakable(c)) lastBreak = static_cast<std::ptrdiff_t>(i);
            x += items[i].advance;
        }
        // Text ending in a line break gets an empty last line. For no items at all, lines.empty()
        // is true first, so back() is not reached, and the line added here is removed again below.
        if (lineStart < items.size() || lines.empty() || items.back().c == U'\n')
            lines.push_back({lineStart, items.size()});
        if (items.empty()) lines.clear();

        // Vertical metrics per line.
        const Font* base = _fonts[key.fontStyle == FontStyle::Bold ? 1 : 0].get();
        const float baseAsc = base ? base->ascent() : 0.8f, baseDesc = base ? base->descent() : -0.2f;
        const float baseGap = base ? base->lineGap() : 0.f;
        float baseline = 0.f;
        float prevDesc = 0.f, prevGap = 0.f;
        float blockWidth = 0.f;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            TextLineInfo li;
            li.firstCharacterIndex = static_cast<int>(lines[l].first);
            li.characterCount = static_cast<int>(lines[l].end - lines[l].first);
            float asc = 0.f, desc = 0.f, gap = 0.f;
            bool any = false;
            float width = 0.f, trailing = 0.f;
            for (std::size_t i = lines[l].first; i < lines[l].end; ++i) {
                const Item& it = items[i];
                const Font* f = _fonts[it.font].get();
                const float a = (f ? f->ascent() : baseAsc) * it.size,
                            d = (f ? f->descent() : baseDesc) * it.size;
                asc = any ? std::max(asc, a) : a;
                desc = any ? std::min(desc, d) : d;
                gap = std::max(gap, (f ? f->lineGap() : baseGap) * it.size);
                any = true;
                // A line break adds to the line's height but not to its width.
                if (it.c == U'\n') continue;
                width += it.advance;
                // Sums the current run of white space and resets at any other character, so only
                // the run at the line's end is subtracted.
                trailing = IsSpace(it.c) ? trailing + it.advance : 0.f;
            }
            // An empty last line has no character to measure and takes the base font at the base
            // size.
            if (!any) {
                asc = baseAsc * key.fontSize;
                desc = baseDesc * key.fontSize;
                gap = baseGap * key.fontSize;
            }
            // Baselines start below a block top of 0 and go negative. At size 10 with ascent 0.8,
            // descent -0.2, no gap and spacing 1, they are -8 and -18, and the block height is 20.
            baseline = l == 0 ? -asc : baseline - (-prevDesc + asc + prevGap) * key.lineSpacing;
            prevDesc = desc;
            prevGap = gap;
            li.width = width - trailing;
            li.baseline = baseline;
            li.ascender = baseline + asc;
            li.descender = baseline + desc;
            blockWidth = std::max(blockWidth, li.width);
            info.lineInfo.push_back(li);
        }
        const float blockHeight = lines.empty() ? 0.f : -(baseline + prevDesc);
        info.lineCount = static_cast<int>(lines.size());
        info.textBounds = {blockWidth, blockHeight};

        const Rect& r = key.rect;
        // The y of the block's top edge, with y pointing up. In a rect from 0 to 100, a block 20
        // high starts at 100, 60 or 20 for top, middle and bottom.
        const float top = key.v == VerticalAlignment::Top      ? r.yMax()
                          : key.v == VerticalAlignment::Middle ? r.center().y + blockHeight * 0.5f
                                                               : r.yMin() + blockHeight;

        // Characters and quads.
        info.characterCount = static_cast<int>(items.size());
        info.characterInfo.resize(items.size());
        for (std::size_t l = 0; l < lines.size(); ++l) {
            TextLineInfo& li = info.lineInfo[l];
            li.baseline += top;
            li.ascender += top;
            li.descender += top;
            float pen = key.h == HorizontalAlignment::Left     ? r.xMin()
                        : key.h == HorizontalAlignment::Center ? r.center().x - li.width * 0.5f
                                                               : r.xMax() - li.width;
            for (std::size_t i = lines[l].first; i < lines[l].end; ++i) {
                const Item& it = items[i];
                TextCharacterInfo& ci = info.characterInfo[i];
                ci.character = it.c;
                ci.lineNumber = static_cast<int>(l);
                ci.pointSize = it.size;
                ci.color = it.color;
                Font* f = _fonts[it.font].get();
                const float y = li.baseline + it.voffset;
                ci.bottomLeft = {pen, y + (f ? f->descent() : baseDesc) * it.size};
                ci.topRight = {pen + it.advance, y + (f ? f->ascent() : baseAsc) * it.size};
                // Characters from maxVisible on keep their place and their characterInfo but get
                // no quad, so revealing a text step by step does not move it. Spaces and line
                // breaks count towards the limit.
                const bool drawable =
                    f && !IsSpace(it.c) && it.c >= 0x20 && static_cast<int>(i) < key.maxVisible;
                if (drawable && key.pixelScale > 0.f && it.size > 0.f) {
                    // Glyphs are baked at their on-screen pixel size: 36 units at scale 1.5 bakes
                    // at 54 pixels, and k = 36 / 54 turns those pixels back into canvas units.
                    const int px = std::clamp(static_cast<int>(std::lround(it.size * key.pixelScale)), 1,
                                              kLargestBakedPixelSize);
                    const Font::Glyph g = f->Bake(it.c, px);
                    if (g.w > 0 && g.h > 0) {
                        const float k = it.size / static_cast<float>(px);
                        const float a = static_cast<float>(f->atlasSize());
                        Quad q;
                        q.min = {pen + g.left * k, y + (g.top - static_cast<float>(g.h)) * k};
                        q.max = {pen + (g.left + static_cast<float>(g.w)) * k, y + g.top * k};
                        // The bottom of the quad takes the larger v, because a glyph's rows run
                        // downwards in the atlas.
                        q.uvMin = {static_cast<float>(g.x) / a, static_cast<float>(g.y + g.h) / a};
                        q.uvMax = {static_cast<float>(g.x + g.w) / a, static_cast<float>(g.y) / a};
                        q.fontIndex = it.font;
                        ci.isVisible = true;
                        // Four vertices per quad, in step with the four colours added below and
                        // with the q * 4 lookup in Populate.
                        ci.vertexIndex = static_cast<int>(outQuads.size() * 4);
                        // A drawn character reports its glyph's box, one baked pixel inside the
                        // quad on each side; others keep the box of their advance and the font's
                        // height.
                        ci.bottomLeft = q.min + Vec2(k);
                        ci.topRight = q.max - Vec2(k);
                        outQuads.push_back(q);
                        outColors.insert(outColors.end(), 4, it.color);
                    }
                }
                pen += it.advance;
            }
        }
        // A glyph that filled the atlas rebuilt it; quads made before point at the old one.
        const bool rebuilt =
            (_fonts[0] && _fonts[0]->generation() != gen0) || (_fonts[1] && _fonts[1]->generation() != gen1);
        if (!rebuilt) break;
    }
}

// Changes k.pixelScale only for the duration of the call and leaves the measurements in _fitInfo,
// which Fit reads afterwards.
bool Text::Fits(Key& k) {
    const float scale = k.pixelScale;
    k.pixelScale = 0.f;  // metrics only; nothing is baked
    LayoutInto(k, _fitInfo, nullptr, nullptr);
    k.pixelScale = scale;
    const Rect& r = k.rect;
    constexpr float kSlack = 0.5f;  // canvas units: rounding, not overflow
    for (const TextLineInfo& line : _fitInfo.lineInfo)
        if (r.width > 0.f && line.width > r.width + kSlack) return false;
    // A line after the first must follow white space, and a line break counts as such. Otherwise
    // the wrap went through a word.
    for (std::size_t l = 1; l < _fitInfo.lineInfo.size(); ++l) {
        const int first = _fitInfo.lineInfo[l].firstCharacterIndex;
        const char32_t before =
            first > 0 ? _fitInfo.characterInfo[static_cast<std::size_t>(first - 1)].character : U' ';
        if (!IsSpace(before)) return false;  // a word cut in two
    }
    return _fitInfo.lineCount <= 1 || r.height <= 0.f || _fitInfo.textBounds.y <= r.height + kSlack;
}

void Text::Fit(const Key& key) {
    _fitted = key;
    if (Fits(_fitted)) return;
    // At least 1, but not above fontSize, so fitting does not enlarge a text.
    const float smallest = std::min(std::max(key.minFontSize, 1.f), key.fontSize);
    // Unwrapped, the width is proportional to the size: one layout at the size that makes it the rect's.
    const float wide = _fitInfo.textBounds.x;
    if (!key.wrap && wide > 0.f && key.rect.width > 0.f) {
        // For size 40, a rect 200 wide and a text 250 wide this gives 31.97, a touch under 32 to
        // allow for rounding. Absolute size tags do not scale along, so the result is still
        // checked with Fits.
        _fitted.fontSize = key.fontSize * key.rect.width / wide * 0.999f;
        if (_fitted.fontSize >= smallest && Fits(_fitted)) return;
    }
    _fitted.fontSize = smallest;
    if (Fits(_fitted)) {
        // The largest size that fits, to a tenth of a unit; sizes in between are not worth a layout each.
        float lo = smallest, hi = key.fontSize;
        // lo is a size that fits and hi one that does not. Between 14 and 36 this takes eight
        // layouts.
        while (hi - lo > 0.1f) {
            _fitted.fontSize = (lo + hi) * 0.5f;
            (Fits(_fitted) ? lo : hi) = _fitted.fontSize;
        }
        // The last size tried may have been one that failed.
        _fitted.fontSize = lo;
        return;
    }
    // Still too big at the smallest size: keep the longest start of the text that fits before an ellipsis.
    const std::vector<RichTextCharacter> chars = SplitRichText(key.text);
    // Sets the text to its first n characters plus the ellipsis, less any white space before it.
    // Cutting at a character's end byte keeps the tags before it and does not split a UTF-8
    // sequence.
    auto keep = [&](std::size_t n) {
        while (n > 0 && IsSpace(chars[n - 1].c)) --n;
        _fitted.text.assign(key.text, 0, n == 0 ? 0 : chars[n - 1].end);
        _fitted.text += "\u2026";
    };
    std::size_t lo = 0, hi = chars.size();
    while (lo < hi) {
        // Rounding up is needed for the loop to end: with lo 0 and hi 1, rounding down would try 0
        // for ever.
        const std::size_t mid = (lo + hi + 1) / 2;
        keep(mid);
        if (Fits(_fitted))
            lo = mid;
        else
            hi = mid - 1;
    }
    // Rebuilds the best cut, as the last one tried may not have fitted. With lo 0 only the
    // ellipsis remains.
    keep(lo);
}

float Text::fittedFontSize() {
    textInfo();
    return _fitted.fontSize;
}

const std::string& Text::fittedText() {
    textInfo();
    return _fitted.text;
}

Vec2 Text::GetPreferredValues(const std::string& value, float width) {
    // Measures at fontSize without best fit, since LayoutInto is called directly. The result goes
    // to a local TextInfo, so the last layout stays as it is.
    Key k = CurrentKey(Rect{0.f, 0.f, std::max(width, 0.f), 0.f}, 0.f);
    k.text = value;
    k.wrap = width > 0.f;
    k.pixelScale = 0.f;  // metrics only; nothing is baked
    TextInfo info;
    LayoutInto(k, info, nullptr, nullptr);
    return info.textBounds;
}

float Text::preferredWidth() { return GetPreferredValues(text, 0.f).x; }
float Text::preferredHeight() { return GetPreferredValues(text, wordWrapping ? CurrentRect().width : 0.f).y; }

void Text::Populate(UiDrawContext& ctx, const Rect& rect) {
    // Laid out for the rect and scale being drawn, which may differ from those of an earlier
    // textInfo() call.
    if (!UpToDate(rect, ctx.pixelScale())) Layout(rect, ctx.pixelScale());
    const Vec4 tintColor = tint();
    for (std::size_t q = 0; q < _quads.size(); ++q) {
        const Quad& quad = _quads[q];
        Font* f = _fonts[quad.fontIndex].get();
        if (!f) continue;
        // Set for each quad because regular and bold characters can alternate and each face has
        // its own atlas.
        ctx.SetTexture(f->atlas(), true);
        // Relies on four colours per quad, so code editing vertexColors() must keep the list's
        // length.
        const Color32* c = &_shownColors[q * 4];
        const std::uint32_t i0 = ctx.AddVertex(quad.min, quad.uvMin, c[0].ToColor() * tintColor);
        const std::uint32_t i1 =
            ctx.AddVertex({quad.min.x, quad.max.y}, {quad.uvMin.x, quad.uvMax.y}, c[1].ToColor() * tintColor);
        const std::uint32_t i2 = ctx.AddVertex(quad.max, quad.uvMax, c[2].ToColor() * tintColor);
        const std::uint32_t i3 =
            ctx.AddVertex({quad.max.x, quad.min.y}, {quad.uvMax.x, quad.uvMin.y}, c[3].ToColor() * tintColor);
        // The two triangles share the diagonal from bottom left to top right.
        ctx.AddTriangle(i0, i1, i2);
        ctx.AddTriangle(i2, i3, i0);
    }
}

}  // namespace engine
