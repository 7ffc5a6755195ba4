#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

class TextTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // Font::Default() without checking it.
        ASSERT_NE(Font::Default(), nullptr) << "DejaVu Sans is needed (fonts-dejavu-core)";
        canvas = &MakeCanvas("Canvas");
        auto& rt = MakeRect(canvas->transform(), "Label", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f),
                            {600.f, 200.f});
        text = &rt.gameObject().AddComponent<Text>();
        text->fontSize = 40.f;
    }
    // Each call fills a fresh list, so vertex and command counts describe that one draw.
    render::DrawList2D Draw() {
        render::DrawList2D list;
        canvas->BuildDrawList(list);
        return list;
    }
    Canvas* canvas = nullptr;
    Text* text = nullptr;
};

TEST_F(TextTest, LaysOutUkrainianWithPerCharacterInfo) {
    text->text = "Ґанок їжак";  // Ґ (U+0490) and ї (U+0457)
    const TextInfo& info = text->textInfo();
    // Characters are code points, not bytes: nine two-byte letters and a space take 19 bytes but
    // count as 10.
    ASSERT_EQ(info.characterCount, 10);
    EXPECT_EQ(info.characterInfo[0].character, U'\u0490');
    EXPECT_EQ(info.characterInfo[6].character, U'\u0457');
    EXPECT_TRUE(Font::Default()->HasGlyph(U'\u0490'));
    EXPECT_TRUE(Font::Default()->HasGlyph(U'\u0491'));
    // The full block and the infinity sign are needed by later tests here.
    EXPECT_TRUE(Font::Default()->HasGlyph(U'\u2588'));
    EXPECT_TRUE(Font::Default()->HasGlyph(U'\u221E'));
    int expectedVertex = 0;
    // Starts far to the left so that the first character passes the order check.
    float lastRight = -1e9f;
    for (int i = 0; i < info.characterCount; ++i) {
        SCOPED_TRACE(i);
        const TextCharacterInfo& c = info.characterInfo[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.isVisible, i != 5);  // the space
        // This holds for the space too: it has a box with width and height, although it gets no
        // quad.
        EXPECT_LT(c.bottomLeft.x, c.topRight.x);
        EXPECT_LT(c.bottomLeft.y, c.topRight.y);
        // Neighbouring boxes may overlap by less than 8 units and still count as left to right.
        EXPECT_GT(c.bottomLeft.x, lastRight - 8.f);  // left to right on one line
        lastRight = c.topRight.x;
        if (c.isVisible) {
            // Only visible characters take up vertices. The space adds none, so character 6 starts
            // at vertex 20, not 24.
            EXPECT_EQ(c.vertexIndex, expectedVertex);
            expectedVertex += 4;
        }
    }
    // Nine visible characters with four vertices each.
    EXPECT_EQ(text->vertexColors().size(), 36u);
    // Ґ stands taller than а: the hook rises above the cap height.
    EXPECT_GT(info.characterInfo[0].topRight.y, info.characterInfo[1].topRight.y + 5.f);

    const auto list = Draw();
    // All the glyphs come from one atlas, so a single command draws the whole text.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].alphaOnlyTexture);
    EXPECT_EQ(list.commands[0].texture, Font::Default()->atlas());
    EXPECT_EQ(list.vertices.size(), 36u);
}

