#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/audio/UiSoundConfig.h"
#include "game/audio/UiSoundService.h"
#include "game/menus/Arsenal.h"
#include "game/menus/BuffMenu.h"
#include "game/menus/CommanderProfile.h"
#include "game/menus/MenuSwitcher.h"
#include "game/menus/MissionConsole.h"
#include "game/menus/RatingPopup.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/menus/StarsTotalLabel.h"
#include "game/menus/SupportMenu.h"
#include "game/menus/UiGridLayout.h"
#include "game/menus/UnlockNotifications.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/LevelsConfig.h"
#include "game/ui/MenuPanelSlideTransition.h"
#include "game/ui/PopupQueueService.h"
#include "game/ui/SpriteSwitcher.h"
#include "game/ui/UiSlideElement.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/menu/MenuScenes.h"
#include "scenes/tutorial/TutorialScene.h"

namespace scenes {
namespace {

using engine::HorizontalAlignment;
using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kAmber{0.97f, 0.70f, 0.29f, 1.f};
constexpr Vec4 kGreen{0.30f, 0.82f, 0.52f, 1.f};
constexpr Vec4 kRed{0.90f, 0.36f, 0.30f, 1.f};
constexpr Vec4 kSteel{0.55f, 0.66f, 0.76f, 1.f};
constexpr Vec4 kWhite{1.f};

// A popup can open while a tutorial stage dims the menu and blocks its touches (a locked mission, an unlock
// notice): it draws and takes touches in its own order, over the tutorial's overlay (900) and under its hint
// box (950).
constexpr int kPopupSortingOrder = 920;
void DrawOverTheTutorial(engine::GameObject& popupRoot) {
    auto& canvas = popupRoot.AddComponent<engine::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = kPopupSortingOrder;
}

engine::RectTransform& At(engine::Transform& parent, const std::string& name, Vec2 anchor, Vec2 pivot,
                          Vec2 pos, Vec2 size) {
    return ui::Rect(parent, name, anchor, anchor, pivot, pos, size);
}

// A sprite drawn whole: icons, badges, rating bars.
engine::Image& Icon(engine::RectTransform& rect, const std::string& sprite, const Vec4& color) {
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.sprite = ui::Sprite(sprite);
    image.preserveAspect = true;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

engine::Text& Text(engine::RectTransform& rect, const std::string& text, float size, const Vec4& color,
                   bool bold = false, HorizontalAlignment align = HorizontalAlignment::Left) {
    engine::Text& label = ui::Label(rect, text, size, color, bold);
    label.horizontalAlignment = align;
    return label;
}

engine::Button& ActionButton(engine::Transform& parent, const std::string& name, const std::string& label,
                             Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size, const Vec4& color) {
    auto& rt = At(parent, name, anchor, pivot, pos, size);
    ui::Image(rt, color, "button_rounded");
    auto& button = rt.gameObject().AddComponent<engine::Button>();
    Text(ui::Fill(rt.transform(), "Label"), label, 22.f, ui::kNight, true, HorizontalAlignment::Center);
    return button;
}

// ---- stars-locked popups ----

template <typename Popup>
engine::ObjectTemplate LockedPopupTemplate(const std::string& name, const std::string& closeLabel) {
    return engine::ObjectTemplate(name, [closeLabel](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
        rect.SetPivot(Vec2(0.5f));
        rect.SetSizeDelta(Vec2(600.f, 300.f));
        rect.SetAnchoredPosition(Vec2(0.f, 10.f));
        ui::Image(rect, kWhite, "panel").raycastTarget = true;  // the popup takes the taps over it
        // Opaque inside its frame: the panel sprite lets the menu show through, which muddles the text.
        ui::Image(
            ui::Rect(root.transform(), "Shade", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-14.f)),
            Vec4(0.08f, 0.11f, 0.14f, 1.f), "button_rounded");
        DrawOverTheTutorial(root);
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
    });
}

// ---- mission console ----

engine::ObjectTemplate MissionButtonTemplate() {
    return engine::ObjectTemplate("MissionButton", [](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        auto& background = ui::Image(rect, kWhite, "card_frame");
        background.raycastTarget = true;
        root.AddComponent<engine::Button>().tintTarget = true;
        auto& mission = root.AddComponent<game::MissionButton>();
        mission.buttonImage = &background;
        mission.buttonSpriteActive = ui::Sprite("card_frame");
        mission.buttonSpriteInactive = ui::Sprite("card_locked");
        mission.buttonSpriteSelected = ui::Sprite("card_selected");
        mission.oneStarsStatusSprite = ui::Sprite("badge_stars_1");
        mission.twoStarsStatusSprite = ui::Sprite("badge_stars_2");
        mission.threeStarsStatusSprite = ui::Sprite("badge_stars_3");
        mission.missionNumberText = &Text(At(root.transform(), "Number", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f),
                                             Vec2(14.f, 0.f), Vec2(48.f, 56.f)),
                                          "", 34.f, kAmber, true, HorizontalAlignment::Center);
        mission.levelNameText = &Text(ui::Rect(root.transform(), "Name", Vec2(0.f, 0.5f), Vec2(1.f, 1.f),
                                               Vec2(0.f, 0.5f), Vec2(70.f, 0.f), Vec2(-84.f, -8.f)),
                                      "", 21.f, ui::kInk, true);
        mission.levelNameText->wordWrapping = false;
        auto& status = ui::Rect(root.transform(), "Status", Vec2(0.f, 0.f), Vec2(1.f, 0.5f), Vec2(0.f, 0.5f),
                                Vec2(70.f, 0.f), Vec2(-84.f, -6.f));
        mission.statusRoot = &status.gameObject();
        mission.statusSprite = &Icon(
            At(status.transform(), "Stars", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(90.f, 30.f)),
            "badge_stars_1", kAmber);
        auto& need = ui::Rect(root.transform(), "NeedStars", Vec2(0.f, 0.f), Vec2(1.f, 0.5f), Vec2(0.f, 0.5f),
                              Vec2(70.f, 0.f), Vec2(-84.f, -6.f));
        mission.needStarsStatus = &need.gameObject();
        Icon(At(need.transform(), "Lock", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(26.f)), "lock",
             kSteel);
        Icon(At(need.transform(), "Star", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(30.f, 0.f), Vec2(24.f)),
             "star_filled", kAmber);
        mission.needStarsRequiredText = &Text(At(need.transform(), "Required", Vec2(0.f, 0.5f),
                                                 Vec2(0.f, 0.5f), Vec2(58.f, 0.f), Vec2(80.f, 30.f)),
                                              "", 22.f, kAmber, true);
    });
}

engine::GameObject& MissionConsolePanel(engine::Transform& canvas,
                                        std::shared_ptr<const game::LevelsConfig> catalog) {
    auto& panel = ui::Rect(canvas, "MissionConsole", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f, -36.f),
                           Vec2(-40.f, -112.f));
    auto& console = panel.gameObject().AddComponent<game::MissionConsoleUI>();

