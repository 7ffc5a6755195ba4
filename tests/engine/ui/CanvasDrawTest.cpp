/*
 * Checks the geometry the UI hands to the renderer, without looking at pixels. The tests place
 * images on a canvas, build its draw list and compare vertices, indices, colours and commands with
 * positions worked out from the rects. Direct calls to BuildDrawList cover the shape of a single
 * image, BuildFrame covers how several canvases are combined, and the last test runs whole frames
 * with the input and UI hooks installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

class CanvasDrawTest : public ui_test::UiTest {
protected:
    // Geometry of one image alone on a canvas.
    render::DrawList2D Draw(Image& image) {
        // Builds the list of the whole canvas the image sits on, so vertex counts are meaningful
        // only while no other graphic shares it.
        render::DrawList2D list;
        image.GetComponentInParent<Canvas>()->BuildDrawList(list);
        return list;
    }
};

// Half the cross product of two edges. The absolute value makes the result independent of the
// winding order.
float TriangleArea(const render::DrawList2D& l, std::size_t first) {
    const Vec2 a = l.vertices[l.indices[first]].position, b = l.vertices[l.indices[first + 1]].position,
               c = l.vertices[l.indices[first + 2]].position;
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

struct Area {
    float total = 0.f;
    Vec2 centroid{0.f};  // area-weighted
};

// Sums each triangle's centre weighted by its area and divides by the total at the end. With no
// area the centroid stays at zero instead of being divided by zero.
Area Measure(const render::DrawList2D& l) {
    Area out;
    for (std::size_t i = 0; i + 2 < l.indices.size(); i += 3) {
        const float a = TriangleArea(l, i);
        Vec2 c(0.f);
        for (int k = 0; k < 3; ++k)
            c += l.vertices[l.indices[i + static_cast<std::size_t>(k)]].position / 3.f;
        out.total += a;
        out.centroid += c * a;
    }
    if (out.total > 0.f) out.centroid /= out.total;
    return out;
}

// A 200 x 100 image centred at (640, 360): x 540..740, y 310..410.
TEST_F(CanvasDrawTest, FillAmountCutsTheGeometry) {
    Canvas& canvas = MakeCanvas("Canvas");
    Image& image = MakeImage(canvas.transform(), "Bar", {0.f, 0.f}, {200.f, 100.f});
    image.type = Image::Type::Filled;
    const float full = 200.f * 100.f;

    struct Linear {
        Image::FillMethod method;
        int origin;
        float amount;
        float xMin, yMin, xMax, yMax;
    };
    // The rect is 200 wide, so 0.25 leaves 50 units: 540..590 from origin 0, or 690..740 from
    // origin 1. Vertically 0.3 of 100 leaves 30 units, and y grows upwards, so origin 0 keeps
    // 310..340. The amount 1.7 is clamped to the full rect.
    const Linear linear[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, 540.f, 310.f, 590.f, 410.f},
        {Image::FillMethod::Horizontal, 1, 0.25f, 690.f, 310.f, 740.f, 410.f},
        {Image::FillMethod::Vertical, 0, 0.3f, 540.f, 310.f, 740.f, 340.f},
        {Image::FillMethod::Vertical, 1, 0.3f, 540.f, 380.f, 740.f, 410.f},
        {Image::FillMethod::Horizontal, 0, 1.7f, 540.f, 310.f, 740.f, 410.f},
    };
    for (const Linear& c : linear) {
        SCOPED_TRACE(c.amount);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        const auto l = Draw(image);
        ASSERT_EQ(l.vertices.size(), 4u);
        // Vertices 0 and 2 are opposite corners of the quad, the lowest and the highest x and y.
        EXPECT_NEAR(l.vertices[0].position.x, c.xMin, 1e-3f);
        EXPECT_NEAR(l.vertices[0].position.y, c.yMin, 1e-3f);
        EXPECT_NEAR(l.vertices[2].position.x, c.xMax, 1e-3f);
        EXPECT_NEAR(l.vertices[2].position.y, c.yMax, 1e-3f);
    }

    // Radial: the swept area is the fraction of the rect at every eighth, and it lies where the sweep goes
    // (clockwise from the top: the right half first).
    struct Radial {
        int origin;
        bool clockwise;
        float amount;
        float centroidSignX, centroidSignY;  // 0: on the centre line
    };
    // The rows show origin 0 starting at the bottom, 1 at the right, 2 at the top and 3 at the
    // left. From the left, three quarters clockwise leave out only the lower left, so the centre
    // of area moves up and right. An eighth reaches exactly to a corner: half of a 100 x 50
    // quarter is 2500, which is 0.125 of 20000.
    const Radial radial[] = {
        {2, true, 0.25f, 1.f, 1.f},   {2, true, 0.5f, 1.f, 0.f},    {2, false, 0.25f, -1.f, 1.f},
        {0, true, 0.25f, -1.f, -1.f}, {1, true, 0.125f, 1.f, -1.f}, {3, true, 0.75f, 1.f, 1.f},
        {0, true, 1.f, 0.f, 0.f},     {2, true, 0.625f, 1.f, -1.f},
    };
    image.fillMethod = Image::FillMethod::Radial360;
    for (const Radial& c : radial) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " amount " << c.amount);
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        const Area a = Measure(Draw(image));
        EXPECT_NEAR(a.total, full * c.amount, 1e-1f);
        const Vec2 d = a.centroid - Vec2(640.f, 360.f);
        for (int axis = 0; axis < 2; ++axis) {
            const float sign = axis == 0 ? c.centroidSignX : c.centroidSignY;
            if (sign == 0.f) {
                EXPECT_NEAR(d[axis], 0.f, 1e-2f);
            } else {
                // Multiplying by the sign turns both directions into one check: the centre of area
                // must lie more than one unit to the expected side.
                EXPECT_GT(d[axis] * sign, 1.f);
            }
        }
    }
    // Zero must produce no triangles at all, not a quad of zero size.
    image.fillAmount = 0.f;
    EXPECT_TRUE(Draw(image).indices.empty());
}

TEST_F(CanvasDrawTest, SlicedKeepsBorderSizesAndShrinksThemInSmallRects) {
    const std::vector<std::uint8_t> pixels(64 * 64 * 4, 255);
    auto sprite =
        Sprite::Create(render::Texture::CreateRGBA8(64, 64, pixels.data()), Vec4(16.f, 8.f, 16.f, 8.f));
    Canvas& canvas = MakeCanvas("Canvas");
    Image& image = MakeImage(canvas.transform(), "Panel", {0.f, 0.f}, {200.f, 100.f});
    image.sprite = sprite;
    image.type = Image::Type::Sliced;
    auto l = Draw(image);
    // Nine quads with four vertices each. The corner UVs follow from border over texture size: 16
    // / 64 = 0.25 and 8 / 64 = 0.125.
    ASSERT_EQ(l.vertices.size(), 36u);
    // Bottom-left corner quad: 16 x 8 units with the corner's UVs (uv 0, 0 is the texture's bottom left).
    EXPECT_EQ(l.vertices[0].position, Vec2(540.f, 310.f));
    EXPECT_EQ(l.vertices[2].position, Vec2(556.f, 318.f));
    EXPECT_EQ(l.vertices[0].uv, Vec2(0.f, 0.f));
    EXPECT_EQ(l.vertices[2].uv, Vec2(0.25f, 0.125f));
    ASSERT_EQ(l.commands.size(), 1u);
    EXPECT_EQ(l.commands[0].texture, sprite->texture);

    // 20 units wide: the two 16-unit borders shrink to 10 each; the middle column disappears.
    image.rectTransform()->SetSizeDelta({20.f, 100.f});
    image.fillCenter = false;
    l = Draw(image);
    // The borders need 32 units and get 20, so each is scaled by 0.625 to 10. The middle column
    // has no width left, and two columns of three quads remain; the centre quad would have been
    // part of that column.
    EXPECT_EQ(l.vertices.size(), 6u * 4u);
    EXPECT_NEAR(l.vertices[2].position.x - l.vertices[0].position.x, 10.f, 1e-4f);
}

TEST_F(CanvasDrawTest, GroupsFadeSubtreesAndCanvasesComeInSortOrder) {
    Canvas& top = MakeCanvas("Top", 3);
    Canvas& bottom = MakeCanvas("Bottom", -2);
    auto& group =
        MakeRect(bottom.transform(), "Group", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f))
            .gameObject()
            .AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    Image& a = MakeImage(group.transform(), "A", {0.f, 0.f}, {10.f, 10.f});
    a.color = Vec4(1.f, 0.f, 0.f, 0.8f);
    auto& inner = a.gameObject().AddComponent<CanvasGroup>();
    inner.alpha = 0.5f;
    Image& b = MakeImage(group.transform(), "B", {20.f, 0.f}, {10.f, 10.f});
    MakeImage(top.transform(), "C", {0.f, 0.f}, {10.f, 10.f});
    Image& hidden = MakeImage(top.transform(), "Hidden", {0.f, 0.f}, {10.f, 10.f});
    hidden.gameObject().AddComponent<CanvasGroup>().alpha = 0.f;

    std::vector<render::DrawList2D> lists;
    UiSystem::BuildFrame(lists);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].sortOrder, -2);
    EXPECT_EQ(lists[1].sortOrder, 3);
    ASSERT_EQ(lists[0].vertices.size(), 8u);
    // Alphas multiply down the tree: 0.8 * 0.5 * 0.5 = 0.2 for A. Its vertices come first, so B
    // starts at index 4.
    EXPECT_NEAR(lists[0].vertices[0].color.w, 0.8f * 0.25f, 1e-6f);  // A: its colour x both groups
    EXPECT_NEAR(lists[0].vertices[4].color.w, 0.5f, 1e-6f);          // B: the outer group only
    EXPECT_EQ(lists[1].vertices.size(), 4u);                         // the zero-alpha subtree draws nothing
    // Untextured images share one command.
    EXPECT_EQ(lists[0].commands.size(), 1u);
    // Two quads of two triangles each give 12 indices. With one command per canvas, the frame has
    // two.
    EXPECT_EQ(lists[0].commands[0].indexCount, 12u);
    EXPECT_EQ(UiSystem::LastFrameStats().drawCommands, 2);

    // Inactive objects, disabled graphics and disabled canvases draw nothing.
    b.gameObject().SetActive(false);
    a.SetEnabled(false);
    top.SetEnabled(false);
    UiSystem::BuildFrame(lists);
    // A disabled canvas gives no list at all, while an enabled one with nothing visible still
    // gives an empty list. The vector is reused, so BuildFrame must also drop the lists of the
    // previous frame.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].vertices.empty());
}

// The UI hooks route a scripted tap to a button before Update and submit the canvas before rendering.
TEST_F(CanvasDrawTest, InstalledHooksRunScriptedTapsThroughTheFrame) {
    Input::Install();
    UiSystem::Install();
    Canvas& canvas = MakeCanvas("Canvas");
    Image& image = MakeImage(canvas.transform(), "Button", {0.f, 0.f}, {200.f, 100.f});
    int clicks = 0;
    auto& button = image.gameObject().AddComponent<Button>();
    button.onClick += [&] { ++clicks; };
    // The first tap hits the screen's centre, inside the button at 540..740 by 310..410. The
    // second lands near a corner, outside it, so exactly one click is expected.
    auto script = InputScript::Parse("frame 2 tap 50% 50%\nframe 6 tap 10 10");
    ASSERT_TRUE(script.Ok());
    Input::SetScript(std::move(script).Value());
    // Ten frames run past the last scripted tap on frame 6, so the script can finish.
    Step(10);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Input::ScriptFinished());
    EXPECT_EQ(UiSystem::LastFrameStats().canvases, 1);
    EXPECT_EQ(UiSystem::LastFrameStats().vertices, 4);
}

}  // namespace