TEST_F(TextTest, RichTextTagsAreNotCharactersAndChangeSizeOffsetAndColour) {
    text->text = "█<size=65%>█</size>A<voffset=0.5em>A</voffset><color=#FF0000>R</color><foo>";
    const TextInfo& info = text->textInfo();
    // The unknown tag <foo> is kept as text and adds five characters to the five that the known
    // tags leave.
    ASSERT_EQ(info.characterCount, 10);  // █ █ A A R < f o o >
    EXPECT_EQ(info.characterInfo[1].character, U'\u2588');
    EXPECT_FLOAT_EQ(info.characterInfo[0].pointSize, 40.f);
    // 65% of the 40-unit font size is 26.
    EXPECT_FLOAT_EQ(info.characterInfo[1].pointSize, 26.f);
    const float fullBlock = info.characterInfo[0].topRight.y - info.characterInfo[0].bottomLeft.y;
    const float smallBlock = info.characterInfo[1].topRight.y - info.characterInfo[1].bottomLeft.y;
    EXPECT_NEAR(smallBlock / fullBlock, 0.65f, 0.05f);
    // The raised A sits half an em (20 units) above the plain one.
    EXPECT_NEAR(info.characterInfo[3].bottomLeft.y - info.characterInfo[2].bottomLeft.y, 20.f, 1e-3f);
    EXPECT_EQ(info.characterInfo[4].color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(info.characterInfo[2].color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(info.characterInfo[5].character, U'<');
    // Four visible characters come before R, so its quad starts at 4 * 4 = 16.
    EXPECT_EQ(info.characterInfo[4].vertexIndex, 16);
    EXPECT_EQ(text->vertexColors()[16], (Color32{255, 0, 0, 255}));

    text->richText = false;
    // The string is 75 characters long as written against 10 with its tags read, so a limit of 40
    // tells the two apart.
    EXPECT_GT(text->textInfo().characterCount, 40);  // the tags show as written
}

// Code that colours characters by index splits the text the layout's way: same characters, in order, each
// with the bytes it came from.
TEST_F(TextTest, SplittingRichTextAgreesWithTheLayout) {
    for (const char* t :
         {"A<br>B", "A\r\nB", "<color=red>Ц</color>", "<b>x</b><size=50%>y", "<bad\xFF>z", ""}) {
        SCOPED_TRACE(t);
        text->text = t;
        const TextInfo& info = text->textInfo();
        const std::vector<RichTextCharacter> split = Text::SplitRichText(t);
        ASSERT_EQ(static_cast<int>(split.size()), info.characterCount);
        for (std::size_t i = 0; i < split.size(); ++i) EXPECT_EQ(split[i].c, info.characterInfo[i].character);
    }
    const std::vector<RichTextCharacter> split = Text::SplitRichText("<b>Ці</b><br>!");
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split[0].tagsBegin, 0u);
    EXPECT_EQ(split[0].begin, 3u);  // after <b>
    EXPECT_EQ(split[1].end, 7u);    // two bytes a letter
    EXPECT_EQ(split[2].c, U'\n');   // the <br> is a line break from its whole tag
    EXPECT_EQ(split[2].begin, 11u);
    EXPECT_EQ(split[2].end, 15u);
    EXPECT_EQ(split[3].c, U'!');
}

// Layouts share their working buffers; one that ends inside open tags leaves nothing to the next.
TEST_F(TextTest, EachLayoutStartsFromItsOwnText) {
    text->text = "ОК";
    // This must be a copy: a reference would follow the later layouts, and the last one would be
    // compared with itself.
    const TextInfo fresh = text->textInfo();

    text->text = "<size=200%><color=#FF0000><voffset=1em><b>Довгий рядок, що лишає теги відкритими";
    EXPECT_GT(text->textInfo().characterCount, 30);
    // 200% of 40 is 80, which proves the open tags took effect and there is state that could leak
    // into the next layout.
    EXPECT_FLOAT_EQ(text->textInfo().characterInfo[0].pointSize, 80.f);

    text->text = "ОК";
    const TextInfo& info = text->textInfo();
    ASSERT_EQ(info.characterCount, 2);
    // The array sizes are checked as well as the counts, since entries left from the longer text
    // would show only here.
    ASSERT_EQ(info.characterInfo.size(), 2u);
    ASSERT_EQ(info.lineCount, 1);
    ASSERT_EQ(info.lineInfo.size(), 1u);
    EXPECT_FLOAT_EQ(info.lineInfo[0].baseline, fresh.lineInfo[0].baseline);
    EXPECT_FLOAT_EQ(info.textBounds.x, fresh.textBounds.x);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TextCharacterInfo& ci = info.characterInfo[i];
        EXPECT_EQ(ci.character, fresh.characterInfo[i].character);
        EXPECT_FLOAT_EQ(ci.pointSize, 40.f);
        EXPECT_EQ(ci.color, (Color32{255, 255, 255, 255}));
        EXPECT_EQ(ci.bottomLeft, fresh.characterInfo[i].bottomLeft);
        EXPECT_EQ(ci.topRight, fresh.characterInfo[i].topRight);
    }
    EXPECT_EQ(text->vertexColors().size(), 8u);
}