    auto& listPanel =
        At(panel.transform(), "MissionList", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(600.f, 580.f));
    ui::Image(listPanel, kWhite, "panel");
    Text(At(listPanel.transform(), "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -14.f),
            Vec2(540.f, 44.f)),
         "ОПЕРАЦІЇ", 28.f, kAmber, true);
    auto& list = ui::Rect(listPanel.transform(), "Missions", Vec2(0.f), Vec2(1.f), Vec2(0.f, 1.f),
                          Vec2(24.f, -66.f), Vec2(-48.f, -86.f));
    auto& grid = list.gameObject().AddComponent<game::UiGridLayout>();
    grid.columns = 2;
    grid.cellSize = Vec2(270.f, 90.f);
    grid.spacing = Vec2(12.f, 10.f);

    auto& info =
        At(panel.transform(), "MissionInfo", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.f), Vec2(580.f, 580.f));
    ui::Image(info, kWhite, "panel");
    Text(
        At(info.transform(), "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -14.f), Vec2(520.f, 44.f)),
        "БРИФІНГ", 28.f, kAmber, true);
    console.levelTitleText = &Text(
        At(info.transform(), "Title", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -80.f), Vec2(520.f, 56.f)),
        "Оберіть місію", 34.f, ui::kInk, true);
    console.levelDescriptionText = &Text(At(info.transform(), "Description", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                                            Vec2(0.f, -146.f), Vec2(520.f, 220.f)),
                                         "Торкніться операції зліва, щоб побачити завдання.", 24.f, kSteel);
    console.levelDescriptionText->verticalAlignment = engine::VerticalAlignment::Top;
    console.startOperationButton =
        &ActionButton(info.transform(), "StartOperation", "ПОЧАТИ ОПЕРАЦІЮ", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                      Vec2(0.f, 30.f), Vec2(400.f, 76.f), kGreen);

    auto& spawner = panel.gameObject().AddComponent<game::LevelButtonsSpawner>();
    spawner.container = &list;
    spawner.levelButtonTemplate = MissionButtonTemplate();
    spawner.lockedLevelPopupTemplate =
        LockedPopupTemplate<game::LockedLevelBlockedPopup>("LockedMissionPopup", "ЗРОЗУМІЛО");
    spawner.lockedLevelPopupParent = &canvas;
    console.levelButtonsSpawner = &spawner;
    console.levelsConfig = std::move(catalog);
    return panel.gameObject();
}

// ---- arsenal ----

engine::ObjectTemplate WeaponCardTemplate(std::shared_ptr<const game::LevelsConfig> catalog) {
    return engine::ObjectTemplate("WeaponCard", [catalog](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        ui::Image(rect, kWhite, "card_frame").raycastTarget = true;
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
        card.weaponNameText = &Text(ui::Rect(root.transform(), "Name", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                                             Vec2(0.f, 1.f), Vec2(132.f, -10.f), Vec2(-144.f, 32.f)),
                                    "", 21.f, ui::kInk, true);
        card.weaponNameText->wordWrapping = false;
        card.projectileTypeText = &Text(ui::Rect(root.transform(), "Type", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                                                 Vec2(0.f, 1.f), Vec2(132.f, -42.f), Vec2(-144.f, 24.f)),
                                        "", 17.f, kAmber, true);
        auto stat = [&](const char* name, float x, const char* caption) {
            auto& box = At(root.transform(), name, Vec2(0.f, 0.f), Vec2(0.f, 0.f), Vec2(132.f + x, 8.f),
                           Vec2(78.f, 44.f));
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
        auto& lockShade = ui::Fill(root.transform(), "LockShade");
        ui::Image(lockShade, Vec4(0.f, 0.f, 0.f, 0.5f), "card_frame");
        card.blockedOverlayRoots = {&lockShade.gameObject()};
        auto& lockText = At(root.transform(), "LockText", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(-14.f, 0.f),
                            Vec2(110.f, 40.f));
        card.lockedTextParent = &lockText.gameObject();
        Icon(At(lockText.transform(), "Lock", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(34.f)),
             "lock", kAmber);
        card.lockedStarsRequirementText = &Text(At(lockText.transform(), "Stars", Vec2(0.f, 0.5f),
                                                   Vec2(0.f, 0.5f), Vec2(40.f, 0.f), Vec2(70.f, 36.f)),
                                                "", 24.f, kAmber, true);
        auto& equipped = At(root.transform(), "Equipped", Vec2(0.f, 0.f), Vec2(0.f, 0.f), Vec2(10.f, 8.f),
                            Vec2(114.f, 24.f));
        ui::Image(equipped, kGreen, "button_rounded");
        Text(ui::Fill(equipped.transform(), "Label"), "ОСНАЩЕНО", 14.f, ui::kNight, true,
             HorizontalAlignment::Center);
        card.equippedBadge = &equipped.gameObject();
        auto& fresh = At(root.transform(), "New", Vec2(0.f, 1.f), Vec2(0.5f), Vec2(10.f, -10.f), Vec2(28.f));
        Icon(fresh, "circle", kRed);
        card.newUnlockMarker = &fresh.gameObject();
    });
}

std::vector<std::shared_ptr<const game::WeaponConfigBase>> ArsenalWeapons() {
    std::vector<std::shared_ptr<const game::WeaponConfigBase>> weapons;
    auto& db = engine::AssetDatabase::Default();
    if (!db.HasKind(std::string(game::WeaponConfigBase::Kind))) return weapons;
    auto all = db.LoadAll<game::WeaponConfigBase>(game::WeaponConfigBase::Kind);
    if (!all) {
        engine::LogError("Main menu: " + all.ErrorMessage());
        return weapons;
    }
    weapons = all.Value();
    // The drum order: cannon, rockets, guided missiles; by name inside a type.
    std::stable_sort(weapons.begin(), weapons.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a->ProjectileType()) < static_cast<int>(b->ProjectileType());
    });
    return weapons;
}

