/*
 * Builds the arsenal tab of the main menu and wires its widgets into the controller that runs it.
 * The tab has two views under one panel: a choice of weapon type, and a browse view with a card
 * list beside the selected weapon's details. This code decides layout, starting visibility and
 * which widget goes into which controller field; reacting to presses and filling in the texts is
 * left to the controller and card components. Weapons are read from the asset database once, while
 * the panel is built, and cards are described by a template instead of being made here.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "game/menus/Arsenal.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/menus/UiGridLayout.h"
#include "game/progress/LevelsConfig.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/menu/MenuLayout.h"
#include "scenes/menu/MenuTabs.h"

namespace scenes::menu {
namespace {

// Returns a recipe, not a card: the lambda builds the whole tree under the root it is given. It
// captures the catalog by value, so the shared pointer keeps the levels config alive for as long
// as the template exists. Texts start empty because the weapon is not known at this point.
engine::ObjectTemplate WeaponCardTemplate(std::shared_ptr<const game::LevelsConfig> catalog) {
    return engine::ObjectTemplate("WeaponCard", [catalog](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        ui::Touchable(ui::Image(rect, kWhite, "card_frame"));
        root.AddComponent<engine::Button>();
        auto& card = root.AddComponent<game::WeaponCardUI>();
        card.levelsConfig = catalog;
        auto& highlight = ui::Fill(root.transform(), "Selected");
        ui::Image(highlight, kWhite, "card_outline");
        card.selectedHighlight = &highlight.gameObject();
        card.weaponIconImage = &Icon(At(root.transform(), "Icon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f),
                                        Vec2(12.f, 0.f), Vec2(110.f, 60.f)),
                                     "weapon_machinegun", ui::kInk);
        card.fallbackIcon = ui::Sprite("crosshair");
        card.placeholderIcon = ui::Sprite("lock");
        // Stretched across the card: it starts 132 in, past the icon, and is 144 narrower than the
        // card. On a 380-wide card that gives 236, ending 12 short of the right edge.
        card.weaponNameText = &Text(ui::Rect(root.transform(), "Name", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                                             Vec2(0.f, 1.f), Vec2(132.f, -10.f), Vec2(-144.f, 32.f)),
                                    "", 21.f, ui::kInk, true);
        // Kept to one line, since the type text begins right where this 32-high box ends, at -42.
        card.weaponNameText->wordWrapping = false;
        card.projectileTypeText = &Text(ui::Rect(root.transform(), "Type", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                                                 Vec2(0.f, 1.f), Vec2(132.f, -42.f), Vec2(-144.f, 24.f)),
                                        "", 17.f, kAmber, true);
        // Makes one captioned number and returns its value text for the card to fill. The boxes
        // are 78 wide and set 80 apart, so the third runs from 292 to 370 and still fits the
        // 380-wide card. Capturing by reference is fine here because the helper is used only while
        // this card is being built.
        auto stat = [&](const char* name, float x, const char* caption) {
            auto& box = At(root.transform(), name, Vec2(0.f, 0.f), Vec2(0.f, 0.f), Vec2(132.f + x, 8.f),
                           Vec2(78.f, 44.f));
            // The whole box is registered, not just the number, so the caption is shown or hidden
            // along with it.
            card.statRoots.emplace_back(&box.gameObject());
            Text(At(box.transform(), "Caption", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(0.f), Vec2(78.f, 18.f)),
                 caption, 13.f, kSteel);
            return &Text(
                At(box.transform(), "Value", Vec2(0.f, 0.f), Vec2(0.f, 0.f), Vec2(0.f), Vec2(78.f, 24.f)), "",
                19.f, ui::kInk, true);
        };
        card.damageText = stat("Damage", 0.f, "Шкода");
        card.fireRateText = stat("FireRate", 80.f, "Темп");
        card.splashText = stat("Splash", 160.f, "Вибух");
        // Made after the icon, name and stats so that it darkens them; the lock text, equipped
        // badge and new marker follow it and stay bright.
        auto& lockShade = ui::Fill(root.transform(), "LockShade");
        ui::Image(lockShade, Vec4(0.f, 0.f, 0.f, 0.5f), "card_frame");
        card.blockedOverlayRoots = {&lockShade.gameObject()};
        // Over the shaded icon, clear of the name and the stats beside it.
        auto& lockText = At(root.transform(), "LockText", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(12.f, 0.f),
                            Vec2(110.f, 40.f));
        card.lockedTextParent = &lockText.gameObject();
        Icon(At(lockText.transform(), "Lock", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(34.f)),
             "lock", kAmber);
        card.lockedStarsRequirementText = &Text(At(lockText.transform(), "Stars", Vec2(0.f, 0.5f),
                                                   Vec2(0.f, 0.5f), Vec2(40.f, 0.f), Vec2(70.f, 36.f)),
                                                "", 24.f, kAmber, true);
        // Sits under the icon and ends at 124, just short of the stats that begin at 132.
        auto& equipped = At(root.transform(), "Equipped", Vec2(0.f, 0.f), Vec2(0.f, 0.f), Vec2(10.f, 8.f),
                            Vec2(114.f, 24.f));
        ui::Image(equipped, kGreen, "button_rounded");
        Text(ui::Fill(equipped.transform(), "Label"), "ОСНАЩЕНО", 14.f, ui::kNight, true,
             HorizontalAlignment::Center);
        card.equippedBadge = &equipped.gameObject();
        // Pivoted on its centre, 10 in from the top left corner; being 28 across, it sticks out of
        // the card by 4 on both sides.
        auto& fresh = At(root.transform(), "New", Vec2(0.f, 1.f), Vec2(0.5f), Vec2(10.f, -10.f), Vec2(28.f));
        Icon(fresh, "circle", kRed);
        card.newUnlockMarker = &fresh.gameObject();
    });
}

// Gives an empty list when the weapons cannot be had, so the rest of the tab is still built.
std::vector<std::shared_ptr<const game::WeaponConfigBase>> ArsenalWeapons() {
    std::vector<std::shared_ptr<const game::WeaponConfigBase>> weapons;
    auto& db = engine::AssetDatabase::Default();
    // A database with no weapon kind registered is accepted quietly; only a failed load is logged.
    if (!db.HasKind(std::string(game::WeaponConfigBase::Kind))) return weapons;
    auto all = db.LoadAll<game::WeaponConfigBase>(game::WeaponConfigBase::Kind);
    if (!all) {
        engine::LogError("Main menu: " + all.ErrorMessage());
        return weapons;
    }
    weapons = all.Value();
    // The drum order: cannon, rockets, guided missiles; by name inside a type.
    std::stable_sort(weapons.begin(), weapons.end(), [](const auto& a, const auto& b) {
        // Compares the enum's numeric values, so reordering ProjectileType reorders the arsenal.
        // The sort looks at nothing else: the order by name inside a type is the one LoadAll
        // delivered, which only a stable sort preserves.
        return static_cast<int>(a->ProjectileType()) < static_cast<int>(b->ProjectileType());
    });
    return weapons;
}

// `y` is measured from the parent's top edge, so rows further down are more negative. The bar is
// returned as a direct child of the row, and ArsenalPanel relies on that nesting to get from a bar
// back to its row.
engine::Image& RatingRow(engine::Transform& parent, const std::string& caption, float y) {
    auto& row = At(parent, caption, Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(24.f, y), Vec2(400.f, 24.f));
    Text(At(row.transform(), "Caption", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(170.f, 24.f)),
         caption, 17.f, kSteel);
    return Icon(
        At(row.transform(), "Bar", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(176.f, 0.f), Vec2(202.f, 20.f)),
        "rating_01", kAmber);
}
}  // namespace

// Returns the panel switched off; the caller has to activate it to show the tab. The canvas is
// also kept as the parent for the blocked-weapon popup, so it must outlive the panel's use.
engine::GameObject& ArsenalPanel(engine::Transform& canvas,
                                 std::shared_ptr<const game::LevelsConfig> catalog) {
    auto& panel = TabPanel(canvas, "Arsenal");
    // Switched off before the controller is added: on an active object a component may enable as
    // soon as it is added, and here it would find its fields still unset.
    panel.gameObject().SetActive(false);
    auto& arsenal = panel.gameObject().AddComponent<game::ArsenalMenuController>();
    arsenal.allWeapons = ArsenalWeapons();
    arsenal.levelsConfigForWeaponUnlock = catalog;

    // Type selection: a category button per weapon type along the bottom, the drone above them.
    auto& types = ui::Fill(panel.transform(), "TypeSelection");
    arsenal.typeSelectionRoot = &types.gameObject();
    // Over the 3D backdrop (sand, sky, the drone): on a dark backing, so it reads on any of them.
    auto& hint =
        At(types.transform(), "Hint", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 170.f), Vec2(760.f, 40.f));
    ui::Image(hint, kTextBacking, "button_rounded");
    Text(ui::Rect(hint.transform(), "Label", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-24.f, 0.f)),
         "Оберіть тип озброєння, щоб оснастити барабан дрона", 22.f, ui::kInk, true,
         HorizontalAlignment::Center);
    const struct {
        game::ProjectileType type;
        const char* label;
        const char* icon;
    } kinds[] = {{game::ProjectileType::Bullet, "ГАРМАТА", "type_bullet"},
                 {game::ProjectileType::Rocket, "РАКЕТИ", "type_rocket"},
                 {game::ProjectileType::GuidedRocket, "КЕРОВАНІ", "type_guided"}};
    // Centres fall at -300, 0 and 300; with buttons 270 wide that leaves gaps of 30 and keeps the
    // row centred.
    float x = -300.f;
    for (const auto& kind : kinds) {
        auto& rt = At(types.transform(), std::string("Type") + kind.label, Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                      Vec2(x, 14.f), Vec2(270.f, 140.f));
        ui::Touchable(ui::Image(rt, kWhite, "card_frame"));
        auto& button = rt.gameObject().AddComponent<engine::Button>();
        auto& image = Icon(At(rt.transform(), "Weapon", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -12.f),
                              Vec2(170.f, 70.f)),
                           kind.icon, ui::kInk);
        Text(
            At(rt.transform(), "Label", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 12.f), Vec2(250.f, 40.f)),
            kind.label, 24.f, kAmber, true, HorizontalAlignment::Center);
        // The button and image pointers refer to components on the scene objects, not to loop
        // variables, so they stay valid after the loop. The type stored beside them is what tells
        // the controller which button was pressed.
        arsenal.typeButtons.push_back({kind.type, &button, &image});
        x += 300.f;
    }

    // Browse: the cards on the left, the selected weapon's details on the right.
    auto& browse = ui::Fill(panel.transform(), "Browse");
    arsenal.browseRoot = &browse.gameObject();
    // The tab opens on the type selection, so the two views do not start on top of each other.
    browse.gameObject().SetActive(false);
    auto& listPanel = SidePanel(browse.transform(), "Cards", Side::Left, Vec2(420.f, 580.f));
    arsenal.backButton = &ActionButton(listPanel.transform(), "Back", "‹ НАЗАД", Vec2(0.f, 1.f),
                                       Vec2(0.f, 1.f), Vec2(20.f, -16.f), Vec2(170.f, 50.f), kSteel);
    // Below the back button's touch area.
    auto& content = ui::Rect(listPanel.transform(), "List", Vec2(0.f), Vec2(1.f), Vec2(0.f, 1.f),
                             Vec2(20.f, -84.f), Vec2(-40.f, -104.f));
    auto& grid = content.gameObject().AddComponent<game::UiGridLayout>();
    // As wide as the list area, 420 less 40 of margins, so the cards form a single column.
    // Changing the side panel's width means changing this too, along with the fixed offsets inside
    // the card.
    grid.cellSize = Vec2(380.f, 124.f);
    grid.spacing = Vec2(0.f, 12.f);
    arsenal.listContent = &content;
    // Shares the catalog with the controller, so cards and details judge unlocking by the same
    // levels.
    arsenal.weaponCardTemplate = WeaponCardTemplate(catalog);

    auto& info = SidePanel(browse.transform(), "Info", Side::Right, Vec2(460.f, 580.f));
    arsenal.infoIcon = &Icon(
        At(info.transform(), "Icon", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(24.f, -18.f), Vec2(120.f, 56.f)),
        "weapon_machinegun", ui::kInk);
    arsenal.infoFallbackIcon = ui::Sprite("crosshair");
    arsenal.infoPlaceholderIcon = ui::Sprite("lock");
    arsenal.infoNameText = &Text(
        At(info.transform(), "Name", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(156.f, -14.f), Vec2(276.f, 36.f)),
        "", 26.f, ui::kInk, true);
    arsenal.infoNameText->wordWrapping = false;
    arsenal.infoWeaponTypeText = &Text(
        At(info.transform(), "Type", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(156.f, -50.f), Vec2(276.f, 26.f)),
        "", 19.f, kAmber, true);
    arsenal.infoAmmoTypeText = &Text(
        At(info.transform(), "Ammo", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(24.f, -88.f), Vec2(412.f, 26.f)),
        "", 18.f, kSteel);
    arsenal.infoPurposeText = &Text(At(info.transform(), "Purpose", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                       Vec2(24.f, -116.f), Vec2(412.f, 26.f)),
                                    "", 18.f, kSteel);
    arsenal.infoDescriptionText = &Text(At(info.transform(), "Description", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                           Vec2(24.f, -150.f), Vec2(412.f, 84.f)),
                                        "", 18.f, ui::kInk);
    // A short description then starts right under the purpose line instead of floating in the
    // 84-high box.
    arsenal.infoDescriptionText->verticalAlignment = engine::VerticalAlignment::Top;
    // Rows are 24 high and 32 apart. The first starts 14 below the description box, which ends at
    // -234; the last ends at -400, clear of the locked line, whose top is at -434 in the 580-high
    // panel.
    arsenal.infoSpeedImage = &RatingRow(info.transform(), "Швидкість", -248.f);
    arsenal.infoReloadImage = &RatingRow(info.transform(), "Перезарядка", -280.f);
    arsenal.infoDamageImage = &RatingRow(info.transform(), "Шкода", -312.f);
    arsenal.infoAccuracyImage = &RatingRow(info.transform(), "Точність", -344.f);
    arsenal.infoSplashImage = &RatingRow(info.transform(), "Вибух", -376.f);
    // Registers each bar's parent, which is the full row, so that a caption is not left behind
    // when its bar is hidden. Another level between row and bar in RatingRow would make this pick
    // the wrong object.
    for (engine::Image* bar :
         {arsenal.infoSpeedImage.Get(), arsenal.infoReloadImage.Get(), arsenal.infoDamageImage.Get(),
          arsenal.infoAccuracyImage.Get(), arsenal.infoSplashImage.Get()})
        arsenal.infoStatRoots.emplace_back(&bar->transform().parent()->gameObject());
    // Loads "rating_01" to "rating_10" in rising order, so rating r is found at index r - 1: a 7
    // uses the seventh sprite, at index 6. The names are padded to two digits, and the longest,
    // with its terminator, takes 10 of the 16 characters.
    for (int r = 1; r <= 10; ++r) {
        char name[16];
        std::snprintf(name, sizeof name, "rating_%02d", r);
        arsenal.statRatingSprites.push_back(ui::Sprite(name));
    }
    auto& locked =
        At(info.transform(), "Locked", Vec2(0.f, 0.f), Vec2(0.f, 0.f), Vec2(24.f, 106.f), Vec2(412.f, 40.f));
    arsenal.infoLockedRoots = {&locked.gameObject()};
    Icon(At(locked.transform(), "Lock", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(32.f)), "lock",
         kAmber);
    Text(At(locked.transform(), "Caption", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(40.f, 0.f),
            Vec2(240.f, 32.f)),
         "Потрібно зірок:", 20.f, kAmber, true);
    arsenal.infoLockedRequirementText = &Text(At(locked.transform(), "Stars", Vec2(0.f, 0.5f),
                                                 Vec2(0.f, 0.5f), Vec2(290.f, 0.f), Vec2(100.f, 32.f)),
                                              "", 22.f, kAmber, true);
    // Equip, unequip and blocked are given identical measurements and so share one place on the
    // panel; the controller has to show no more than one of them at a time.
    arsenal.equipButton = &InfoPanelButton(info.transform(), "Equip", "ОСНАСТИТИ", 300.f, 68.f, 24.f, kGreen);
    arsenal.unequipButton = &InfoPanelButton(info.transform(), "Unequip", "ЗНЯТИ", 300.f, 68.f, 24.f, kSteel);
    arsenal.blockedButton =
        &InfoPanelButton(info.transform(), "Blocked", "ЗАБЛОКОВАНО", 300.f, 68.f, 24.f, kRed);
    arsenal.blockedPopupTemplate =
        LockedPopupTemplate<game::ArsenalWeaponBlockedPopup>("BlockedWeaponPopup", "ЗРОЗУМІЛО");
    // The canvas, not this panel, so the popup is not confined to the tab or hidden along with it.
    arsenal.blockedPopupParent = &canvas;
    return panel.gameObject();
}

}  // namespace scenes::menu