// The typed-title pattern: lay out, repaint some characters' vertices, show them, lay out again.
TEST_F(TextTest, VertexColoursChangeWithoutRelayoutAndResetOnForceMeshUpdate) {
    text->text = "ОК█";
    text->color = Vec4(1.f);
    text->ForceMeshUpdate();
    const TextInfo& info = text->textInfo();
    const int cursor = info.characterInfo[2].vertexIndex;
    // A hidden character has index -1, which the casts below would turn into a huge array index.
    ASSERT_GE(cursor, 0);
    // Only the block's alpha is cleared. Two letters precede it, so these are vertices 8 to 11.
    for (int k = 0; k < 4; ++k) text->vertexColors()[static_cast<std::size_t>(cursor + k)].a = 0;
    const Color32 green{56, 224, 107, 255};
    // Vertices 0 to 3 are the first letter's quad.
    for (int k = 0; k < 4; ++k) text->vertexColors()[static_cast<std::size_t>(k)] = green;

    auto list = Draw();
    EXPECT_FLOAT_EQ(list.vertices[static_cast<std::size_t>(cursor)].color.w, 1.f);  // not shown yet
    text->UpdateVertexData();
    list = Draw();
    EXPECT_FLOAT_EQ(list.vertices[static_cast<std::size_t>(cursor)].color.w, 0.f);
    EXPECT_NEAR(list.vertices[0].color.y, 224.f / 255.f, 1e-6f);
    // Vertex 4 belongs to the second letter, which was not repainted and must stay white.
    EXPECT_FLOAT_EQ(list.vertices[4].color.y, 1.f);

    // Laying out again refills the vertex colours from the text's own colour, so per-character
    // edits have to be repeated after it.
    text->ForceMeshUpdate();
    list = Draw();
    EXPECT_FLOAT_EQ(list.vertices[static_cast<std::size_t>(cursor)].color.w, 1.f);
    EXPECT_FLOAT_EQ(list.vertices[0].color.y, 1.f);
}

TEST_F(TextTest, MaxVisibleCharactersHidesTheRest) {
    text->text = "DEFEAT█";
    text->maxVisibleCharacters = 6;
    const TextInfo& info = text->textInfo();
    // The limit hides characters but does not remove them: the seventh is still counted and laid
    // out, only without a quad.
    EXPECT_EQ(info.characterCount, 7);
    EXPECT_FALSE(info.characterInfo[6].isVisible);
    EXPECT_EQ(info.characterInfo[6].vertexIndex, -1);
    // Six visible letters with four vertices each.
    EXPECT_EQ(Draw().vertices.size(), 24u);
    // Zero means that nothing is shown, not that there is no limit.
    text->maxVisibleCharacters = 0;
    EXPECT_TRUE(Draw().vertices.empty());
}

TEST_F(TextTest, AlignsAndWrapsWithinItsRect) {
    // The rect is x -300..300, y -100..100 around its pivot.
    text->text = "∞";
    struct Case {
        HorizontalAlignment h;
        VerticalAlignment v;
    };
    for (const Case c : {Case{HorizontalAlignment::Left, VerticalAlignment::Top},
                         Case{HorizontalAlignment::Center, VerticalAlignment::Middle},
                         Case{HorizontalAlignment::Right, VerticalAlignment::Bottom}}) {
        text->horizontalAlignment = c.h;
        text->verticalAlignment = c.v;
        const TextInfo& info = text->textInfo();
        const TextLineInfo& line = info.lineInfo[0];
        const float left = info.characterInfo[0].bottomLeft.x;
        const float lineLeft = c.h == HorizontalAlignment::Left     ? -300.f
                               : c.h == HorizontalAlignment::Center ? -line.width * 0.5f
                                                                    : 300.f - line.width;
        // The glyph's box need not begin exactly where its line does, so a few units are allowed.
        EXPECT_NEAR(left, lineLeft, 4.f);
        // The distance between the line and the edge it is aligned to, which must be zero. For Top
        // the ascender must be at y 100, for Bottom the descender at -100, and for Middle the
        // midpoint of the two at 0.
        const float expectedEdge = c.v == VerticalAlignment::Top ? line.ascender - 100.f
                                   : c.v == VerticalAlignment::Middle
                                       ? (line.ascender + line.descender) * 0.5f
                                       : line.descender + 100.f;
        EXPECT_NEAR(expectedEdge, 0.f, 1e-3f);
    }

    text->horizontalAlignment = HorizontalAlignment::Left;
    text->text = "Ворогів знищено: 12 / 30, ворогів знищено: 12 / 30";
    const TextInfo& wrapped = text->textInfo();
    ASSERT_GE(wrapped.lineCount, 2);
    for (const TextLineInfo& line : wrapped.lineInfo) EXPECT_LE(line.width, 600.f + 1e-3f);
    // y grows upwards, so the second line has the lower baseline.
    EXPECT_LT(wrapped.lineInfo[1].baseline, wrapped.lineInfo[0].baseline - 30.f);
    // No word is split: every line but the last ends at a space.
    const int end0 = wrapped.lineInfo[0].firstCharacterIndex + wrapped.lineInfo[0].characterCount;
    // The space at which the line breaks still belongs to the line it ends, so it is that line's
    // last character.
    EXPECT_EQ(wrapped.characterInfo[static_cast<std::size_t>(end0 - 1)].character, U' ');
    // The preferred width is that of the text before wrapping, so it exceeds the rect, while the
    // preferred height below is that of the wrapped lines.
    EXPECT_GT(text->preferredWidth(), 600.f);
    EXPECT_NEAR(text->preferredHeight(), wrapped.textBounds.y, 1e-3f);

    text->wordWrapping = false;
    // Without wrapping the text stays on one line even though it is wider than the rect.
    EXPECT_EQ(text->textInfo().lineCount, 1);
    text->text = "a\n\nb";
    // Explicit newlines break lines even with wrapping off, and the empty line between them
    // counts.
    EXPECT_EQ(text->textInfo().lineCount, 3);
}