engine::Image& RatingRow(engine::Transform& parent, const std::string& caption, float y) {
    auto& row = At(parent, caption, Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(24.f, y), Vec2(400.f, 24.f));
    Text(At(row.transform(), "Caption", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(170.f, 24.f)),
         caption, 17.f, kSteel);
    return Icon(
        At(row.transform(), "Bar", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(176.f, 0.f), Vec2(202.f, 20.f)),
        "rating_01", kAmber);
}

engine::GameObject& ArsenalPanel(engine::Transform& canvas,
                                 std::shared_ptr<const game::LevelsConfig> catalog) {
    auto& panel =
        ui::Rect(canvas, "Arsenal", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f, -36.f), Vec2(-40.f, -112.f));
    panel.gameObject().SetActive(false);
    auto& arsenal = panel.gameObject().AddComponent<game::ArsenalMenuController>();
    arsenal.allWeapons = ArsenalWeapons();
    arsenal.levelsConfigForWeaponUnlock = catalog;

    // Type selection: a category button per weapon type along the bottom, the drone above them.
    auto& types = ui::Fill(panel.transform(), "TypeSelection");
    arsenal.typeSelectionRoot = &types.gameObject();
    Text(At(types.transform(), "Hint", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 170.f), Vec2(900.f, 36.f)),
         "Оберіть тип озброєння, щоб оснастити барабан дрона", 22.f, ui::kInk, true,
         HorizontalAlignment::Center);
    const struct {
        game::ProjectileType type;
        const char* label;
        const char* icon;
    } kinds[] = {{game::ProjectileType::Bullet, "ГАРМАТА", "type_bullet"},
                 {game::ProjectileType::Rocket, "РАКЕТИ", "type_rocket"},
                 {game::ProjectileType::GuidedRocket, "КЕРОВАНІ", "type_guided"}};
    float x = -300.f;
    for (const auto& kind : kinds) {
        auto& rt = At(types.transform(), std::string("Type") + kind.label, Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                      Vec2(x, 14.f), Vec2(270.f, 140.f));
        ui::Image(rt, kWhite, "card_frame").raycastTarget = true;
        auto& button = rt.gameObject().AddComponent<engine::Button>();
        auto& image = Icon(At(rt.transform(), "Weapon", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -12.f),
                              Vec2(170.f, 70.f)),
                           kind.icon, ui::kInk);
        Text(
            At(rt.transform(), "Label", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 12.f), Vec2(250.f, 40.f)),
            kind.label, 24.f, kAmber, true, HorizontalAlignment::Center);
        arsenal.typeButtons.push_back({kind.type, &button, &image});
        x += 300.f;
    }

    // Browse: the cards on the left, the selected weapon's details on the right.
    auto& browse = ui::Fill(panel.transform(), "Browse");
    arsenal.browseRoot = &browse.gameObject();
    browse.gameObject().SetActive(false);
    auto& listPanel =
        At(browse.transform(), "Cards", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(420.f, 580.f));
    ui::Image(listPanel, kWhite, "panel");
    arsenal.backButton = &ActionButton(listPanel.transform(), "Back", "‹ НАЗАД", Vec2(0.f, 1.f),
                                       Vec2(0.f, 1.f), Vec2(20.f, -16.f), Vec2(170.f, 50.f), kSteel);
    auto& content = ui::Rect(listPanel.transform(), "List", Vec2(0.f), Vec2(1.f), Vec2(0.f, 1.f),
                             Vec2(20.f, -80.f), Vec2(-40.f, -100.f));
    auto& grid = content.gameObject().AddComponent<game::UiGridLayout>();
    grid.cellSize = Vec2(380.f, 124.f);
    grid.spacing = Vec2(0.f, 12.f);
    arsenal.listContent = &content;
    arsenal.weaponCardTemplate = WeaponCardTemplate(catalog);

    auto& info =
        At(browse.transform(), "Info", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.f), Vec2(460.f, 580.f));
    ui::Image(info, kWhite, "panel");
    arsenal.infoIcon = &Icon(
        At(info.transform(), "Icon", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(24.f, -18.f), Vec2(120.f, 56.f)),
        "weapon_machinegun", ui::kInk);
    arsenal.infoFallbackIcon = ui::Sprite("crosshair");
    arsenal.infoPlaceholderIcon = ui::Sprite("lock");
    arsenal.infoNameText = &Text(
        At(info.transform(), "Name", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(156.f, -14.f), Vec2(290.f, 36.f)),
        "", 26.f, ui::kInk, true);
    arsenal.infoNameText->wordWrapping = false;
    arsenal.infoWeaponTypeText = &Text(
        At(info.transform(), "Type", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(156.f, -50.f), Vec2(290.f, 26.f)),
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
    arsenal.infoDescriptionText->verticalAlignment = engine::VerticalAlignment::Top;
    arsenal.infoSpeedImage = &RatingRow(info.transform(), "Швидкість", -248.f);
    arsenal.infoReloadImage = &RatingRow(info.transform(), "Перезарядка", -280.f);
    arsenal.infoDamageImage = &RatingRow(info.transform(), "Шкода", -312.f);
    arsenal.infoAccuracyImage = &RatingRow(info.transform(), "Точність", -344.f);
    arsenal.infoSplashImage = &RatingRow(info.transform(), "Вибух", -376.f);
    for (engine::Image* bar :
         {arsenal.infoSpeedImage.Get(), arsenal.infoReloadImage.Get(), arsenal.infoDamageImage.Get(),
          arsenal.infoAccuracyImage.Get(), arsenal.infoSplashImage.Get()})
        arsenal.infoStatRoots.emplace_back(&bar->transform().parent()->gameObject());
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
    arsenal.equipButton = &ActionButton(info.transform(), "Equip", "ОСНАСТИТИ", Vec2(0.5f, 0.f),
                                        Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(300.f, 68.f), kGreen);
    arsenal.unequipButton = &ActionButton(info.transform(), "Unequip", "ЗНЯТИ", Vec2(0.5f, 0.f),
                                          Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(300.f, 68.f), kSteel);
    arsenal.blockedButton = &ActionButton(info.transform(), "Blocked", "ЗАБЛОКОВАНО", Vec2(0.5f, 0.f),
                                          Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(300.f, 68.f), kRed);
    arsenal.blockedPopupTemplate =
        LockedPopupTemplate<game::ArsenalWeaponBlockedPopup>("BlockedWeaponPopup", "ЗРОЗУМІЛО");
    arsenal.blockedPopupParent = &canvas;
    return panel.gameObject();
}

