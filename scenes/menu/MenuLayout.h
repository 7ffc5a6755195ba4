#pragma once
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuBackKey.h"
#include "scenes/UiBuilder.h"

namespace game {
class SpriteSwitcher;
}

// The layout pieces every main-menu tab is built from: a rule about a panel, a card, a popup or a tab lives
// here once.
namespace scenes::menu {

using engine::HorizontalAlignment;
using engine::Vec2;
using engine::Vec4;

inline constexpr Vec4 kAmber{0.97f, 0.70f, 0.29f, 1.f};
inline constexpr Vec4 kGreen{0.30f, 0.82f, 0.52f, 1.f};
inline constexpr Vec4 kRed{0.90f, 0.36f, 0.30f, 1.f};
inline constexpr Vec4 kSteel{0.55f, 0.66f, 0.76f, 1.f};
inline constexpr Vec4 kWhite{1.f};
// Behind a text laid straight over the 3D backdrop: dark enough for 4.5:1 over sand or sky.
inline constexpr Vec4 kTextBacking{0.04f, 0.05f, 0.06f, 0.85f};

// ---- elements ----

engine::RectTransform& At(engine::Transform& parent, const std::string& name, Vec2 anchor, Vec2 pivot,
                          Vec2 pos, Vec2 size);
// A sprite drawn whole: icons, badges, rating bars.
engine::Image& Icon(engine::RectTransform& rect, const std::string& sprite, const Vec4& color);
engine::Text& Text(engine::RectTransform& rect, const std::string& text, float size, const Vec4& color,
                   bool bold = false, HorizontalAlignment align = HorizontalAlignment::Left);
// A button's label area: the button less a margin at each side, so a long label never meets the rounded edge.
inline constexpr float kLabelMargin = 14.f;
engine::RectTransform& LabelArea(engine::Transform& button, float margin = kLabelMargin);
engine::Button& ActionButton(engine::Transform& parent, const std::string& name, const std::string& label,
                             Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size, const Vec4& color);
// The selection outline over a cell, hidden until chosen.
engine::GameObject& Outline(engine::Transform& parent, float grow);
// The red dot on a tab that has something new.
engine::GameObject& Badge(engine::Transform& tab);

// ---- panels ----

// A tab's area: the canvas under the top bar.
engine::RectTransform& TabPanel(engine::Transform& canvas, const std::string& name);
// An opaque shade inside a framed window, its first child: the panel sprite lets the 3D backdrop show
// through, which muddles the text over it.
void OpaqueShade(engine::RectTransform& window);
// A framed window against the tab's left (Side::Left) or right edge, vertically centred.
enum class Side { Left, Right };
engine::RectTransform& SidePanel(engine::Transform& tab, const std::string& name, Side side, Vec2 size);
// The amber heading along a window's top.
engine::Text& PanelHeader(engine::RectTransform& window, const std::string& text, float width);

// ---- popups ----

// A popup can open while a tutorial stage dims the menu and blocks its touches (a locked mission, an unlock
// notice): it draws and takes touches in its own order, over the tutorial's overlay (900) and under its hint
// box (950).
inline constexpr int kPopupSortingOrder = 920;
// A centred popup's frame on root: the panel that takes the taps over it (on framed, root itself unless the
// popup puts a dim layer first), an opaque shade inside it (the panel sprite lets the menu show through,
// which muddles the text) and its own canvas over the tutorial.
engine::RectTransform& PopupFrame(engine::GameObject& root, Vec2 size,
                                  engine::RectTransform* framed = nullptr);
// One of the two buttons along a popup's bottom edge: -1 the left, +1 the right.
engine::Button& PopupButton(engine::Transform& popup, const std::string& name, const std::string& label,
                            float side, const Vec4& color);

// The popup that says how many stars something needs.
template <typename Popup>
engine::ObjectTemplate LockedPopupTemplate(const std::string& name, const std::string& closeLabel) {
    return engine::ObjectTemplate(name, [closeLabel](engine::GameObject& root) {
        auto& rect = PopupFrame(root, Vec2(600.f, 300.f));
        rect.SetAnchoredPosition(Vec2(0.f, 10.f));
        auto& popup = root.AddComponent<Popup>();
        popup.visibilityCanvasGroup = &root.AddComponent<engine::CanvasGroup>();
        Icon(At(root.transform(), "Lock", Vec2(0.5f, 1.f), Vec2(0.5f), Vec2(0.f, 0.f), Vec2(64.f)), "lock",
             kAmber);
        popup.titleText = &Text(At(root.transform(), "Title", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                                   Vec2(0.f, -40.f), Vec2(540.f, 50.f)),
                                "", 30.f, ui::kInk, true, HorizontalAlignment::Center);
        popup.descriptionText = &Text(
            At(root.transform(), "Description", Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 8.f), Vec2(540.f, 100.f)),
            "", 24.f, kSteel, false, HorizontalAlignment::Center);
        popup.closeButton = &ActionButton(root.transform(), "Close", closeLabel, Vec2(0.5f, 0.f),
                                          Vec2(0.5f, 0.f), Vec2(0.f, 26.f), Vec2(240.f, 60.f), kAmber);
        root.AddComponent<game::BackKeyTarget>().button = popup.closeButton;
    });
}