TEST_F(TextTest, FollowsTheCanvasScaleWithCrispGlyphs) {
    text->text = "W";
    const float widthAt1 =
        text->textInfo().characterInfo[0].topRight.x - text->textInfo().characterInfo[0].bottomLeft.x;
    const int baked = Font::Default()->bakedGlyphCount();
    canvas->scaleFactor = 2.f;
    const auto list = Draw();
    // Layout is in canvas units (same size), baked anew at twice the pixels, drawn twice as large on screen.
    const float widthAt2 =
        text->textInfo().characterInfo[0].topRight.x - text->textInfo().characterInfo[0].bottomLeft.x;
    EXPECT_NEAR(widthAt1, widthAt2, 1.5f);
    // Glyphs are baked per pixel size. At scale 2 the 40-unit W needs a larger one than the first
    // layout baked, so the count rises.
    EXPECT_GT(Font::Default()->bakedGlyphCount(), baked);
    ASSERT_EQ(list.vertices.size(), 4u);
    // Vertices 0 and 2 are opposite corners of the quad, so their x difference is its width on
    // screen.
    EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, widthAt2 * 2.f, 4.f);
}

// Filling the glyph atlas rebuilds it; a text laid out before must not keep pointing into the old one.
TEST_F(TextTest, LaysOutAgainAfterTheGlyphAtlasIsRebuilt) {
    text->text = "Ґ";
    Draw();
    const std::uint64_t generation = Font::Default()->generation();
    const auto oldAtlas = Font::Default()->atlas();
    // Each letter at each of 40 pixel sizes is a separate glyph, which fills the atlas quickly.
    // Both loops watch the generation, so baking stops as soon as the rebuild happens and the new
    // atlas stays nearly empty.
    for (char32_t c = U'\u0410'; Font::Default()->generation() == generation; ++c) {
        for (int px = 120; px < 160 && Font::Default()->generation() == generation; ++px)
            Font::Default()->Bake(c, px);
        // Bounds the search: without it, an atlas that never rebuilt would keep the loop running.
        ASSERT_LT(c, U'\u0500') << "the atlas never filled";
    }
    EXPECT_NE(Font::Default()->atlas(), oldAtlas);
    // Counted after the rebuild, so the difference below is what the next draw alone bakes.
    const int baked = Font::Default()->bakedGlyphCount();
    // No property of the text has changed since the first draw, so only the font's rebuild can
    // cause the new layout.
    const auto list = Draw();
    EXPECT_EQ(Font::Default()->bakedGlyphCount(), baked + 1);  // laid out again: Ґ baked into the new atlas
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, Font::Default()->atlas());
    // The glyph is in the new atlas: the texels under the quad's UVs are not empty.
    const auto& atlas = *Font::Default()->atlas();
    const Vec2 uvA = list.vertices[0].uv, uvB = list.vertices[2].uv;
    // The smaller and larger UVs are taken because the quad's corners may run either way along an
    // axis. Multiplying by the atlas size turns them into texel positions.
    const int x0 = static_cast<int>(std::min(uvA.x, uvB.x) * static_cast<float>(atlas.width()));
    const int x1 = static_cast<int>(std::max(uvA.x, uvB.x) * static_cast<float>(atlas.width()));
    const int y0 = static_cast<int>(std::min(uvA.y, uvB.y) * static_cast<float>(atlas.height()));
    const int y1 = static_cast<int>(std::max(uvA.y, uvB.y) * static_cast<float>(atlas.height()));
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            lit += atlas.pixels()[static_cast<std::size_t>(y * atlas.width() + x)] > 128;
    EXPECT_GT(lit, 20);
}

