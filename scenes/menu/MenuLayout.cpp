/*
 * Supplies the menu's building blocks, layered on the general ui helpers. At places a fixed-size
 * rect, and buttons, windows, tabs and badges are built from it; ActionButton in turn underlies
 * the popup and info panel buttons. CardsTabFrame combines a tab area, two side windows, a header
 * and a grid. The functions keep no state between calls: they add objects under the parent they
 * are given and return references into the scene. SlideBetweenTabs is the exception that works on
 * a finished panel, so it is called after the contents exist.
 */
#include "scenes/menu/MenuLayout.h"

#include "engine/ui/Canvas.h"
#include "game/menus/UiGridLayout.h"
#include "game/menus/UnlockNotifications.h"
#include "game/ui/MenuPanelSlideTransition.h"
#include "game/ui/SpriteSwitcher.h"
#include "game/ui/UiSlideElement.h"

namespace scenes::menu {

// Both anchors are the same point, so the rect does not stretch with its parent. The size is
// absolute and pos runs from the anchor to the pivot.
engine::RectTransform& At(engine::Transform& parent, const std::string& name, Vec2 anchor, Vec2 pivot,
                          Vec2 pos, Vec2 size) {
    return ui::Rect(parent, name, anchor, anchor, pivot, pos, size);
}

// Stretches over the button and gives up the margin on both sides: a margin of 8 on a tab 164 wide
// leaves 148 for the text.
engine::RectTransform& LabelArea(engine::Transform& button, float margin) {
    return ui::Rect(button, "Label", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-2.f * margin, 0.f));
}

engine::Image& Icon(engine::RectTransform& rect, const std::string& sprite, const Vec4& color) {
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.sprite = ui::Sprite(sprite);
    image.preserveAspect = true;
    image.color = color;
    // An icon is decoration, so taps go past it to the control behind. A caller that wants a
    // tappable icon has to turn this on again.
    image.raycastTarget = false;
    return image;
}

engine::Text& Text(engine::RectTransform& rect, const std::string& text, float size, const Vec4& color,
                   bool bold, HorizontalAlignment align) {
    engine::Text& label = ui::Label(rect, text, size, color, bold);
    label.horizontalAlignment = align;
    return label;
}

engine::Button& ActionButton(engine::Transform& parent, const std::string& name, const std::string& label,
                             Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size, const Vec4& color) {
    auto& rt = At(parent, name, anchor, pivot, pos, size);
    ui::Touchable(ui::Image(rt, color, "button_rounded"));
    auto& button = rt.gameObject().AddComponent<engine::Button>();
    Text(LabelArea(rt.transform()), label, 22.f, ui::kNight, true, HorizontalAlignment::Center).wordWrapping =
        false;  // one line, smaller if need be
    return button;
}

engine::GameObject& Outline(engine::Transform& parent, float grow) {
    // The size is added to the parent's, half on each side: a grow of 10 makes the mark stand out
    // by 5 all round, and a negative value would pull it inwards.
    auto& mark = ui::Rect(parent, "Selected", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(grow));
    ui::Image(mark, kWhite, "card_outline");
    mark.gameObject().SetActive(false);
    return mark.gameObject();
}

engine::GameObject& Badge(engine::Transform& tab) {
    // The dot's centre lies 12 left of and 10 below the tab's top right corner, so with a radius
    // of 11 it rises one unit above the tab.
    auto& dot = At(tab, "Badge", Vec2(1.f, 1.f), Vec2(0.5f), Vec2(-12.f, -10.f), Vec2(22.f));
    Icon(dot, "circle", kRed);
    auto& pulse = ui::Fill(dot.transform(), "Pulse");
    auto& indicator = dot.gameObject().AddComponent<game::NotifyIndicator>();
    indicator.pulseImage = &Icon(pulse, "circle", kRed);
    // Hiding the dot hides the pulse too, as the pulse is its child.
    dot.gameObject().SetActive(false);
    return dot.gameObject();
}

// The area is 112 lower than the canvas and its centre is shifted down by 36. That leaves 92
// above, which is the 76 of the top bar plus 16, and 20 below and at each side.
engine::RectTransform& TabPanel(engine::Transform& canvas, const std::string& name) {
    return ui::Rect(canvas, name, Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f, -36.f), Vec2(-40.f, -112.f));
}

engine::RectTransform& SidePanel(engine::Transform& tab, const std::string& name, Side side, Vec2 size) {
    // One value serves as anchor and pivot, so the window's outer side lies exactly on the tab's
    // edge.
    const Vec2 edge = side == Side::Left ? Vec2(0.f, 0.5f) : Vec2(1.f, 0.5f);
    auto& window = At(tab, name, edge, edge, Vec2(0.f), size);
    ui::Image(window, kWhite, "panel");
    OpaqueShade(window);
    return window;
}

engine::Text& PanelHeader(engine::RectTransform& window, const std::string& text, float width) {
    return Text(At(window.transform(), "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -14.f),
                   Vec2(width, 44.f)),
                text, 28.f, kAmber, true);
}

// Covers the window except for a 7-unit border, where the frame image stays visible. It has to be
// added before the window's contents, or it would lie over them.
void OpaqueShade(engine::RectTransform& window) {
    ui::Image(ui::Rect(window.transform(), "Shade", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-14.f)),
              Vec4(0.08f, 0.11f, 0.14f, 1.f), "button_rounded");
}