// ---- cards shared by buffs and supports ----

// The frame both card kinds share: the selection outline, the icon, the name, the star price and the locked
// fade with its padlock.
template <typename Card>
Card& CardFrame(engine::Transform& parent, const std::string& name, const char* icon, Vec4 iconTint,
                float iconTop) {
    auto& rect = engine::RectTransform::Ensure(engine::GameObject::Create(name, &parent));
    ui::Image(rect, kWhite, "card_frame").raycastTarget = true;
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

// A card menu's tab: a grid of cards under a header on the left, the chosen card's info panel (icon, title,
// a caption under it, the description) on the right; the caller adds the rest of the info panel.
struct CardsTab {
    engine::RectTransform& panel;
    engine::Transform& grid;
    engine::RectTransform& info;
};

CardsTab CardsTabFrame(engine::Transform& canvas, const char* name, const char* header) {
    auto& panel =
        ui::Rect(canvas, name, Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f, -36.f), Vec2(-40.f, -112.f));
    panel.gameObject().SetActive(false);
    auto& listPanel =
        At(panel.transform(), "Cards", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(660.f, 580.f));
    ui::Image(listPanel, kWhite, "panel");
    Text(At(listPanel.transform(), "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -14.f),
            Vec2(600.f, 44.f)),
         header, 28.f, kAmber, true);
    auto& grid = ui::Rect(listPanel.transform(), "Grid", Vec2(0.f), Vec2(1.f), Vec2(0.f, 1.f),
                          Vec2(24.f, -70.f), Vec2(-48.f, -90.f));
    auto& layout = grid.gameObject().AddComponent<game::UiGridLayout>();
    layout.columns = 3;
    layout.cellSize = Vec2(196.f, 200.f);
    layout.spacing = Vec2(12.f, 14.f);
    auto& info =
        At(panel.transform(), "Info", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.f), Vec2(540.f, 580.f));
    ui::Image(info, kWhite, "panel");
    return {panel, grid.transform(), info};
}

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

// ---- buffs ----

game::BuffCardUI& BuffCard(engine::Transform& parent, int index) {
    auto& card = CardFrame<game::BuffCardUI>(parent, "BuffCard" + std::to_string(index), "buff_outline",
                                             kAmber, -12.f);
    engine::Transform& rect = card.gameObject().transform();
    auto& active = At(rect, "Active", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Vec2(-8.f, -8.f), Vec2(96.f, 24.f));
    ui::Image(active, kGreen, "button_rounded");
    Text(ui::Fill(active.transform(), "Label"), "ДІЄ", 14.f, ui::kNight, true, HorizontalAlignment::Center);
    card.activeImage = &active.gameObject();
    active.gameObject().SetActive(false);
    auto& fresh = At(rect, "New", Vec2(0.f, 1.f), Vec2(0.5f), Vec2(12.f, -12.f), Vec2(26.f));
    Icon(fresh, "circle", kRed);
    card.newUnlockMarker = &fresh.gameObject();
    return card;
}

engine::GameObject& BuffsPanel(engine::Transform& canvas, std::shared_ptr<const game::LevelsConfig> catalog) {
    const CardsTab tab = CardsTabFrame(canvas, "Buffs", "ПІДСИЛЕННЯ");
    auto buffs = LoadDefinitionIfKnown<game::BuffCatalog>("buff_catalogs",
                                                          std::string(game::BuffCatalog::DefaultAssetName));
    engine::Transform& info = tab.info.transform();
    auto& infoPanel = tab.info.gameObject().AddComponent<game::BuffInfoPanelUI>();
    infoPanel.levelsConfig = catalog;
    CardInfoHeading(infoPanel, info, "buff_outline_selected", "Оберіть підсилення", "DurationCaption",
                    "Тривалість:", 180.f, 120.f);
    infoPanel.durationText =
        &Text(At(info, "Duration", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(330.f, -80.f), Vec2(150.f, 30.f)), "",
              21.f, kAmber, true);
    auto& running =
        At(info, "Running", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 190.f), Vec2(492.f, 40.f));
    Text(At(running.transform(), "Caption", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(300.f, 36.f)),
         "Діє ще:", 22.f, kGreen, true);
    infoPanel.activeStateRoot = &running.gameObject();
    infoPanel.remainingTimeText =
        &Text(At(info, "Remaining", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(120.f, 190.f), Vec2(200.f, 40.f)),
              "", 26.f, kGreen, true, HorizontalAlignment::Right);
    infoPanel.unactiveButton = &ActionButton(info, "Deactivate", "ВИМКНУТИ", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                                             Vec2(0.f, 106.f), Vec2(320.f, 60.f), kSteel);
    infoPanel.activateAdsButton = &ActionButton(info, "ActivateAds", "▶ ЗА РЕКЛАМУ", Vec2(0.5f, 0.f),
                                                Vec2(0.5f, 0.f), Vec2(0.f, 26.f), Vec2(320.f, 68.f), kAmber);
    infoPanel.activateFreeButton = &ActionButton(info, "ActivateFree", "АКТИВУВАТИ", Vec2(0.5f, 0.f),
                                                 Vec2(0.5f, 0.f), Vec2(0.f, 26.f), Vec2(320.f, 68.f), kGreen);
    infoPanel.blockedButton = &ActionButton(info, "Blocked", "ЗАБЛОКОВАНО", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                                            Vec2(0.f, 26.f), Vec2(320.f, 68.f), kRed);
    for (engine::Button* b : {infoPanel.activateAdsButton.Get(), infoPanel.activateFreeButton.Get(),
                              infoPanel.blockedButton.Get(), infoPanel.unactiveButton.Get()})
        b->gameObject().SetActive(false);
    running.gameObject().SetActive(false);
    infoPanel.remainingTimeText->gameObject().SetActive(false);
    infoPanel.blockedPopupTemplate =
        LockedPopupTemplate<game::BuffBlockedPopup>("BlockedBuffPopup", "ЗРОЗУМІЛО");
    infoPanel.blockedPopupParent = &canvas;

    auto& menu = tab.panel.gameObject().AddComponent<game::BuffMenuController>();
    menu.catalog = buffs;
    menu.levelsConfig = catalog;
    menu.infoPanel = &infoPanel;
    const int count = buffs ? buffs->Count() : 0;
    for (int i = 0; i < count; ++i) menu.cards.emplace_back(&BuffCard(tab.grid, i));
    return tab.panel.gameObject();
}

