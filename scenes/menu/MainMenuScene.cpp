/*
 * Assembles the main menu's canvas and connects its parts. Shared data is loaded first, then come
 * the top bar, the tab panels, the tab buttons and finally the links between them. One levels
 * config is handed to the star label, the panels and the notification badges. The order matters:
 * the switcher's table needs finished panels and buttons, the links fetch components from those
 * panels, and the badges take their lists from the console once it has them. Changing tabs goes
 * through the switcher that sits on the bar.
 */
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/audio/UiSoundConfig.h"
#include "game/audio/UiSoundService.h"
#include "game/menus/Arsenal.h"
#include "game/menus/BuffMenu.h"
#include "game/menus/CommanderProfile.h"
#include "game/menus/MenuBackKey.h"
#include "game/menus/MenuSwitcher.h"
#include "game/menus/MissionConsole.h"
#include "game/menus/RatingPopup.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/StarsTotalLabel.h"
#include "game/menus/UnlockNotifications.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/GameScenes.h"
#include "game/progress/LevelsConfig.h"
#include "game/tutorial/UIOverlayService.h"
#include "game/ui/PopupQueueService.h"
#include "game/ui/SpriteSwitcher.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/menu/MenuLayout.h"
#include "scenes/menu/MenuScenes.h"
#include "scenes/menu/MenuTabs.h"
#include "scenes/tutorial/TutorialScene.h"

// The main menu: the top bar with its tabs, each tab's panel from its builder, and the wiring between them.
namespace scenes {
namespace {

using namespace menu;

// Returns a recipe rather than a popup: the objects are made when the builder runs. The builder
// captures nothing, so it can run after this function has returned.
engine::ObjectTemplate RatingPopupTemplate() {
    return engine::ObjectTemplate("RateUsPopup", [](engine::GameObject& root) {
        // The menu dims behind the popup, and the dim layer takes the taps meant for the menu.
        auto& dim = ui::Rect(root.transform(), "Fade", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f),
                             Vec2(6000.f, 4000.f));
        // The image starts disabled, and the popup receives a pointer to it further down.
        auto& fade = ui::Image(dim, Vec4(0.f, 0.f, 0.f, 0.6f));
        fade.raycastTarget = true;
        fade.SetEnabled(false);
        // The panel image goes on a Frame child made after Fade instead of on the root, which is
        // Fade's parent. On the root it would lie beneath the dim layer.
        PopupFrame(root, Vec2(640.f, 360.f), &ui::Fill(root.transform(), "Frame"));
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
            // The centres fall at -180, -90, 0, 90 and 180, so stars 76 wide have gaps of 14
            // between them.
            auto& star = At(root.transform(), "Star" + std::to_string(i + 1), Vec2(0.5f), Vec2(0.5f),
                            Vec2(-180.f + 90.f * static_cast<float>(i), 10.f), Vec2(76.f));
            auto& image = Icon(star, "star_empty", kAmber);
            // Icon switches raycastTarget off, so a star has to be made touchable again before its
            // button can receive taps.
            ui::Touchable(image);
            // Buttons and images are added in the same pass, so one index means the same star in
            // both lists.
            popup.starButtons.emplace_back(&star.gameObject().AddComponent<engine::Button>());
            popup.starImages.emplace_back(&image);
        }
        popup.dismissButton = &PopupButton(root.transform(), "Later", "ПІЗНІШЕ", -1.f, kSteel);
        popup.confirmButton = &PopupButton(root.transform(), "Rate", "ОЦІНИТИ", 1.f, kGreen);
        // The back key gets the same button as the one for later, so it needs no separate way of
        // closing the popup.
        root.AddComponent<game::BackKeyTarget>().button = popup.dismissButton;
    });
}

}  // namespace

