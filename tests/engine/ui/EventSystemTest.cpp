#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

class EventSystemTest : public ui_test::UiTest {};

// Records the pointer events that reach its object.
class PointerLog final : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::vector<std::string>* out = nullptr;
    void OnPointerDown(PointerEventData& d) override { out->push_back(gameObject().name + ".down" + Id(d)); }
    void OnPointerUp(PointerEventData& d) override { out->push_back(gameObject().name + ".up" + Id(d)); }

private:
    static std::string Id(const PointerEventData& d) { return "(" + std::to_string(d.pointerId) + ")"; }
};

std::string HitName(Vec2 p) {
    Graphic* g = EventSystem::Raycast(p);
    return g ? g->gameObject().name : "none";
}

// Two canvases over one point: the background canvas holds a full-screen backdrop, a panel and a button
// drawn after (over) the panel; the overlay canvas, sorted higher, holds a dimmer under a group that blocks
// nothing, and a hint that takes no rays.
TEST_F(EventSystemTest, RoutesToTheTopmostTargetHonouringGroupsAndSortOrder) {
    Canvas& back = MakeCanvas("Back", 0);
    Canvas& overlay = MakeCanvas("Overlay", 5);
    MakeImage(back.transform(), "Backdrop", {0.f, 0.f}, {1280.f, 720.f});
    Image& panel = MakeImage(back.transform(), "Panel", {0.f, 0.f}, {600.f, 400.f});
    Image& button = MakeImage(panel.transform(), "Button", {100.f, 0.f}, {200.f, 100.f});
    Image& later = MakeImage(back.transform(), "LaterSibling", {-200.f, 0.f}, {100.f, 100.f});
    auto& dimmerGroup =
        MakeRect(overlay.transform(), "DimmerGroup", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f))
            .gameObject()
            .AddComponent<CanvasGroup>();
    dimmerGroup.blocksRaycasts = false;
    Image& dimmer = MakeImage(dimmerGroup.transform(), "Dimmer", {0.f, 0.f}, {1280.f, 720.f});
    Image& hint = MakeImage(overlay.transform(), "Hint", {100.f, 0.f}, {50.f, 50.f});
    hint.raycastTarget = false;

    const Vec2 onButton(740.f, 360.f), onPanel(500.f, 300.f), onLater(440.f, 360.f), onEdge(20.f, 20.f);
    struct Case {
        Vec2 point;
        const char* expected;
    };
    for (const Case c : {Case{onButton, "Button"}, Case{onPanel, "Panel"}, Case{onLater, "LaterSibling"},
                         Case{onEdge, "Backdrop"}}) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(HitName(c.point), c.expected);
    }
    const auto all = EventSystem::RaycastAll(onButton);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->gameObject().name, "Panel");

    // The dimmer takes rays once its group blocks them; then it is on top of everything.
    dimmerGroup.blocksRaycasts = true;
    EXPECT_EQ(HitName(onButton), "Dimmer");
    // A group that ignores its parents is not switched off by them.
    dimmerGroup.blocksRaycasts = false;
    dimmer.gameObject().AddComponent<CanvasGroup>().ignoreParentGroups = true;
    EXPECT_EQ(HitName(onButton), "Dimmer");
    dimmer.gameObject().SetActive(false);
    EXPECT_EQ(HitName(onButton), "Button");

    // Equal sort orders: the canvas enabled later is on top; a disabled canvas takes nothing.
    overlay.sortingOrder = 0;
    dimmer.gameObject().SetActive(true);
    EXPECT_EQ(HitName(onButton), "Dimmer");
    overlay.SetEnabled(false);
    EXPECT_EQ(HitName(onButton), "Button");
    button.raycastTarget = false;
    EXPECT_EQ(HitName(onButton), "Panel");
    later.gameObject().SetActive(false);
    EXPECT_EQ(HitName(onLater), "Panel");
}

TEST_F(EventSystemTest, IsPointerOverUITracksEachPointer) {
    Canvas& canvas = MakeCanvas("Canvas");
    MakeImage(canvas.transform(), "Box", {0.f, 0.f}, {200.f, 200.f});
    PointerFrame([] {
        Input::InjectMousePosition({640.f, 360.f});
        Input::InjectTouch(0, TouchPhase::Began, {10.f, 10.f});
        Input::InjectTouch(1, TouchPhase::Began, {650.f, 370.f});
    });
    EXPECT_TRUE(EventSystem::IsPointerOverUI(EventSystem::kMousePointerId));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(0));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(1));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(7));
    PointerFrame([] { Input::InjectTouch(1, TouchPhase::Ended, {650.f, 370.f}); });
    PointerFrame([] {});
    EXPECT_FALSE(EventSystem::IsPointerOverUI(1));  // the finger is gone
}

class ButtonTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = MakeCanvas("Canvas");
        image = &MakeImage(canvas.transform(), "Fire", {0.f, 0.f}, {200.f, 100.f});
        button = &image->gameObject().AddComponent<Button>();
        button->onClick += [this] { ++clicks; };
        logger = &image->gameObject().AddComponent<PointerLog>();
        logger->out = &events;
        // A label on the button takes the ray; the press still reaches the button above it.
        label = &MakeImage(image->transform(), "Label", {0.f, 0.f}, {50.f, 20.f});
    }
    Image* image = nullptr;
    Image* label = nullptr;
    Button* button = nullptr;
    PointerLog* logger = nullptr;
    int clicks = 0;
    std::vector<std::string> events;
};

TEST_F(ButtonTest, ClicksOnlyWhenDownAndUpLandOnIt) {
    const Vec2 on(650.f, 365.f), onLabel(640.f, 360.f), off(100.f, 100.f);
    Tap(onLabel);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"Fire.down(0)", "Fire.up(0)"}));

    // Down on it, up elsewhere: up is still delivered, no click. Down elsewhere, up on it: nothing.
    PointerFrame([&] { Input::InjectTouch(0, TouchPhase::Began, on); });
    PointerFrame([&] { Input::InjectTouch(0, TouchPhase::Moved, off); });
    PointerFrame([&] { Input::InjectTouch(0, TouchPhase::Ended, off); });
    PointerFrame([&] { Input::InjectTouch(0, TouchPhase::Began, off); });
    PointerFrame([&] { Input::InjectTouch(0, TouchPhase::Moved, on); });
    PointerFrame([&] { Input::InjectTouch(0, TouchPhase::Ended, on); });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events.size(), 4u);

    // The mouse's left button is pointer -1; a cancelled touch never clicks.
    PointerFrame([&] {
        Input::InjectMousePosition(on);
        Input::InjectMouseButton(0, true);
    });
    PointerFrame([&] { Input::InjectMouseButton(0, false); });
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(events.back(), "Fire.up(-1)");
    PointerFrame([&] { Input::InjectTouch(2, TouchPhase::Began, on); });
    PointerFrame([&] { Input::InjectTouch(2, TouchPhase::Canceled, on); });
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, PressStateTintsAndGroupsGateInteraction) {
    const Vec2 on(650.f, 365.f);
    PointerFrame([&] { Input::InjectTouch(0, TouchPhase::Began, on); });
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    PointerFrame([&] { Input::InjectTouch(0, TouchPhase::Ended, on); });
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->tint(), button->colors.normalColor);
    EXPECT_EQ(clicks, 1);

    // A non-interactable group above: the button still catches the ray (nothing below gets it) but does
    // not click, and shows its disabled tint after the frame's late update.
    auto& group = image->gameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    Step();
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
    Tap(on);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(EventSystem::Raycast(on) != nullptr);
    group.interactable = true;
    button->interactable = false;
    Tap(on);
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    Tap(on);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, SliderFollowsPressAndDrag) {
    Canvas& canvas = MakeCanvas("Canvas");
    // A 400-unit track centred on screen: x 440..840.
    Image& track = MakeImage(canvas.transform(), "Track", {0.f, 0.f}, {400.f, 40.f});
    auto& slider = track.gameObject().AddComponent<Slider>();
    auto& fillArea =
        MakeRect(track.transform(), "FillArea", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f));
    auto& fill =
        MakeRect(fillArea.transform(), "Fill", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f));
    fill.gameObject().AddComponent<Image>();
    slider.fillRect = &fill;
    slider.minValue = 0.f;
    slider.maxValue = 10.f;
    slider.wholeNumbers = true;
    std::vector<float> changes;
    slider.onValueChanged += [&](float v) { changes.push_back(v); };

    PointerFrame([] { Input::InjectTouch(0, TouchPhase::Began, {740.f, 360.f}); });  // 75 %
    EXPECT_FLOAT_EQ(slider.value(), 8.f);                                            // 7.5 rounds to even
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.8f);
    // No drag threshold for a slider: the first small move already drags.
    PointerFrame([] { Input::InjectTouch(0, TouchPhase::Moved, {742.f, 360.f}); });
    PointerFrame([] { Input::InjectTouch(0, TouchPhase::Moved, {300.f, 500.f}); });
    EXPECT_FLOAT_EQ(slider.value(), 0.f);
    PointerFrame([] { Input::InjectTouch(0, TouchPhase::Moved, {560.f, 500.f}); });  // 30 %
    PointerFrame([] { Input::InjectTouch(0, TouchPhase::Ended, {560.f, 500.f}); });
    EXPECT_FLOAT_EQ(slider.value(), 3.f);
    EXPECT_EQ(changes, (std::vector<float>{8.f, 0.f, 3.f}));
    slider.SetValueWithoutNotify(42.f);
    EXPECT_FLOAT_EQ(slider.value(), 10.f);
    EXPECT_EQ(changes.size(), 3u);
}

}  // namespace