engine::RectTransform& PopupFrame(engine::GameObject& root, Vec2 size, engine::RectTransform* framed) {
    auto& rect = engine::RectTransform::Ensure(root);
    rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rect.SetPivot(Vec2(0.5f));
    rect.SetSizeDelta(size);
    // Without a separate child the panel image goes on the root itself. The root's size and
    // anchors are set in both cases.
    ui::Image(framed ? *framed : rect, kWhite, "panel").raycastTarget = true;  // the popup takes the taps
    OpaqueShade(rect);
    auto& canvas = root.AddComponent<engine::Canvas>();
    // The popup's canvas sorts by its own order instead of its place in the parent, which puts it
    // on the popup layer wherever it is attached.
    canvas.overrideSorting = true;
    canvas.sortingOrder = kPopupSortingOrder;
    return rect;
}

// The side is -1 for left or 1 for right. The centres lie at -150 and 150, so buttons 260 wide
// leave 40 between them.
engine::Button& PopupButton(engine::Transform& popup, const std::string& name, const std::string& label,
                            float side, const Vec4& color) {
    return ActionButton(popup, name, label, Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(150.f * side, 28.f),
                        Vec2(260.f, 60.f), color);
}

CardsTab CardsTabFrame(engine::Transform& canvas, const char* name, const char* header) {
    auto& panel = TabPanel(canvas, name);
    // Starts hidden, so a tab stays out of sight until it is opened.
    panel.gameObject().SetActive(false);
    auto& listPanel = SidePanel(panel.transform(), "Cards", Side::Left, Vec2(660.f, 580.f));
    PanelHeader(listPanel, header, 600.f);
    // Inside the 660 by 580 window this leaves 612 by 490, starting below the header. Three cells
    // of 196 with two gaps of 12 are exactly 612 wide, so a change to the columns, cells or window
    // has to keep that sum.
    auto& grid = ui::Rect(listPanel.transform(), "Grid", Vec2(0.f), Vec2(1.f), Vec2(0.f, 1.f),
                          Vec2(24.f, -70.f), Vec2(-48.f, -90.f));
    auto& layout = grid.gameObject().AddComponent<game::UiGridLayout>();
    layout.columns = 3;
    layout.cellSize = Vec2(196.f, 200.f);
    layout.spacing = Vec2(12.f, 14.f);
    // The two windows need 660 + 540 = 1200 units side by side. On a narrower tab they would
    // overlap.
    auto& info = SidePanel(panel.transform(), "Info", Side::Right, Vec2(540.f, 580.f));
    return {panel, grid.transform(), info};
}

engine::Button& InfoPanelButton(engine::Transform& info, const std::string& name, const std::string& label,
                                float width, float height, float bottom, const Vec4& color) {
    return ActionButton(info, name, label, Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, bottom),
                        Vec2(width, height), color);
}

// Only direct children present at the time of the call get a slide; their own children move with
// them.
void SlideBetweenTabs(engine::GameObject& panel) {
    panel.AddComponent<engine::CanvasGroup>();
    panel.AddComponent<game::MenuPanelSlideTransition>();
    for (engine::Transform* child : panel.transform().children()) {
        auto* rect = dynamic_cast<engine::RectTransform*>(child);
        if (!rect) continue;
        const float x = rect->anchorMin().x + rect->anchorMax().x;  // 0 left, 1 centred or filled, 2 right
        auto& element = child->gameObject().AddComponent<game::UiSlideElement>();
        // The anchors decide the direction: a left window sums to 0 and comes from the left, a
        // right one sums to 2 and comes from the right. Centred and stretched children both sum to
        // 1 and take Down.
        element.direction = x < 0.5f   ? game::SlideDirection::Left
                            : x > 1.5f ? game::SlideDirection::Right
                                       : game::SlideDirection::Down;
        element.distance = 120.f;
        element.fade = true;
        // A group per child lets it fade on its own, apart from the group on the whole panel.
        element.canvasGroup = &child->gameObject().AddComponent<engine::CanvasGroup>();
    }
}

// Besides the returned button, the caller gets the sprite switcher through switcherOut, which is
// overwritten whatever it held before.
engine::Button& Tab(engine::Transform& bar, const std::string& name, const std::string& label, float x,
                    game::SpriteSwitcher*& switcherOut, float fontSize) {
    auto& rt = At(bar, name, Vec2(0.5f), Vec2(0.5f), Vec2(x, 0.f), Vec2(164.f, 52.f));
    auto& image = ui::Image(rt, kWhite, "tab_off");
    ui::Touchable(image);
    auto& button = rt.gameObject().AddComponent<engine::Button>();
    auto& switcher = rt.gameObject().AddComponent<game::SpriteSwitcher>();
    // The switcher works on the same image that takes the button's taps, so changing the look of a
    // tab leaves its touch area alone.
    switcher.targetImage = &image;
    switcher.spriteOn = ui::Sprite("tab_on");
    switcher.spriteOff = ui::Sprite("tab_off");
    switcherOut = &switcher;
    Text(LabelArea(rt.transform(), 8.f), label, fontSize, ui::kInk, true, HorizontalAlignment::Center)
        .wordWrapping = false;
    return button;
}

}  // namespace scenes::menu
