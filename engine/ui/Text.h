#pragma once
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Font;

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
enum class FontStyle { Normal, Bold };

// One laid-out character (rich-text tags are not characters). Corners are in the text's local space; a
// visible character owns four vertices from vertexIndex on: bottom left, top left, top right, bottom right.
struct TextCharacterInfo {
    char32_t character = 0;
    bool isVisible = false;
    Vec2 bottomLeft{0.f};
    Vec2 topRight{0.f};
    int vertexIndex = -1;
    int lineNumber = 0;
    float pointSize = 0.f;  // the size it is drawn at, after size tags
    Color32 color;
};

struct TextLineInfo {
    int firstCharacterIndex = 0;
    int characterCount = 0;
    float width = 0.f;  // without trailing white space
    float baseline = 0.f;
    float ascender = 0.f;
    float descender = 0.f;
};

struct TextInfo {
    int characterCount = 0;
    std::vector<TextCharacterInfo> characterInfo;
    std::vector<TextLineInfo> lineInfo;
    int lineCount = 0;
    Vec2 textBounds{0.f};  // width and height of the laid-out block
};

// One character of marked-up UTF-8 text as the layout reads it, with the bytes it came from: [begin, end)
// (a <br> is a line break made of its whole tag) after the tags in [tagsBegin, begin).
struct RichTextCharacter {
    char32_t c = 0;
    std::size_t tagsBegin = 0, begin = 0, end = 0;
};

// UTF-8 text in its rect. Rich text (on by default): <size=N%> / <size=N> ... </size>, <voffset=Nem> /
// <voffset=N> ... </voffset>, <color=#RRGGBB[AA]> ... </color>, <b> ... </b>; an unknown tag shows as
// written. Layout is redone when a field, the rect or the canvas scale changes (or at once by
// ForceMeshUpdate); after a layout, vertexColors() holds each vertex's colour, which can be changed and shown
// with UpdateVertexData().
//
// Best fit (autoSize): a text too big for its rect is drawn smaller, down to minFontSize, and what still does
// not fit ends in "…". Too big: a line wider than the rect, a word broken inside itself, or (wrapped, more
// than one line) lines taller than the rect. fontSize stays as set; fittedFontSize() tells the size drawn.
class Text final : public Graphic {
public:
    // The smallest size a fitted text is drawn at on the 720-unit-high canvas: still readable on a phone.
    static constexpr float kMinLegibleFontSize = 14.f;

    std::string text;
    std::shared_ptr<Font> font;  // null: DejaVu Sans (Bold for FontStyle::Bold)
    float fontSize = 36.f;       // canvas units per em
    FontStyle fontStyle = FontStyle::Normal;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wordWrapping = true;
    float lineSpacing = 1.f;  // multiple of the font's line height
    bool richText = true;
    int maxVisibleCharacters = INT_MAX;
    bool autoSize = false;
    float minFontSize = kMinLegibleFontSize;

    void SetText(std::string value) { text = std::move(value); }

    // Lays out now, whatever changed; vertex colours go back to the characters' colours.
    void ForceMeshUpdate();
    // The last layout, brought up to date first when something changed.
    const TextInfo& textInfo();
    // The size and text of the last layout: fontSize and text unless best fit changed them.
    float fittedFontSize();
    const std::string& fittedText();
    std::vector<Color32>& vertexColors() { return _colors; }
    // Shows the vertex colours as they are now in vertexColors().
    void UpdateVertexData() { _shownColors = _colors; }

    // Width of the text unwrapped, and its height when wrapped to the current rect's width.
    float preferredWidth();
    float preferredHeight();
    // The size the given text would take at this text's settings, wrapped at `width` (0 or less: no wrap).
    Vec2 GetPreferredValues(const std::string& value, float width);

    void Populate(UiDrawContext& ctx, const Rect& rect) override;

    // Code points of a UTF-8 string; malformed bytes read as U+FFFD.
    static std::u32string DecodeUtf8(const std::string& s);
    // The same into `out`, reusing its capacity.
    static void DecodeUtf8Into(const std::string& s, std::u32string& out);
    // The characters of `utf8` read as rich text by the layout's own parser: code that counts or colours a
    // text's characters (characterInfo) splits it with this and so always agrees with the layout.
    static std::vector<RichTextCharacter> SplitRichText(const std::string& utf8);

private:
    struct Quad {
        Vec2 min, max;
        Vec2 uvMin, uvMax;
        int fontIndex = 0;
    };
    struct Key {
        std::string text;
        const Font* font = nullptr;
        float fontSize = 0.f;
        FontStyle fontStyle = FontStyle::Normal;
        HorizontalAlignment h = HorizontalAlignment::Left;
        VerticalAlignment v = VerticalAlignment::Top;
        bool wrap = true;
        float lineSpacing = 1.f;
        bool rich = true;
        int maxVisible = 0;
        bool autoSize = false;
        float minFontSize = 0.f;
        Vec4 color{0.f};
        Rect rect;
        float pixelScale = 0.f;
        std::uint64_t generations = 0;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey(const Rect& rect, float pixelScale) const;
    void FillKey(Key& key, const Rect& rect, float pixelScale) const;
    // Whether the last layout still holds, without copying the text.
    bool UpToDate(const Rect& rect, float pixelScale) const;
    std::uint64_t FontGenerations() const;
    void Layout(const Rect& rect, float pixelScale);
    void LayoutInto(const Key& key, TextInfo& info, std::vector<Quad>* quads, std::vector<Color32>* colors);
    // Whether `key`'s text, laid out as metrics only, fits its rect.
    bool Fits(Key& key);
    // The size and text that fit `key`'s rect, into _fitted.
    void Fit(const Key& key);
    Rect CurrentRect() const;
    float PixelScale() const;

    TextInfo _info;
    std::vector<Quad> _quads;
    std::vector<Color32> _colors;
    std::vector<Color32> _shownColors;
    std::shared_ptr<Font> _fonts[2];
    Key _laidOut;
    Key _fitted;  // what was laid out: _laidOut with best fit's size and text
    TextInfo _fitInfo;
    bool _hasLayout = false;
};

}  // namespace engine
