/*
 * Lays out a showcase of animated UI: a sliding arsenal panel, queued popups, sprite switchers and
 * a fading badge, on one scaled canvas. Small helpers turn a place and a size into rects, pictures
 * and labels, and the larger pieces are put together from them. As the builder makes each animated
 * piece it hands a pointer to a UiShowcaseDirector on the canvas object. The order of building
 * matters, because siblings made later are drawn on top: the background goes in first and the
 * popups last.
 */
#include "scenes/devtools/UiShowcaseScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/devtools/ShowcasePopup.h"
#include "game/devtools/UiShowcaseDirector.h"
#include "game/ui/MenuPanelSlideTransition.h"
#include "game/ui/PopupQueueService.h"
#include "game/ui/SpriteSwitcher.h"
#include "game/ui/UiCanvasGroupFadeTarget.h"
#include "game/ui/UiFadeTarget.h"
#include "game/ui/UiSlideElement.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec4;

// Dark ink is for text on the bright amber and green plates; the muted grey marks secondary text
// and locked or empty items.
constexpr Vec4 kBackground{0.043f, 0.071f, 0.106f, 1.f};
constexpr Vec4 kAmber{1.f, 0.71f, 0.28f, 1.f};
constexpr Vec4 kCyan{0.37f, 0.83f, 0.95f, 1.f};
constexpr Vec4 kGreen{0.24f, 0.86f, 0.52f, 1.f};
constexpr Vec4 kText{0.90f, 0.93f, 0.96f, 1.f};
constexpr Vec4 kMuted{0.56f, 0.64f, 0.71f, 1.f};
constexpr Vec4 kInk{0.08f, 0.10f, 0.13f, 1.f};
constexpr Vec4 kRow{0.22f, 0.30f, 0.40f, 1.f};

std::shared_ptr<engine::Sprite> SpriteNamed(const std::string& name) {
    return engine::Sprite::LoadGenerated(name);
}

// Places a fixed-size rect. Both anchors are the same point, so the size delta is the real size
// and does not change with the parent. The position runs from that anchor to the pivot with y
// pointing up: anchor and pivot (1, 0.5) with x = -16 put the right edge 16 inside the parent's
// right edge.
engine::RectTransform& Rect(engine::Transform& parent, const std::string& name, Vec2 anchor, Vec2 pivot,
                            Vec2 position, Vec2 size) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent);
    auto& rt = engine::RectTransform::Ensure(go);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

// Covers the whole parent and follows its size, unlike Rect.
engine::RectTransform& Fill(engine::Transform& parent, const std::string& name) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent);
    auto& rt = engine::RectTransform::Ensure(go);
    rt.Stretch();
    return rt;
}

// An image of a generated sprite (sliced when the sprite has borders), or a plain colour without one.
engine::Image& Picture(engine::RectTransform& rt, const std::string& sprite, Vec4 color,
                       bool raycast = false) {
    auto& image = rt.gameObject().AddComponent<engine::Image>();
    if (!sprite.empty()) image.sprite = SpriteNamed(sprite);
    // The sprite is tested first because it is null when no name was given, and reading its border
    // would then crash. Slicing keeps the corners unstretched on large plates.
    if (image.sprite && image.sprite->border != Vec4(0.f)) image.type = engine::Image::Type::Sliced;
    image.color = color;
    // Off by default, so decoration does not take clicks from what lies beneath; the buttons and
    // the popup backs ask for it.
    image.raycastTarget = raycast;
    return image;
}

engine::Text& Label(engine::RectTransform& rt, const std::string& text, float size, Vec4 color,
                    engine::HorizontalAlignment h = engine::HorizontalAlignment::Left, bool bold = false) {
    auto& label = rt.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.horizontalAlignment = h;
    label.verticalAlignment = engine::VerticalAlignment::Middle;
    label.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    // Text lets the pointer through, so a click on a button's caption lands on the button's own
    // picture.
    label.raycastTarget = false;
    return label;
}