TEST_F(TextTest, MalformedUtf8ReadsAsReplacementCharacters) {
    // 0xFF is never valid in UTF-8, and 0xD0 opens a two-byte sequence that 0xD2 cannot continue,
    // so each becomes one U+FFFD. Decoding resumes at 0xD2 itself, which with 0x90 gives U+0490;
    // skipping it along with the bad byte would lose a valid letter.
    const std::u32string cps = Text::DecodeUtf8(std::string("a\xff\xd0") + "\xd2\x90");
    EXPECT_EQ(cps, (std::u32string{U'a', 0xFFFD, 0xFFFD, U'\u0490'}));
}

}  // namespace

// Best fit: each case's text in a rect of its own size; the size drawn stays between the minimum and the size
// set, the text drawn inside the rect, and only a text too long even at the minimum loses its end to "…".
TEST_F(TextTest, BestFitShrinksToTheRectThenEndsInAnEllipsis) {
    struct Case {
        const char* name;
        std::string value;
        Vec2 size;
        bool wrap;
        bool shrinks;
        bool ellipsis;
    };
    const std::string forty(40, 'W');
    const Case cases[] = {
        {"fits as set", "40", {110.f, 50.f}, false, false, false},
        {"number in the star box", "2147483647", {110.f, 50.f}, false, true, false},
        {"wrapped number, never cut inside", "2147483647", {110.f, 50.f}, true, true, false},
        {"name over two lines in a one-line box",
         "Керована ракета з лазерним наведенням",
         {366.f, 44.f},
         true,
         true,
         false},
        {"forty characters", forty, {184.f, 30.f}, false, true, true},
        {"forty characters wrapped", forty, {184.f, 30.f}, true, true, true},
        {"coloured tail", "<color=#FF0000>" + forty + "</color>", {184.f, 30.f}, false, true, true},
    };
    text->autoSize = true;
    text->fontSize = 40.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->rectTransform()->SetSizeDelta(c.size);
        text->wordWrapping = c.wrap;
        text->text = c.value;
        const TextInfo& info = text->textInfo();
        const float size = text->fittedFontSize();
        EXPECT_GE(size, Text::kMinLegibleFontSize);
        if (c.shrinks) {
            EXPECT_LT(size, 40.f);
        } else {
            EXPECT_FLOAT_EQ(size, 40.f);
        }
        EXPECT_EQ(text->text, c.value);  // what was set stays
        if (c.shrinks && !c.ellipsis && info.lineCount == 1) {
            EXPECT_GT(info.textBounds.x, c.size.x * 0.97f);  // the largest size that fits, not just any
        }
        EXPECT_EQ(text->fittedText().ends_with("\u2026"), c.ellipsis);
        for (const TextCharacterInfo& ch : info.characterInfo) {
            if (!ch.isVisible) continue;
            EXPECT_GE(ch.bottomLeft.x, -c.size.x * 0.5f - 1.f);
            EXPECT_LE(ch.topRight.x, c.size.x * 0.5f + 1.f);
            if (c.value.starts_with("<color")) {
                EXPECT_EQ(ch.color.r, 255);  // the tag still holds
            }
        }
        if (info.lineCount > 1) {
            EXPECT_LE(info.textBounds.y, c.size.y + 0.5f);
        }
        for (int l = 1; l < info.lineCount; ++l)  // a line starts after a space, never inside a word
            EXPECT_EQ(info.characterInfo[static_cast<std::size_t>(info.lineInfo[l].firstCharacterIndex - 1)]
                          .character,
                      U' ');
    }
    // Off, the text keeps its size and runs out of its rect.
    text->autoSize = false;
    text->wordWrapping = false;
    text->text = forty;
    EXPECT_FLOAT_EQ(text->fittedFontSize(), 40.f);
    EXPECT_GT(text->textInfo().textBounds.x, 184.f);
}