// ---- supports ----

engine::GameObject& SupportsPanel(engine::Transform& canvas,
                                  std::shared_ptr<const game::LevelsConfig> catalog) {
    const CardsTab tab = CardsTabFrame(canvas, "Supports", "ПІДТРИМКА");
    auto supports = LoadDefinitionIfKnown<game::SupportCatalog>(
        std::string(game::SupportCatalog::Kind), std::string(game::SupportCatalog::DefaultAssetName));
    engine::Transform& info = tab.info.transform();
    auto& infoPanel = tab.info.gameObject().AddComponent<game::SupportInfoPanelUI>();
    infoPanel.levelsConfig = catalog;
    infoPanel.emptyTitle = "Підтримки немає";
    infoPanel.emptyDescription = "Ця позиція ще порожня.";
    CardInfoHeading(infoPanel, info, "support_recon", "", "Caption", "Підтримка з тилу", 366.f, 150.f);
    // Supports are not called into a battle yet: an unlocked one reads as available, not as a button to
    // press.
    infoPanel.activateButton = &ActionButton(info, "Available", "ДОСТУПНО", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                                             Vec2(0.f, 26.f), Vec2(320.f, 68.f), kGreen);
    infoPanel.activateButton->interactable = false;
    infoPanel.blockedButton = &ActionButton(info, "Blocked", "ЗАБЛОКОВАНО", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f),
                                            Vec2(0.f, 26.f), Vec2(320.f, 68.f), kRed);
    infoPanel.activateButton->gameObject().SetActive(false);
    infoPanel.blockedButton->gameObject().SetActive(false);
    infoPanel.blockedPopupTemplate =
        LockedPopupTemplate<game::BuffBlockedPopup>("BlockedSupportPopup", "ЗРОЗУМІЛО");
    infoPanel.blockedPopupParent = &canvas;

    auto& menu = tab.panel.gameObject().AddComponent<game::SupportMenuController>();
    menu.catalog = supports;
    menu.levelsConfig = catalog;
    menu.infoPanel = &infoPanel;
    const int count = supports ? supports->Count() : 0;
    for (int i = 0; i < count; ++i)
        menu.cards.emplace_back(&CardFrame<game::SupportCardUI>(tab.grid, "SupportCard" + std::to_string(i),
                                                                "support_recon", kSteel, -14.f));
    return tab.panel.gameObject();
}

// ---- commander profile ----

engine::GameObject& Outline(engine::Transform& parent, float grow) {
    auto& mark = ui::Rect(parent, "Selected", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(grow));
    ui::Image(mark, kWhite, "card_outline");
    mark.gameObject().SetActive(false);
    return mark.gameObject();
}

engine::GameObject& ProfilePanel(engine::Transform& canvas,
                                 std::shared_ptr<const game::CommanderConfig> config,
                                 game::MenuSwitcher& switcher) {
    auto& panel =
        ui::Rect(canvas, "Profile", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f, -36.f), Vec2(-40.f, -112.f));
    panel.gameObject().SetActive(false);
    auto& profile = panel.gameObject().AddComponent<game::CommanderSettingsMenuController>();
    profile.config = config;
    profile.menuSwitcher = &switcher;

    auto& emblems =
        At(panel.transform(), "Emblems", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(500.f, 580.f));
    ui::Image(emblems, kWhite, "panel");
    Text(At(emblems.transform(), "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -14.f),
            Vec2(440.f, 44.f)),
         "КОМАНДИР", 28.f, kAmber, true);
    // The current choice, as the top bar shows it.
    auto& preview = At(emblems.transform(), "Preview", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -66.f),
                       Vec2(440.f, 96.f));
    auto& view = preview.gameObject().AddComponent<game::CommanderHudView>();
    view.config = config;
    view.iconImage =
        &Icon(At(preview.transform(), "Icon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(90.f)),
              "commander_chevrons", kAmber);
    view.nameText = &Text(ui::Rect(preview.transform(), "Name", Vec2(0.f), Vec2(1.f), Vec2(0.f, 0.5f),
                                   Vec2(106.f, 0.f), Vec2(-106.f, 0.f)),
                          "", 28.f, ui::kInk, true);
    view.nameText->wordWrapping = false;
    auto& icons = ui::Rect(emblems.transform(), "Icons", Vec2(0.f), Vec2(1.f), Vec2(0.f, 1.f),
                           Vec2(40.f, -186.f), Vec2(-80.f, -290.f));
    auto& grid = icons.gameObject().AddComponent<game::UiGridLayout>();
    grid.columns = 3;
    grid.cellSize = Vec2(128.f, 112.f);
    grid.spacing = Vec2(12.f, 12.f);
    const int iconCount = config ? config->IconCount() : 0;
    for (int i = 0; i < iconCount; ++i) {
        auto& cell = engine::RectTransform::Ensure(
            engine::GameObject::Create("Emblem" + std::to_string(i), &icons.transform()));
        ui::Image(cell, kWhite, "card_frame").raycastTarget = true;
        auto& button = cell.gameObject().AddComponent<engine::Button>();
        auto& image =
            Icon(ui::Rect(cell.transform(), "Icon", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-32.f)),
                 "commander_chevrons", kAmber);
        profile.iconOptions.push_back({&button, &image, &Outline(cell.transform(), 0.f)});
    }
    profile.exitButton = &ActionButton(emblems.transform(), "Done", "ГОТОВО", Vec2(0.5f, 0.f),
                                       Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(300.f, 64.f), kGreen);

    auto& callsign =
        At(panel.transform(), "Callsign", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.f), Vec2(720.f, 580.f));
    ui::Image(callsign, kWhite, "panel");
    Text(At(callsign.transform(), "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -14.f),
            Vec2(660.f, 44.f)),
         "ПОЗИВНИЙ", 28.f, kAmber, true);
    auto column = [&](const char* name, float x, int count,
                      std::vector<game::CommanderSettingsMenuController::WordOption>& out) {
        auto& col = At(callsign.transform(), name, Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(x, -76.f),
                       Vec2(320.f, 480.f));
        auto& layout = col.gameObject().AddComponent<game::UiGridLayout>();
        layout.columns = 1;
        layout.cellSize = Vec2(320.f, 64.f);
        layout.spacing = Vec2(0.f, 12.f);
        for (int i = 0; i < count; ++i) {
            auto& cell = engine::RectTransform::Ensure(
                engine::GameObject::Create(std::string(name) + std::to_string(i), &col.transform()));
            ui::Image(cell, kWhite, "card_frame").raycastTarget = true;
            auto& button = cell.gameObject().AddComponent<engine::Button>();
            auto& label = Text(ui::Fill(cell.transform(), "Label"), "", 22.f, ui::kInk, true,
                               HorizontalAlignment::Center);
            label.wordWrapping = false;
            out.push_back({&button, &label, &Outline(cell.transform(), 0.f)});
        }
    };
    column("FirstWord", 30.f, config ? config->FirstWordCount() : 0, profile.firstColumn);
    column("SecondWord", 370.f, config ? config->SecondWordCount() : 0, profile.secondColumn);
    return panel.gameObject();
}