// The delay is what staggers a panel: callers pass growing values so the pieces arrive one after
// another. The element is returned for callers that want more than a slide.
game::UiSlideElement& SlideIn(engine::RectTransform& rt, float delay,
                              game::SlideDirection direction = game::SlideDirection::Left) {
    auto& element = rt.gameObject().AddComponent<game::UiSlideElement>();
    element.direction = direction;
    element.startDelaySeconds = delay;
    return element;
}

// Must run before the other pieces are made, or its full-screen backdrop would be drawn over them.
void Background(engine::Transform& canvas) {
    Picture(Fill(canvas, "Backdrop"), "", kBackground);
    // A faint radar behind the popups.
    const Vec4 faint{0.37f, 0.83f, 0.95f, 0.07f};
    // The radar parts are centred 300 right of the middle, the same x as the popups, so moving one
    // means moving the other.
    Picture(Rect(canvas, "RadarOuter", Vec2(0.5f), Vec2(0.5f), Vec2(300.f, 0.f), Vec2(640.f)), "ring", faint);
    Picture(Rect(canvas, "RadarInner", Vec2(0.5f), Vec2(0.5f), Vec2(300.f, 0.f), Vec2(380.f)), "ring", faint);
    Picture(Rect(canvas, "RadarCross", Vec2(0.5f), Vec2(0.5f), Vec2(300.f, 0.f), Vec2(200.f)), "crosshair",
            Vec4(0.37f, 0.83f, 0.95f, 0.12f));

    // As wide as the canvas's reference resolution; the amber rule lies along its lower edge.
    auto& bar = Rect(canvas, "TopBar", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f), Vec2(1280.f, 56.f));
    Picture(bar, "", Vec4(0.06f, 0.10f, 0.15f, 1.f));
    Picture(Rect(bar.transform(), "Rule", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f), Vec2(1280.f, 2.f)), "",
            Vec4(kAmber.x, kAmber.y, kAmber.z, 0.6f));
    Label(
        Rect(bar.transform(), "Title", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(36.f, 0.f), Vec2(600.f, 40.f)),
        "KORVANTH  ·  DevUiShowcase", 24.f, kAmber, engine::HorizontalAlignment::Left, true);
}

// The star count does two jobs: 0 to 3 says how many of the three stars are filled, and a negative
// value swaps the stars for a lock. The icon is a sprite name.
struct WeaponRow {
    const char* name;
    const char* detail;
    const char* icon;
    int stars;  // -1: locked
};

