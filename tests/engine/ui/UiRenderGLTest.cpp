// The canvas drawn for real, on both context kinds: Cyrillic text, a filled image and a half-alpha group.
#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine::render::test {
namespace {

// The fixture renders one canvas over a black background and reads pixels back from the frame.
// Each test builds its elements first and then calls Draw once, since pixels read before Draw
// would not contain them.
class UiRenderGL : public RenderGL {
protected:
    void SetUp() override {
        RenderGL::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it builds a scene.
        if (IsSkipped()) return;
        Screen::SetSize(kSize, kSize);
        GameObject& cam = GameObject::Create("Camera");
        auto& camera = cam.AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags::SolidColor;
        // White shapes over opaque black make a pixel's value a direct measure of coverage and
        // alpha.
        camera.backgroundColor = Vec4(0.f, 0.f, 0.f, 1.f);
        GameObject& canvasObject = GameObject::Create("Canvas");
        RectTransform::Ensure(canvasObject);
        canvasObject.AddComponent<Canvas>();
        canvas = &canvasObject.transform();
    }
    // Anchors at the parent's opposite corners plus a zero size delta make the rect exactly as
    // large as its parent, so expected pixels follow from the screen size alone.
    RectTransform& FullRect(const char* name, Transform& parent) {
        GameObject& go = GameObject::Create(name, &parent);
        auto& rt = RectTransform::Ensure(go);
        rt.SetAnchors(Vec2(0.f), Vec2(1.f));
        rt.SetSizeDelta(Vec2(0.f));
        return rt;
    }
    void Draw() {
        UiSystem::BuildAndSubmit();
        renderer->RenderFrame();
    }
    // One channel is enough because what the tests draw is white or grey.
    int Brightness(int x, int y) { return Pixel(x, y)[0]; }

    Transform* canvas = nullptr;
};

TEST_P(UiRenderGL, CyrillicTextDrawsItsGlyphs) {
    auto& rt = FullRect("Label", *canvas);
    auto& text = rt.gameObject().AddComponent<Text>();
    text.text = "Ґ";
    text.fontSize = 56.f;
    text.color = Vec4(1.f);
    text.horizontalAlignment = HorizontalAlignment::Center;
    text.verticalAlignment = VerticalAlignment::Middle;
    Draw();
    const TextInfo& info = text.textInfo();
    ASSERT_EQ(info.characterCount, 1);
    const TextCharacterInfo& g = info.characterInfo[0];
    EXPECT_EQ(g.character, U'Ґ');
    EXPECT_TRUE(g.isVisible);
    // The glyph's left stem is lit, the space to its lower right (inside Ґ's open side) is not, nor the
    // corners.
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) lit += Brightness(x, y) > 128 ? 1 : 0;
    EXPECT_GT(lit, 60) << "the glyph is drawn";
    // The upper bound fails if the whole rect is filled instead of the glyph's shape.
    EXPECT_LT(lit, kSize * kSize / 3) << "and only the glyph";
    // Character corners are in the rect's local space.
    const Vec2 bl = rt.LocalToScreen(g.bottomLeft), tr = rt.LocalToScreen(g.topRight);
    // Four pixels inward lands within the stem rather than on its soft edge.
    const int stemX = static_cast<int>(bl.x) + 4;
    const int midY = static_cast<int>((bl.y + tr.y) * 0.5f);
    EXPECT_GT(Brightness(stemX, midY), 128) << "the stem at " << stemX << "," << midY;
    EXPECT_LT(Brightness(static_cast<int>(tr.x) - 3, static_cast<int>(bl.y) + 3), 60)
        << "the open lower right";
    EXPECT_LT(Brightness(1, 1), 10);
}

TEST_P(UiRenderGL, FilledImageCoversItsFillAmount) {
    auto& rt = FullRect("Bar", *canvas);
    auto& image = rt.gameObject().AddComponent<Image>();
    image.color = Vec4(1.f);
    image.type = Image::Type::Filled;
    image.fillMethod = Image::FillMethod::Horizontal;
    image.fillAmount = 0.25f;
    Draw();
    // The samples bracket the fill edge: on a width of 64 it lies at 0.25 * 64 = 16, between the
    // lit 14 and the dark 18.
    ExpectNear(Pixel(4, 32), {255, 255, 255});
    ExpectNear(Pixel(14, 32), {255, 255, 255});
    ExpectNear(Pixel(18, 32), {0, 0, 0});
    ExpectNear(Pixel(60, 32), {0, 0, 0});
}

TEST_P(UiRenderGL, CanvasGroupAtHalfAlphaHalvesItsChildren) {
    auto& group = FullRect("Group", *canvas);
    // The child keeps its own alpha of 1, so the grey can only come from the group: 255 * 0.5 is
    // about 128, with 4 levels allowed for rounding.
    group.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& child = FullRect("Child", group.transform());
    child.gameObject().AddComponent<Image>().color = Vec4(1.f);
    Draw();
    ExpectNear(Pixel(32, 32), {128, 128, 128}, 4);
    ExpectNear(Pixel(2, 61), {128, 128, 128}, 4);
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiRenderGL,
                         ::testing::Values(ContextApi::OpenGL33Core, ContextApi::OpenGLES30), ApiName);

}  // namespace
}  // namespace engine::render::test
