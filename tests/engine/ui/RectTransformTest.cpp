#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

class RectTransformTest : public ui_test::UiTest {};

Rect ScreenRect(const RectTransform& rt) {
    const auto c = rt.GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void ExpectRect(const Rect& got, float xMin, float yMin, float xMax, float yMax) {
    EXPECT_NEAR(got.xMin(), xMin, 1e-3f);
    EXPECT_NEAR(got.yMin(), yMin, 1e-3f);
    EXPECT_NEAR(got.xMax(), xMax, 1e-3f);
    EXPECT_NEAR(got.yMax(), yMax, 1e-3f);
}

// One reference layout (1920x1080 units) on a landscape and a portrait phone. Expand keeps the whole
// reference area on screen in both, so nothing anchored inside it falls off.
TEST_F(RectTransformTest, AnchoredLayoutFollowsTheScreenThroughTheScaler) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1920.f, 1080.f};
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    Transform& root = canvas.transform();

    // Top-right corner button, a bottom bar stretched across with 20-unit margins, a box centred in the bar,
    // and a stretched panel inset by offsets.
    auto& corner =
        MakeRect(root, "Corner", {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-20.f, -20.f}, {200.f, 100.f});
    auto& bar = MakeRect(root, "Bar", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 10.f}, {-40.f, 120.f});
    auto& inBar =
        MakeRect(bar.transform(), "InBar", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0.f, 0.f}, {100.f, 50.f});
    auto& panel = MakeRect(root, "Panel", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f));
    panel.SetOffsetMin({30.f, 40.f});
    panel.SetOffsetMax({-50.f, -60.f});

    struct Shape {
        int w, h;
        float scale;
    };
    for (const Shape shape : {Shape{1280, 720, 1280.f / 1920.f}, Shape{720, 1280, 720.f / 1920.f}}) {
        SCOPED_TRACE(shape.w);
        Screen::SetSize(shape.w, shape.h);
        const float s = shape.scale, W = static_cast<float>(shape.w), H = static_cast<float>(shape.h);
        EXPECT_NEAR(canvas.ScaleFactor(), s, 1e-6f);
        ExpectRect(ScreenRect(corner), W - 220.f * s, H - 120.f * s, W - 20.f * s, H - 20.f * s);
        ExpectRect(ScreenRect(bar), 20.f * s, 10.f * s, W - 20.f * s, 130.f * s);
        ExpectRect(ScreenRect(inBar), W / 2 - 50.f * s, 45.f * s, W / 2 + 50.f * s, 95.f * s);
        ExpectRect(ScreenRect(panel), 30.f * s, 40.f * s, W - 50.f * s, H - 60.f * s);
        EXPECT_NEAR(bar.rect().width, W / s - 40.f, 1e-2f);
        EXPECT_EQ(corner.anchoredPosition(), Vec2(-20.f, -20.f));
    }
    // The portrait canvas keeps the reference width and grows in height.
    EXPECT_NEAR(canvas.PixelRect().width, 1920.f, 1e-2f);
    EXPECT_NEAR(canvas.PixelRect().height, 1280.f / (720.f / 1920.f), 1e-1f);
}

TEST_F(RectTransformTest, MatchWidthOrHeightBlendsInLogSpace) {
    CanvasScaler scaler;
    scaler.referenceResolution = {1920.f, 1080.f};
    scaler.matchWidthOrHeight = 0.f;
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({960.f, 1080.f}), 0.5f);
    scaler.matchWidthOrHeight = 1.f;
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({960.f, 1080.f}), 1.f);
    scaler.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(scaler.ComputeScaleFactor({960.f, 1080.f}), 0.70710678f, 1e-6f);
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({960.f, 1080.f}), 1.f);
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2.f;
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({960.f, 1080.f}), 2.f);
}

TEST_F(RectTransformTest, ScaleAndRotationComeFromTheTransformAndScreenPointsRoundTrip) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& box =
        MakeRect(canvas.transform(), "Box", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {100.f, 0.f}, {100.f, 50.f});
    box.transform().SetLocalScale(Vec3(2.f));
    box.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
    const Rect r = ScreenRect(box);
    // 100 x 50 scaled by 2, turned a quarter: 100 wide, 200 tall around (740, 360).
    ExpectRect(r, 690.f, 260.f, 790.f, 460.f);

    for (const Vec2 p : {Vec2(700.f, 300.f), Vec2(740.f, 360.f), Vec2(785.f, 455.f)}) {
        Vec2 local;
        ASSERT_TRUE(box.ScreenPointToLocal(p, local));
        const Vec2 back = box.LocalToScreen(local);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        EXPECT_TRUE(box.ContainsScreenPoint(p));
    }
    EXPECT_FALSE(
        box.ContainsScreenPoint({800.f, 360.f}));  // inside the unrotated box, outside the turned one
}

// Lifting an element to another parent "keeping its position on screen" goes through the Transform; the
// element's anchored position takes it in, and the next layout pass leaves it where it was.
TEST_F(RectTransformTest, ReparentKeepingWorldPositionIsTakenIntoAnchoredPosition) {
    Canvas& canvas = MakeCanvas("Canvas");
    auto& panel = MakeRect(canvas.transform(), "Panel", {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f},
                           {400.f, 300.f});
    auto& item =
        MakeRect(panel.transform(), "Item", {1.f, 1.f}, {1.f, 1.f}, Vec2(0.5f), {-50.f, -50.f}, {60.f, 60.f});
    const Rect before = ScreenRect(item);
    ExpectRect(before, 420.f, 320.f, 480.f, 380.f);

    Canvas& overlay = MakeCanvas("Overlay", 10);
    item.transform().SetParent(&overlay.transform(), true);
    ExpectRect(ScreenRect(item), 420.f, 320.f, 480.f, 380.f);
    // Overlay canvas centre is (640, 360); the anchors are the parent's top right (640, 360 from the centre).
    EXPECT_NEAR(item.anchoredPosition().x, 450.f - 1280.f, 1e-3f);
    EXPECT_NEAR(item.anchoredPosition().y, 350.f - 720.f, 1e-3f);

    render::DrawList2D list;
    overlay.BuildDrawList(list);
    ExpectRect(ScreenRect(item), 420.f, 320.f, 480.f, 380.f);

    // Back under the panel: the anchored position is the original one again.
    item.transform().SetParent(&panel.transform(), true);
    EXPECT_NEAR(item.anchoredPosition().x, -50.f, 1e-3f);
    EXPECT_NEAR(item.anchoredPosition().y, -50.f, 1e-3f);
    ExpectRect(ScreenRect(item), 420.f, 320.f, 480.f, 380.f);
}

}  // namespace