// Builds the panel from the back forward and returns its root transform, from which the caller
// fetches the transition added at the end. Delays grow from 0 for the back plate through 0.06 for
// the header and 0.12, 0.18 and 0.24 for the rows to 0.3 for the button.
engine::Transform& ArsenalPanel(engine::Transform& canvas) {
    auto& root =
        Rect(canvas, "ArsenalPanel", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(36.f, -24.f), Vec2(540.f, 580.f));
    root.gameObject().AddComponent<engine::CanvasGroup>();
    engine::Transform& panel = root.transform();

    auto& back = Fill(panel, "Back");
    Picture(back, "panel", Vec4(1.f));
    SlideIn(back, 0.f);

    auto& header =
        Rect(panel, "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -22.f), Vec2(492.f, 68.f));
    Picture(header, "button_rounded", kAmber);
    // The leading spaces serve as a left margin, as the label fills the whole header.
    Label(Fill(header.transform(), "Title"), "  АРСЕНАЛ", 34.f, kInk, engine::HorizontalAlignment::Left,
          true);
    Label(Rect(header.transform(), "Latin", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(-26.f, 0.f),
               Vec2(160.f, 40.f)),
          "ARSENAL", 18.f, Vec4(0.25f, 0.18f, 0.06f, 1.f), engine::HorizontalAlignment::Right, true);
    SlideIn(header, 0.06f);

    const WeaponRow rows[] = {
        {"Кулемет «Ґудзик»", "Machine gun · 12.7 mm", "machinegun", 3},
        {"Ракети «Грім»", "Rockets · splash 6 m", "rocket", 2},
        {"Керовані ракети", "Guided rockets · laser", "rocket", -1},
    };
    // Rows hang from the panel's top. The header ends at -22 - 68 = -90, so the first row starts
    // 20 below it. Each row is 104 high and the step is 114, which leaves gaps of 10: the tops are
    // at -110, -224 and -338, and the last row ends at -442, clear of the button, whose top is at
    // -492.
    float y = -110.f;
    float delay = 0.12f;
    for (const WeaponRow& row : rows) {
        auto& r = Rect(panel, row.name, Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, y), Vec2(492.f, 104.f));
        Picture(r, "button_rounded", kRow);
        const bool locked = row.stars < 0;
        auto& iconBox =
            Rect(r.transform(), "Icon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(18.f, 2.f), Vec2(120.f, 48.f));
        Picture(iconBox, row.icon, locked ? kMuted : kCyan);
        // Wrapping is off because the box has the height of a single line.
        Label(Rect(r.transform(), "Name", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(150.f, 16.f),
                   Vec2(250.f, 36.f)),
              row.name, 22.f, locked ? kMuted : kText, engine::HorizontalAlignment::Left, true)
            .wordWrapping = false;
        Label(Rect(r.transform(), "Detail", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(150.f, -18.f),
                   Vec2(250.f, 28.f)),
              row.detail, 17.f, kMuted);
        if (locked) {
            // The lock's right edge is at -58, just where the 40-wide box of the number begins, so
            // the two read as one sign.
            Picture(
                Rect(r.transform(), "Lock", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(-58.f, 2.f), Vec2(34.f)),
                "lock", kAmber);
            Label(Rect(r.transform(), "Need", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(-18.f, 2.f),
                       Vec2(40.f, 34.f)),
                  "18", 22.f, kAmber, engine::HorizontalAlignment::Left, true);
        } else {
            for (int s = 0; s < 3; ++s) {
                const bool filled = s < row.stars;
                // The stars are placed from the right edge: for s = 0, 1, 2 the offsets are -70,
                // -43 and -16, so they run left to right, 27 apart and 25 wide. With two stars
                // earned, the rightmost stays empty.
                Picture(Rect(r.transform(), "Star", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f),
                             Vec2(-16.f - 27.f * static_cast<float>(2 - s), 2.f), Vec2(25.f)),
                        filled ? "star_filled" : "star_empty", filled ? kAmber : kMuted);
            }
        }
        SlideIn(r, delay);
        y -= 114.f;
        delay += 0.06f;
    }

    auto& equip = Rect(panel, "Equip", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(300.f, 64.f));
    // The picture must accept raycasts, since the caption over it does not and the button would
    // otherwise have nothing to be clicked on.
    Picture(equip, "button_rounded", kGreen, true);
    equip.gameObject().AddComponent<engine::Button>();
    Label(Fill(equip.transform(), "Text"), "ЕКІПІРУВАТИ · EQUIP", 22.f, kInk,
          engine::HorizontalAlignment::Center, true);
    auto& footer = SlideIn(equip, 0.3f, game::SlideDirection::Down);
    // Unlike the rows, the button stays in place: it grows from 0.6 of its size and fades in.
    footer.slide = false;
    footer.scale = true;
    footer.hiddenScale = 0.6f;
    footer.fade = true;
    // A group's alpha covers the button's plate and its caption together.
    equip.gameObject().AddComponent<engine::CanvasGroup>();

    auto& transition = root.gameObject().AddComponent<game::MenuPanelSlideTransition>();
    transition.duration = 0.35f;
    return panel;
}

// Holds plain pointers, which the callers fill with string literals. The counter is used twice, as
// the text in the corner and as part of the object's name, which tells the popups apart.
struct PopupText {
    const char* title;
    const char* latin;
    const char* body;
    const char* icon;
    const char* counter;
};