// The popup that tells a weapon or a buff has opened, with a button to go and see it; its title and
// description formats ({0}: the item's name) in the interface's language.
template <typename Popup>
engine::ObjectTemplate UnlockedPopupTemplate(const std::string& name, const std::string& openLabel,
                                             const std::string& titleFormat,
                                             const std::string& descriptionFormat) {
    return engine::ObjectTemplate(name, [=](engine::GameObject& root) {
        PopupFrame(root, Vec2(640.f, 330.f));
        auto& popup = root.AddComponent<Popup>();
        popup.titleFormat = titleFormat;
        popup.descriptionFormat = descriptionFormat;
        popup.visibilityCanvasGroup = &root.AddComponent<engine::CanvasGroup>();
        popup.iconImage = &Icon(At(root.transform(), "Icon", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                   Vec2(30.f, -30.f), Vec2(150.f, 110.f)),
                                "circle", kAmber);
        popup.titleText = &Text(At(root.transform(), "Title", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                   Vec2(200.f, -36.f), Vec2(410.f, 44.f)),
                                "", 28.f, kAmber, true);
        popup.descriptionText = &Text(At(root.transform(), "Description", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                         Vec2(200.f, -90.f), Vec2(410.f, 90.f)),
                                      "", 22.f, ui::kInk);
        popup.descriptionText->verticalAlignment = engine::VerticalAlignment::Top;
        popup.closeButton = &PopupButton(root.transform(), "Close", "ЗАКРИТИ", -1.f, kSteel);
        popup.openButton = &PopupButton(root.transform(), "Open", openLabel, 1.f, kGreen);
        root.AddComponent<game::BackKeyTarget>().button = popup.closeButton;
    });
}

// ---- cards ----

// The frame the buff and support cards share: the selection outline, the icon, the name, the star price and
// the locked fade with its padlock.
template <typename Card>
Card& CardFrame(engine::Transform& parent, const std::string& name, const char* icon, Vec4 iconTint,
                float iconTop) {
    auto& rect = engine::RectTransform::Ensure(engine::GameObject::Create(name, &parent));
    ui::Touchable(ui::Image(rect, kWhite, "card_frame"));
    rect.gameObject().AddComponent<engine::Button>();
    auto& card = rect.gameObject().template AddComponent<Card>();
    auto& highlight = ui::Fill(rect.transform(), "Selected");
    ui::Image(highlight, kWhite, "card_outline");
    card.selectedHighlight = &highlight.gameObject();
    card.iconImage =
        &Icon(At(rect.transform(), "Icon", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, iconTop), Vec2(84.f)),
              icon, iconTint);
    card.titleText = &Text(
        At(rect.transform(), "Name", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(184.f, 30.f)),
        "", 15.f, ui::kInk, true, HorizontalAlignment::Center);
    card.titleText->wordWrapping = false;
    Icon(At(rect.transform(), "Star", Vec2(0.5f, 0.f), Vec2(1.f, 0.f), Vec2(-2.f, 10.f), Vec2(24.f)),
         "star_filled", kAmber);
    card.starsText = &Text(
        At(rect.transform(), "Stars", Vec2(0.5f, 0.f), Vec2(0.f, 0.f), Vec2(4.f, 8.f), Vec2(60.f, 28.f)), "",
        19.f, kAmber, true);
    auto& fade = ui::Fill(rect.transform(), "Locked");
    ui::Image(fade, Vec4(0.f, 0.f, 0.f, 0.55f), "card_frame");
    Icon(At(fade.transform(), "Lock", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -30.f), Vec2(44.f)), "lock",
         kSteel);
    card.blockedFade = &fade.gameObject();
    return card;
}

// A card menu's tab: a grid of cards under a header on the left, the chosen card's info panel on the right;
// the caller fills the info panel.
struct CardsTab {
    engine::RectTransform& panel;
    engine::Transform& grid;
    engine::RectTransform& info;
};
CardsTab CardsTabFrame(engine::Transform& canvas, const char* name, const char* header);

// The top of a card's info panel: icon, title, a caption under it and the description.
template <typename InfoPanel>
void CardInfoHeading(InfoPanel& infoPanel, engine::Transform& info, const char* icon, const char* title,
                     const char* captionName, const char* caption, float captionWidth,
                     float descriptionHeight) {
    infoPanel.iconImage =
        &Icon(At(info, "Icon", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(24.f, -20.f), Vec2(110.f)), icon, kAmber);
    infoPanel.titleText =
        &Text(At(info, "Title", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(150.f, -30.f), Vec2(366.f, 40.f)), title,
              26.f, ui::kInk, true);
    Text(At(info, captionName, Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(150.f, -80.f), Vec2(captionWidth, 30.f)),
         caption, 19.f, kSteel);
    infoPanel.descriptionText = &Text(At(info, "Description", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                         Vec2(24.f, -150.f), Vec2(492.f, descriptionHeight)),
                                      "", 21.f, ui::kInk);
    infoPanel.descriptionText->verticalAlignment = engine::VerticalAlignment::Top;
}

// The big coloured button along an info panel's bottom (activate, equip, blocked...).
engine::Button& InfoPanelButton(engine::Transform& info, const std::string& name, const std::string& label,
                                float width, float height, float bottom, const Vec4& color);

// ---- tab bar ----

// A tab button of the top bar, its sprite switched on while its tab shows.
engine::Button& Tab(engine::Transform& bar, const std::string& name, const std::string& label, float x,
                    game::SpriteSwitcher*& switcherOut, float fontSize = 16.f);
// Between tabs the panel's windows slide a short way in from their own side and fade; the first show is
// instant.
void SlideBetweenTabs(engine::GameObject& panel);

}  // namespace scenes::menu