// ---- settings ----

game::GraphicsQualitySettingsUI::SoundSlider VolumeRow(engine::Transform& parent, const std::string& caption,
                                                       float y,
                                                       game::GraphicsQualitySettingsUI::SoundType type) {
    auto& row = At(parent, caption, Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, y), Vec2(740.f, 56.f));
    Text(At(row.transform(), "Caption", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(200.f, 40.f)),
         caption, 24.f, ui::kInk, true);
    auto& track =
        At(row.transform(), "Slider", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(210.f, 0.f), Vec2(400.f, 44.f));
    ui::Image(track, Vec4(0.f, 0.f, 0.f, 0.001f)).raycastTarget =
        true;  // the whole row height takes the touch
    auto& groove = ui::Rect(track.transform(), "Groove", Vec2(0.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.5f),
                            Vec2(0.f), Vec2(0.f, 12.f));
    ui::Image(groove, Vec4(0.2f, 0.27f, 0.33f, 1.f), "button_rounded");
    auto& fill =
        ui::Rect(groove.transform(), "Fill", Vec2(0.f), Vec2(1.f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(0.f));
    ui::Image(fill, kAmber, "button_rounded");
    auto& handleArea =
        ui::Rect(track.transform(), "HandleArea", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f));
    auto& handle = ui::Rect(handleArea.transform(), "Handle", Vec2(0.f), Vec2(0.f, 1.f), Vec2(0.5f),
                            Vec2(0.f), Vec2(36.f, -8.f));
    Icon(handle, "circle", ui::kInk);
    auto& slider = track.gameObject().AddComponent<engine::Slider>();
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    auto& percent =
        Text(At(row.transform(), "Percent", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.f), Vec2(110.f, 40.f)),
             "", 24.f, kAmber, true, HorizontalAlignment::Right);
    return {&slider, &percent, type};
}

engine::GameObject& SettingsPanel(engine::Transform& canvas) {
    auto& panel =
        ui::Rect(canvas, "Settings", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f, -36.f), Vec2(-40.f, -112.f));
    auto& window = At(panel.transform(), "Window", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(840.f, 520.f));
    ui::Image(window, kWhite, "panel");
    // On an object that is active from the start, so the stored quality applies before the tab is opened.
    auto& settings = engine::GameObject::Create("SettingsService", &canvas)
                         .AddComponent<game::GraphicsQualitySettingsUI>();
    Text(At(window.transform(), "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -16.f),
            Vec2(760.f, 44.f)),
         "НАЛАШТУВАННЯ", 28.f, kAmber, true);
    Text(At(window.transform(), "Quality", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -78.f),
            Vec2(760.f, 36.f)),
         "Якість графіки", 24.f, ui::kInk, true);
    const struct {
        const char* level;
        const char* label;
    } levels[] = {{"Low", "НИЗЬКА"}, {"Medium", "СЕРЕДНЯ"}, {"High", "ВИСОКА"}, {"Very High", "ДУЖЕ ВИСОКА"}};
    const auto& names = engine::render::QualitySettings::names();
    float x = -285.f;
    for (const auto& level : levels) {
        const auto it = std::find(names.begin(), names.end(), level.level);
        if (it == names.end()) continue;
        engine::Button& button =
            ActionButton(window.transform(), std::string("Quality ") + level.level, level.label,
                         Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(x, -124.f), Vec2(180.f, 64.f), kSteel);
        button.transform().Find("Label")->gameObject().GetComponent<engine::Text>()->fontSize = 19.f;
        auto& mark =
            ui::Rect(button.transform(), "Selected", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(10.f));
        ui::Image(mark, kWhite, "card_outline");
        mark.gameObject().SetActive(false);
        settings.qualitySettingsData.push_back(
            {static_cast<int>(it - names.begin()), &button, &mark.gameObject()});
        x += 190.f;
    }
    using Type = game::GraphicsQualitySettingsUI::SoundType;
    settings.soundsSliders.push_back(VolumeRow(window.transform(), "Музика", -236.f, Type::Music));
    settings.soundsSliders.push_back(VolumeRow(window.transform(), "Ефекти", -310.f, Type::SFX));
    settings.settingsWindow = &window.gameObject();
    settings.rateUsButton = &ActionButton(window.transform(), "RateUs", "★ ОЦІНИТИ ГРУ", Vec2(0.5f, 0.f),
                                          Vec2(0.5f, 0.f), Vec2(0.f, 92.f), Vec2(340.f, 56.f), kAmber);
    Text(At(window.transform(), "Note", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(760.f, 50.f)),
         "Налаштування зберігаються на пристрої й діють після перезапуску.", 19.f, kSteel, false,
         HorizontalAlignment::Center);
    panel.gameObject().SetActive(false);
    return panel.gameObject();
}

// ---- unlock popups and badges ----

template <typename Popup>
engine::ObjectTemplate UnlockedPopupTemplate(const std::string& name, const std::string& openLabel) {
    return engine::ObjectTemplate(name, [openLabel](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
        rect.SetPivot(Vec2(0.5f));
        rect.SetSizeDelta(Vec2(640.f, 330.f));
        ui::Image(rect, kWhite, "panel").raycastTarget = true;
        ui::Image(
            ui::Rect(root.transform(), "Shade", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-14.f)),
            Vec4(0.08f, 0.11f, 0.14f, 1.f), "button_rounded");
        DrawOverTheTutorial(root);
        auto& popup = root.AddComponent<Popup>();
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
        popup.closeButton = &ActionButton(root.transform(), "Close", "ЗАКРИТИ", Vec2(0.5f, 0.f),
                                          Vec2(0.5f, 0.f), Vec2(-150.f, 28.f), Vec2(260.f, 60.f), kSteel);
        popup.openButton = &ActionButton(root.transform(), "Open", openLabel, Vec2(0.5f, 0.f),
                                         Vec2(0.5f, 0.f), Vec2(150.f, 28.f), Vec2(260.f, 60.f), kGreen);
    });
}