// Builds one popup, hidden in two ways: its group is transparent and its object inactive. All
// popups share one place on the canvas, so they rely on being shown in turn.
game::ShowcasePopup& Popup(engine::Transform& canvas, const PopupText& t, float holdSeconds) {
    auto& root = Rect(canvas, std::string("Popup ") + t.counter, Vec2(0.5f), Vec2(0.5f), Vec2(300.f, 4.f),
                      Vec2(470.f, 300.f));
    auto& group = root.gameObject().AddComponent<engine::CanvasGroup>();
    group.alpha = 0.f;
    engine::Transform& p = root.transform();

    // Takes raycasts so that a click on the popup's plate does not fall through to what is behind
    // it.
    Picture(Fill(p, "Back"), "panel", Vec4(1.f), true);
    Label(Rect(p, "Title", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(32.f, -22.f), Vec2(330.f, 44.f)), t.title,
          30.f, kAmber, engine::HorizontalAlignment::Left, true);
    Label(Rect(p, "Latin", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(32.f, -62.f), Vec2(330.f, 26.f)), t.latin,
          17.f, kMuted);
    Label(Rect(p, "Counter", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Vec2(-28.f, -26.f), Vec2(90.f, 36.f)), t.counter,
          20.f, kCyan, engine::HorizontalAlignment::Right, true);
    auto& iconBack =
        Rect(p, "IconBack", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(32.f, -4.f), Vec2(96.f, 96.f));
    Picture(iconBack, "circle", Vec4(0.37f, 0.83f, 0.95f, 0.16f));
    Picture(Rect(iconBack.transform(), "Icon", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(84.f, 34.f)), t.icon,
            kCyan);
    auto& body = Rect(p, "Body", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(146.f, -4.f), Vec2(290.f, 90.f));
    Label(body, t.body, 21.f, kText).wordWrapping = true;

    auto& ok = Rect(p, "Ok", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(200.f, 56.f));
    Picture(ok, "button_rounded", kGreen, true);
    auto& button = ok.gameObject().AddComponent<engine::Button>();
    Label(Fill(ok.transform(), "Text"), "ГАРАЗД · OK", 21.f, kInk, engine::HorizontalAlignment::Center, true);

    // The pieces are chained: the popup holds the fade target, and the fade target holds the
    // canvas group whose alpha covers the whole popup.
    auto& fade = root.gameObject().AddComponent<game::UiCanvasGroupFadeTarget>();
    fade.canvasGroup = &group;
    auto& popup = root.gameObject().AddComponent<game::ShowcasePopup>();
    popup.fade = &fade;
    popup.closeButton = &button;
    // The fade times are the same for both popups and the hold is the caller's. Together they make
    // 0.2 + 0.35 + 0.15 = 0.7 s for the first and 2.85 s for the second.
    popup.fadeInSeconds = 0.2f;
    popup.holdSeconds = holdSeconds;
    popup.fadeOutSeconds = 0.15f;
    // Done last, once the fields are set, so the popup is complete by the time it is activated.
    root.gameObject().SetActive(false);
    return popup;
}

}  // namespace