namespace {

// A small picture with a touch margin: a tap just outside the picture reaches it, one beyond the margin
// does not, and a sprite's own test still decides inside the picture. Canvas units, so the margin follows
// the scale.
TEST_F(EventSystemTest, ATouchMarginGrowsTheHitAreaAboutTheCentreNotThePicture) {
    Canvas& canvas = MakeCanvas("Canvas");
    canvas.scaleFactor = 2.f;  // 640x360 units on the 1280x720 screen
    Image& small = MakeImage(canvas.transform(), "Small", {0.f, 0.f}, {40.f, 20.f});
    const Vec2 centre(640.f, 360.f);
    // 24 units right of the centre: beyond the 20-unit half width, inside a 60-unit one.
    const Vec2 beside = centre + Vec2(48.f, 0.f);
    const Vec2 above = centre + Vec2(0.f, 2.f * 29.f);  // inside a 60-unit height, beyond the picture's 10
    const Vec2 beyond = centre + Vec2(2.f * 31.f, 0.f);
    EXPECT_EQ(HitName(beside), "none");
    small.minHitSize = Vec2(60.f);
    EXPECT_EQ(HitName(beside), "Small");
    EXPECT_EQ(HitName(above), "Small");
    EXPECT_EQ(HitName(beyond), "none");
    // A picture larger than the minimum keeps its own area.
    small.minHitSize = Vec2(10.f);
    EXPECT_EQ(HitName(beside), "none");
    EXPECT_EQ(small.HitRect(Rect{-20.f, -10.f, 40.f, 20.f}), (Rect{-20.f, -10.f, 40.f, 20.f}));
    EXPECT_EQ(HitName(centre), "Small");
}

// A root canvas that fits the safe area lays its edge-anchored elements inside the insets; one that does not
// (a full-screen fade) keeps the whole screen; insets that leave nothing are ignored.
TEST_F(EventSystemTest, ASafeAreaCanvasKeepsItsEdgesClearOfTheCutout) {
    Screen::SetSafeAreaInsets({100, 0, 40, 20});
    Canvas& safe = MakeCanvas("Safe");
    safe.fitsSafeArea = true;
    Canvas& whole = MakeCanvas("Whole", -1);
    MakeImage(whole.transform(), "Fade", {0.f, 0.f}, {1280.f, 720.f});
    auto& corner =
        MakeRect(safe.transform(), "Corner", Vec2(0.f), Vec2(0.f), Vec2(0.f), Vec2(0.f), Vec2(50.f));
    corner.gameObject().AddComponent<Image>();
    EXPECT_EQ(HitName({120.f, 40.f}), "Corner");
    EXPECT_EQ(HitName({60.f, 40.f}), "Fade") << "the cutout's strip shows what lies under, not the corner";
    EXPECT_EQ(safe.PixelRect().size(), Vec2(1140.f, 700.f));
    EXPECT_EQ(whole.PixelRect().size(), Vec2(1280.f, 720.f));

    Screen::SetSafeAreaInsets({700, 0, 700, 0});
    EXPECT_EQ(HitName({20.f, 20.f}), "Corner");
    EXPECT_EQ(safe.PixelRect().size(), Vec2(1280.f, 720.f));
    Screen::SetSafeAreaInsets({-5, 0, 0, 0});
    EXPECT_EQ(Screen::safeAreaInsets(), Screen::Insets{});
}

}  // namespace