engine::GameObject& Badge(engine::Transform& tab) {
    auto& dot = At(tab, "Badge", Vec2(1.f, 1.f), Vec2(0.5f), Vec2(-12.f, -10.f), Vec2(22.f));
    Icon(dot, "circle", kRed);
    auto& pulse = ui::Fill(dot.transform(), "Pulse");
    auto& indicator = dot.gameObject().AddComponent<game::NotifyIndicator>();
    indicator.pulseImage = &Icon(pulse, "circle", kRed);
    dot.gameObject().SetActive(false);
    return dot.gameObject();
}

// ---- rating ----

engine::ObjectTemplate RatingPopupTemplate() {
    return engine::ObjectTemplate("RateUsPopup", [](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
        rect.SetPivot(Vec2(0.5f));
        rect.SetSizeDelta(Vec2(640.f, 360.f));
        // The menu dims behind the popup, and the dim layer takes the taps meant for the menu.
        auto& dim = ui::Rect(root.transform(), "Fade", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f),
                             Vec2(6000.f, 4000.f));
        auto& fade = ui::Image(dim, Vec4(0.f, 0.f, 0.f, 0.6f));
        fade.raycastTarget = true;
        fade.SetEnabled(false);
        ui::Image(ui::Fill(root.transform(), "Frame"), kWhite, "panel").raycastTarget = true;
        ui::Image(
            ui::Rect(root.transform(), "Shade", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-14.f)),
            Vec4(0.08f, 0.11f, 0.14f, 1.f), "button_rounded");
        DrawOverTheTutorial(root);
        auto& popup = root.AddComponent<game::RateUsPopup>();
        popup.fade = &fade;
        popup.visibilityCanvasGroup = &root.AddComponent<engine::CanvasGroup>();
        popup.titleText = &Text(At(root.transform(), "Title", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                                   Vec2(0.f, -26.f), Vec2(580.f, 44.f)),
                                "Подобається гра?", 30.f, kAmber, true, HorizontalAlignment::Center);
        popup.descriptionText = &Text(At(root.transform(), "Description", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                                         Vec2(0.f, -76.f), Vec2(580.f, 34.f)),
                                      "Оцініть KORVANTH від однієї до п'яти зірок.", 21.f, ui::kInk, false,
                                      HorizontalAlignment::Center);
        popup.starEmpty = ui::Sprite("star_empty");
        popup.starFilled = ui::Sprite("star_filled");
        for (int i = 0; i < 5; ++i) {
            auto& star = At(root.transform(), "Star" + std::to_string(i + 1), Vec2(0.5f), Vec2(0.5f),
                            Vec2(-180.f + 90.f * static_cast<float>(i), 10.f), Vec2(76.f));
            auto& image = Icon(star, "star_empty", kAmber);
            image.raycastTarget = true;
            popup.starButtons.emplace_back(&star.gameObject().AddComponent<engine::Button>());
            popup.starImages.emplace_back(&image);
        }
        popup.dismissButton = &ActionButton(root.transform(), "Later", "ПІЗНІШЕ", Vec2(0.5f, 0.f),
                                            Vec2(0.5f, 0.f), Vec2(-150.f, 28.f), Vec2(260.f, 60.f), kSteel);
        popup.confirmButton = &ActionButton(root.transform(), "Rate", "ОЦІНИТИ", Vec2(0.5f, 0.f),
                                            Vec2(0.5f, 0.f), Vec2(150.f, 28.f), Vec2(260.f, 60.f), kGreen);
    });
}

// ---- tab bar ----

// Between tabs the panel's windows slide a short way in from their own side and fade; the first show is
// instant.
void SlideBetweenTabs(engine::GameObject& panel) {
    panel.AddComponent<engine::CanvasGroup>();
    panel.AddComponent<game::MenuPanelSlideTransition>();
    for (engine::Transform* child : panel.transform().children()) {
        auto* rect = dynamic_cast<engine::RectTransform*>(child);
        if (!rect) continue;
        const float x = rect->anchorMin().x + rect->anchorMax().x;  // 0 left, 1 centred or filled, 2 right
        auto& element = child->gameObject().AddComponent<game::UiSlideElement>();
        element.direction = x < 0.5f   ? game::SlideDirection::Left
                            : x > 1.5f ? game::SlideDirection::Right
                                       : game::SlideDirection::Down;
        element.distance = 120.f;
        element.fade = true;
        element.canvasGroup = &child->gameObject().AddComponent<engine::CanvasGroup>();
    }
}

engine::Button& Tab(engine::Transform& bar, const std::string& name, const std::string& label, float x,
                    game::SpriteSwitcher*& switcherOut, float fontSize = 16.f) {
    auto& rt = At(bar, name, Vec2(0.5f), Vec2(0.5f), Vec2(x, 0.f), Vec2(164.f, 52.f));
    auto& image = ui::Image(rt, kWhite, "tab_off");
    image.raycastTarget = true;
    auto& button = rt.gameObject().AddComponent<engine::Button>();
    auto& switcher = rt.gameObject().AddComponent<game::SpriteSwitcher>();
    switcher.targetImage = &image;
    switcher.spriteOn = ui::Sprite("tab_on");
    switcher.spriteOff = ui::Sprite("tab_off");
    switcherOut = &switcher;
    Text(ui::Fill(rt.transform(), "Label"), label, fontSize, ui::kInk, true, HorizontalAlignment::Center);
    return button;
}

}  // namespace