void BuildMainMenu(engine::Scene&) {
    // Started from the bootstrap scene the queue already lives; the menu loaded on its own brings one.
    if (!game::PopupQueueService::Instance())
        engine::GameObject::Create("[PopupQueue]").AddComponent<game::PopupQueueService>();
    // May come back null. It is passed on without a check here, so whatever receives it has to
    // cope with that.
    auto catalog = LoadDefinitionIfKnown<game::LevelsConfig>(
        "mission_catalogs", std::string(game::LevelsConfig::DefaultAssetName));
    engine::GameObject::Create("MainMenuController").AddComponent<game::MainMenuController>();
    engine::Canvas& canvas = ui::Canvas("MenuCanvas", 0, nullptr, true);
    engine::Transform& root = canvas.transform();
    // Click sounds are optional: without their config the component is not added and the menu is
    // built as usual.
    if (auto sounds = LoadDefinitionIfKnown<game::UiSoundConfig>("ui_sounds", "UiSoundConfig"))
        canvas.gameObject().AddComponent<game::UiButtonClickSound>().uiSounds = sounds;

    // Stretched across the canvas and hung from its top edge, 76 high. TabPanel leaves room for
    // this height with its own fixed numbers, so the two have to change together.
    auto& bar =
        ui::Rect(root, "TopBar", Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f), Vec2(0.f, 76.f));
    ui::Image(bar, Vec4(0.05f, 0.08f, 0.11f, 0.86f));
    // The commander's emblem and callsign open the profile.
    auto commanderConfig = LoadDefinitionIfKnown<game::CommanderConfig>(
        std::string(game::CommanderConfig::Kind), std::string(game::CommanderConfig::DefaultAssetName));
    auto& commander = At(bar.transform(), "Commander", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(16.f, 0.f),
                         Vec2(240.f, 60.f));
    // An almost transparent image gives the button a surface to be hit on across the full 240 by
    // 60 area. The emblem itself does not take taps.
    ui::Touchable(ui::Image(commander, Vec4(0.f, 0.f, 0.f, 0.001f)));
    engine::Button& commanderButton = commander.gameObject().AddComponent<engine::Button>();
    auto& hud = commander.gameObject().AddComponent<game::CommanderHudView>();
    hud.config = commanderConfig;
    hud.iconImage =
        &Icon(At(commander.transform(), "Icon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(4.f, 0.f), Vec2(50.f)),
              "commander_chevrons", kAmber);
    // Starts 62 units in, past the emblem, and shrinks by the same 62, so the name ends exactly at
    // the button's right edge with 178 units of room.
    hud.nameText = &Text(ui::Rect(commander.transform(), "Name", Vec2(0.f), Vec2(1.f), Vec2(0.f, 0.5f),
                                  Vec2(62.f, 0.f), Vec2(-62.f, 0.f)),
                         "KORVANTH", 19.f, kAmber, true);
    hud.nameText->wordWrapping = false;
    auto& stars =
        At(bar.transform(), "Stars", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(-28.f, 0.f), Vec2(110.f, 48.f));
    auto& starsLabel = stars.gameObject().AddComponent<game::StarsTotalLabel>();
    starsLabel.label = &Text(stars, "★ 0", 30.f, kAmber, true, HorizontalAlignment::Right);
    starsLabel.label->wordWrapping = false;  // the star stays beside the number
    starsLabel.levelsConfig = catalog;

    engine::GameObject& console = MissionConsolePanel(root, catalog);
    engine::GameObject& arsenal = ArsenalPanel(root, catalog);
    engine::GameObject& buffs = BuffsPanel(root, catalog);
    engine::GameObject& settings = SettingsPanel(root);
    engine::GameObject& supports = SupportsPanel(root, catalog);

    auto& switcher = bar.gameObject().AddComponent<game::MenuSwitcher>();
    // Tab writes these pointers through its reference parameter, so they are null until the calls
    // below have run.
    game::SpriteSwitcher* missionsTab = nullptr;
    game::SpriteSwitcher* arsenalTab = nullptr;
    game::SpriteSwitcher* buffsTab = nullptr;
    game::SpriteSwitcher* settingsTab = nullptr;
    game::SpriteSwitcher* supportsTab = nullptr;
    // The tabs step by 172 units and are 164 wide, which leaves gaps of 8. The row covers -370 to
    // 482, shifted right of the bar's centre.
    engine::Button& missions = Tab(bar.transform(), "TabMissions", "МІСІЇ", -288.f, missionsTab);
    engine::Button& arsenalButton = Tab(bar.transform(), "TabArsenal", "АРСЕНАЛ", -116.f, arsenalTab);
    engine::Button& buffsButton = Tab(bar.transform(), "TabBuffs", "ПІДСИЛЕННЯ", 56.f, buffsTab);
    engine::Button& supportsButton = Tab(bar.transform(), "TabSupports", "ПІДТРИМКА", 228.f, supportsTab);
    engine::Button& settingsButton = Tab(bar.transform(), "TabSettings", "НАЛАШТУВАННЯ", 400.f, settingsTab);
    // Needs the switcher to exist already, though its table is still empty at this point. It also
    // has to come before the table, which takes the panel's address.
    engine::GameObject& profile = ProfilePanel(root, commanderConfig, switcher);
    // Indices 0-3 keep their places (the tutorial and the console refer to them); the profile has no tab
    // graphic, the commander button in the corner opens it.
    switcher.tabs = {{&console, missionsTab, &missions},        {&arsenal, arsenalTab, &arsenalButton},
                     {&buffs, buffsTab, &buffsButton},          {&settings, settingsTab, &settingsButton},
                     {&supports, supportsTab, &supportsButton}, {&profile, nullptr, &commanderButton}};
    switcher.defaultOpenButton = &missions;
    // SlideBetweenTabs walks the children a panel has at that moment, so it runs only after the
    // panels are complete.
    for (engine::GameObject* panel : {&console, &arsenal, &buffs, &settings, &supports, &profile})
        SlideBetweenTabs(*panel);

    // The pointers are used below without a check, so these components must sit on the very
    // objects the builders return and not on a child.
    auto* consoleUi = console.GetComponent<game::MissionConsoleUI>();
    auto* buffMenu = buffs.GetComponent<game::BuffMenuController>();
    consoleUi->weaponUnlockedPopupTemplate = UnlockedPopupTemplate<game::WeaponUnlockedPopup>(
        "WeaponUnlockedPopup", "ДО АРСЕНАЛУ", "Нова зброя!", "{0} — тепер у вашому арсеналі.");
    consoleUi->buffUnlockedPopupTemplate = UnlockedPopupTemplate<game::BuffUnlockedPopup>(
        "BuffUnlockedPopup", "ДО ПІДСИЛЕНЬ", "Нове підсилення!", "{0} — тепер серед ваших підсилень.");
    consoleUi->weaponUnlockedPopupParent = &root;
    auto& popUps = engine::GameObject::Create("TutorialPopUps", &root).AddComponent<game::TutorialPopUps>();
    popUps.rateUsPopupTemplate = RatingPopupTemplate();
    popUps.rateUsPopupParent = &root;
    // The settings service is looked up by name under the canvas. If the object or its component
    // is absent, the link to the rating popup is left out.
    if (engine::Transform* service = root.Find("SettingsService"))
        if (auto* settingsUi = service->gameObject().GetComponent<game::GraphicsQualitySettingsUI>())
            settingsUi->rateUsPopUps = &popUps;
    consoleUi->tutorialPopUps = &popUps;
    // This list and the buff list are read again for the badges below, so both have to be set
    // before that.
    consoleUi->weaponsToNotifyOnUnlock = arsenal.GetComponent<game::ArsenalMenuController>()->allWeapons;
    // Without a buff catalog the console keeps its default list, and the buffs badge gets that
    // same list.
    if (buffMenu->catalog) consoleUi->buffsToNotifyOnUnlock = buffMenu->catalog->buffs;
    // The numbers in these method names follow the switcher's table, where 1 is the arsenal and 2
    // the buffs. Reordering the table would send these requests to the wrong tab.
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
    auto& backKey = canvas.gameObject().AddComponent<game::MenuBackKey>();
    backKey.arsenal = arsenal.GetComponent<game::ArsenalMenuController>();
    // The service is looked up on each call instead of being captured, so one that appears or goes
    // away later is noticed. With no service the answer is false and touches are not held.
    backKey.touchesHeld = [] {
        const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
        return overlay && overlay->BlockingRays();
    };
    // Comes last, when the panels and tabs it may refer to are in place.
    BuildTutorialRunner(std::string(game::GameScenes::MainMenuSceneName));
}

}  // namespace scenes