void BuildUiShowcase(engine::Scene&) {
    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.clearFlags = engine::render::CameraClearFlags::SolidColor;
    camera.backgroundColor = kBackground;

    // A queue service that already exists is kept, so building the scene again does not add a
    // second one.
    if (!game::PopupQueueService::Instance())
        engine::GameObject::Create("PopupQueue").AddComponent<game::PopupQueueService>();

    engine::GameObject& canvasObject = engine::GameObject::Create("Canvas");
    engine::RectTransform::Ensure(canvasObject);
    canvasObject.AddComponent<engine::Canvas>();
    auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = Vec2(1280.f, 720.f);
    // Expand never makes the canvas smaller than the reference in either direction, so a layout
    // made for 1280 by 720 is not cut off. A 1920 by 1200 screen, for example, is scaled by 1.5
    // and gives a canvas of 1280 by 800.
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    engine::Transform& canvas = canvasObject.transform();

    Background(canvas);
    engine::Transform& panel = ArsenalPanel(canvas);

    auto& director = canvasObject.AddComponent<game::UiShowcaseDirector>();
    // ArsenalPanel returns the transform of the object that carries the transition, so the lookup
    // needs no search through children.
    director.panel = panel.gameObject().GetComponent<game::MenuPanelSlideTransition>();

    // Status line: which popup of the queue is up.
    auto& status =
        Rect(canvas, "QueueStatus", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Vec2(-36.f, -8.f), Vec2(560.f, 40.f));
    // Starts empty; the director gets the label so that the text can change as the queue moves on.
    director.queueLabel = &Label(status, "", 19.f, kText, engine::HorizontalAlignment::Right);

    // Sprite switchers: three stars that fill one after another.
    auto& switchRow =
        Rect(canvas, "Switches", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Vec2(-36.f, -76.f), Vec2(270.f, 40.f));
    Label(Rect(switchRow.transform(), "Caption", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f),
               Vec2(200.f, 30.f)),
          "SpriteSwitcher", 17.f, kMuted);
    // The offsets -80, -40 and 0 put the stars left to right, and they are added to the director's
    // list in that same order, so the list index matches the place on screen.
    for (int i = 0; i < 3; ++i) {
        auto& star = Rect(switchRow.transform(), "Star", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f),
                          Vec2(-40.f * static_cast<float>(2 - i), 0.f), Vec2(34.f));
        // Starts with the same sprite as the switcher's off state, so the star looks right before
        // its first switch.
        Picture(star, "star_empty", kAmber);
        star.gameObject().AddComponent<engine::CanvasGroup>();
        auto& sw = star.gameObject().AddComponent<game::SpriteSwitcher>();
        sw.spriteOn = SpriteNamed("star_filled");
        sw.spriteOff = SpriteNamed("star_empty");
        director.switches.emplace_back(&sw);
    }

    // The fading widget: a link status badge that fades and slides up in game time.
    auto& badge =
        Rect(canvas, "LinkBadge", Vec2(1.f, 0.f), Vec2(1.f, 0.f), Vec2(-36.f, 36.f), Vec2(330.f, 104.f));
    Picture(badge, "panel", Vec4(1.f));
    auto& dot = Rect(badge.transform(), "Dot", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(26.f, 0.f), Vec2(44.f));
    Picture(dot, "ring", kGreen);
    Picture(Rect(dot.transform(), "Core", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(20.f)), "circle", kGreen);
    Label(Rect(badge.transform(), "Title", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(88.f, 16.f),
               Vec2(230.f, 32.f)),
          "ЗВ'ЯЗОК · LINK", 23.f, kGreen, engine::HorizontalAlignment::Left, true);
    Label(Rect(badge.transform(), "Detail", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(88.f, -16.f),
               Vec2(230.f, 28.f)),
          "Дрон на зв'язку, 48 мс", 17.f, kMuted);
    auto& badgeGroup = badge.gameObject().AddComponent<engine::CanvasGroup>();
    // The badge starts out transparent. Its group goes to the director along with the fade target,
    // so both must belong to this same object.
    badgeGroup.alpha = 0.f;
    auto& fade = badge.gameObject().AddComponent<game::UiFadeTarget>();
    fade._usePositionOffset = true;
    // The offset of the hidden state from the resting place. The badge rests 36 above the canvas's
    // lower edge, so hidden it sits at 36 - 40 = -4 and rises as it appears.
    fade._hiddenPositionOffset = Vec2(0.f, -40.f);
    director.fadeWidget = &fade;
    director.fadeWidgetGroup = &badgeGroup;
    // A child of the canvas and not of the badge, so it stays readable while the badge fades. At
    // 146 it sits 6 above the badge's top edge, which is at 36 + 104 = 140.
    auto& fadeCaption =
        Rect(canvas, "FadeCaption", Vec2(1.f, 0.f), Vec2(1.f, 0.f), Vec2(-36.f, 146.f), Vec2(330.f, 28.f));
    director.fadeLabel = &Label(fadeCaption, "", 17.f, kMuted, engine::HorizontalAlignment::Right);

    // Two popups through the queue: the second shows once the first has hidden.
    director.popups.emplace_back(&Popup(
        canvas,
        {"НОВА ЗБРОЯ", "New weapon unlocked", "Ракети «Грім» тепер у вашому арсеналі.", "rocket", "1 / 2"},
        0.35f));
    // The list order matches the counters, 1 / 2 before 2 / 2. This one is held longer, 2.5 s
    // against 0.35 s.
    director.popups.emplace_back(&Popup(
        canvas,
        {"НОВИЙ ПОЗИВНИЙ", "New call sign", "Командир «Ґудзик» приєднався до екіпажу.", "crosshair", "2 / 2"},
        2.5f));
}

}  // namespace scenes