void BuildMainMenu(engine::Scene&) {
    // Started from the bootstrap scene the queue already lives; the menu loaded on its own brings one.
    if (!game::PopupQueueService::Instance())
        engine::GameObject::Create("[PopupQueue]").AddComponent<game::PopupQueueService>();
    auto catalog = LoadDefinitionIfKnown<game::LevelsConfig>(
        "mission_catalogs", std::string(game::LevelsConfig::DefaultAssetName));
    engine::GameObject::Create("MainMenuController").AddComponent<game::MainMenuController>();
    engine::Canvas& canvas = ui::Canvas("MenuCanvas", 0);
    engine::Transform& root = canvas.transform();
    if (auto sounds = LoadDefinitionIfKnown<game::UiSoundConfig>("ui_sounds", "UiSoundConfig"))
        canvas.gameObject().AddComponent<game::UiButtonClickSound>().uiSounds = sounds;

    auto& bar =
        ui::Rect(root, "TopBar", Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f), Vec2(0.f, 76.f));
    ui::Image(bar, Vec4(0.05f, 0.08f, 0.11f, 0.86f));
    // The commander's emblem and callsign open the profile.
    auto commanderConfig = LoadDefinitionIfKnown<game::CommanderConfig>(
        std::string(game::CommanderConfig::Kind), std::string(game::CommanderConfig::DefaultAssetName));
    auto& commander = At(bar.transform(), "Commander", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(16.f, 0.f),
                         Vec2(240.f, 60.f));
    ui::Image(commander, Vec4(0.f, 0.f, 0.f, 0.001f)).raycastTarget = true;
    engine::Button& commanderButton = commander.gameObject().AddComponent<engine::Button>();
    auto& hud = commander.gameObject().AddComponent<game::CommanderHudView>();
    hud.config = commanderConfig;
    hud.iconImage =
        &Icon(At(commander.transform(), "Icon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(4.f, 0.f), Vec2(50.f)),
              "commander_chevrons", kAmber);
    hud.nameText = &Text(ui::Rect(commander.transform(), "Name", Vec2(0.f), Vec2(1.f), Vec2(0.f, 0.5f),
                                  Vec2(62.f, 0.f), Vec2(-62.f, 0.f)),
                         "KORVANTH", 19.f, kAmber, true);
    hud.nameText->wordWrapping = false;
    auto& stars =
        At(bar.transform(), "Stars", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(-28.f, 0.f), Vec2(110.f, 48.f));
    auto& starsLabel = stars.gameObject().AddComponent<game::StarsTotalLabel>();
    starsLabel.label = &Text(stars, "★ 0", 30.f, kAmber, true, HorizontalAlignment::Right);
    starsLabel.levelsConfig = catalog;

    engine::GameObject& console = MissionConsolePanel(root, catalog);
    engine::GameObject& arsenal = ArsenalPanel(root, catalog);
    engine::GameObject& buffs = BuffsPanel(root, catalog);
    engine::GameObject& settings = SettingsPanel(root);
    engine::GameObject& supports = SupportsPanel(root, catalog);

    auto& switcher = bar.gameObject().AddComponent<game::MenuSwitcher>();
    game::SpriteSwitcher* missionsTab = nullptr;
    game::SpriteSwitcher* arsenalTab = nullptr;
    game::SpriteSwitcher* buffsTab = nullptr;
    game::SpriteSwitcher* settingsTab = nullptr;
    game::SpriteSwitcher* supportsTab = nullptr;
    engine::Button& missions = Tab(bar.transform(), "TabMissions", "МІСІЇ", -288.f, missionsTab);
    engine::Button& arsenalButton = Tab(bar.transform(), "TabArsenal", "АРСЕНАЛ", -116.f, arsenalTab);
    engine::Button& buffsButton = Tab(bar.transform(), "TabBuffs", "ПІДСИЛЕННЯ", 56.f, buffsTab);
    engine::Button& supportsButton = Tab(bar.transform(), "TabSupports", "ПІДТРИМКА", 228.f, supportsTab);
    engine::Button& settingsButton =
        Tab(bar.transform(), "TabSettings", "НАЛАШТУВАННЯ", 400.f, settingsTab, 14.f);
    engine::GameObject& profile = ProfilePanel(root, commanderConfig, switcher);
    // Indices 0-3 keep their places (the tutorial and the console refer to them); the profile has no tab
    // graphic, the commander button in the corner opens it.
    switcher.tabs = {{&console, missionsTab, &missions},        {&arsenal, arsenalTab, &arsenalButton},
                     {&buffs, buffsTab, &buffsButton},          {&settings, settingsTab, &settingsButton},
                     {&supports, supportsTab, &supportsButton}, {&profile, nullptr, &commanderButton}};
    switcher.defaultOpenButton = &missions;
    for (engine::GameObject* panel : {&console, &arsenal, &buffs, &settings, &supports, &profile})
        SlideBetweenTabs(*panel);

    auto* consoleUi = console.GetComponent<game::MissionConsoleUI>();
    auto* buffMenu = buffs.GetComponent<game::BuffMenuController>();
    consoleUi->weaponUnlockedPopupTemplate =
        UnlockedPopupTemplate<game::WeaponUnlockedPopup>("WeaponUnlockedPopup", "ДО АРСЕНАЛУ");
    consoleUi->buffUnlockedPopupTemplate =
        UnlockedPopupTemplate<game::BuffUnlockedPopup>("BuffUnlockedPopup", "ДО ПІДСИЛЕНЬ");
    consoleUi->weaponUnlockedPopupParent = &root;
    auto& popUps = engine::GameObject::Create("TutorialPopUps", &root).AddComponent<game::TutorialPopUps>();
    popUps.rateUsPopupTemplate = RatingPopupTemplate();
    popUps.rateUsPopupParent = &root;
    if (engine::Transform* service = root.Find("SettingsService"))
        if (auto* settingsUi = service->gameObject().GetComponent<game::GraphicsQualitySettingsUI>())
            settingsUi->rateUsPopUps = &popUps;
    consoleUi->tutorialPopUps = &popUps;
    consoleUi->weaponsToNotifyOnUnlock = arsenal.GetComponent<game::ArsenalMenuController>()->allWeapons;
    if (buffMenu->catalog) consoleUi->buffsToNotifyOnUnlock = buffMenu->catalog->buffs;
    consoleUi->onOpenArsenalRequested += engine::Delegate<void()>(&switcher, &game::MenuSwitcher::ShowMenu1);
    consoleUi->onOpenBuffsRequest += engine::Delegate<void()>(&switcher, &game::MenuSwitcher::ShowMenu2);

    auto& arsenalBadge = arsenalButton.gameObject().AddComponent<game::ArsenalNotifyController>();
    arsenalBadge.notifyIndicator = &Badge(arsenalButton.transform());
    arsenalBadge.weaponsToWatch = consoleUi->weaponsToNotifyOnUnlock;
    arsenalBadge.levelsConfig = catalog;
    auto& buffsBadge = buffsButton.gameObject().AddComponent<game::BuffsNotifyController>();
    buffsBadge.notifyIndicator = &Badge(buffsButton.transform());
    buffsBadge.buffsToWatch = consoleUi->buffsToNotifyOnUnlock;
    buffsBadge.levelsConfig = catalog;
    BuildTutorialRunner("MainMenu");
}

}  // namespace scenes
