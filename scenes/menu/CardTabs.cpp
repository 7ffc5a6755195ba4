/*
 * Builds two menu tabs that differ only in their data, info panel fields and card extras.
 * BuffsPanel and SupportsPanel take an empty tab from CardsTabFrame, load their catalog, add an
 * info panel component to the right-hand window and fill its references. They then pass everything
 * to CardMenu, which adds the controller and makes the cards. The levels config from the caller
 * goes to both the info panel and the controller. The returned object is the one that carries the
 * controller, so the main menu can fetch it with GetComponent.
 */
#include <memory>
#include <string>

#include "game/menus/BuffMenu.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/menus/SupportMenu.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/LevelsConfig.h"
#include "scenes/SceneAssets.h"
#include "scenes/menu/MenuLayout.h"
#include "scenes/menu/MenuTabs.h"

// The buff and support tabs: the same card grid and info panel, each with its own card extras and buttons.
namespace scenes::menu {
namespace {

// Adds two marks to the common card frame and stores them in the card's fields. The index goes
// only into the object's name, such as BuffCard0; no catalog entry is read here.
game::BuffCardUI& BuffCard(engine::Transform& parent, int index) {
    auto& card = CardFrame<game::BuffCardUI>(parent, "BuffCard" + std::to_string(index), "buff_outline",
                                             kAmber, -12.f);
    engine::Transform& rect = card.gameObject().transform();
    // Anchor and pivot are both the top right corner, so the offset is a plain inset: the badge
    // ends 6 units short of the card's top and right edges.
    auto& active = At(rect, "Active", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Vec2(-6.f, -6.f), Vec2(48.f, 24.f));
    ui::Image(active, kGreen, "button_rounded");
    Text(ui::Fill(active.transform(), "Label"), "ДІЄ", 14.f, ui::kNight, true, HorizontalAlignment::Center);
    card.activeImage = &active.gameObject();
    active.gameObject().SetActive(false);
    // The pivot is the marker's centre here, so the 26-unit dot runs from -1 to 25 across and juts
    // one unit out of the card's corner.
    auto& fresh = At(rect, "New", Vec2(0.f, 1.f), Vec2(0.5f), Vec2(12.f, -12.f), Vec2(26.f));
    Icon(fresh, "circle", kRed);
    card.newUnlockMarker = &fresh.gameObject();
    return card;
}

// The tail both card tabs share: the locked card's popup, the menu's controller over the info panel and one
// card per catalog entry.
template <typename Controller, typename InfoPanel, typename Catalog, typename MakeCard>
engine::GameObject& CardMenu(const CardsTab& tab, engine::Transform& canvas, InfoPanel& infoPanel,
                             std::shared_ptr<const Catalog> entries,
                             std::shared_ptr<const game::LevelsConfig> catalog, const char* popupName,
                             MakeCard makeCard) {
    infoPanel.blockedPopupTemplate = LockedPopupTemplate<game::BuffBlockedPopup>(popupName, "ЗРОЗУМІЛО");
    // The popup's parent is the canvas and not the info panel, so it does not depend on the tab's
    // own layout.
    infoPanel.blockedPopupParent = &canvas;
    auto& menu = tab.panel.gameObject().AddComponent<Controller>();
    menu.catalog = entries;
    menu.levelsConfig = catalog;
    menu.infoPanel = &infoPanel;
    // The catalog may be null. The tab is then built with no cards, and the controller receives
    // the same null catalog.
    const int count = entries ? entries->Count() : 0;
    // Cards are added in catalog order, so cards[i] stands for entry i. The address of the result
    // is stored, so makeCard has to return a reference to the card in the scene.
    for (int i = 0; i < count; ++i) menu.cards.emplace_back(&makeCard(i));
    return tab.panel.gameObject();
}

// Takes the same slot as the activate buttons of both tabs: 320 by 68, 26 above the bottom edge.
// Showing it together with one of them would stack the two.
engine::Button& BlockedButton(engine::Transform& info) {
    return InfoPanelButton(info, "Blocked", "ЗАБЛОКОВАНО", 320.f, 68.f, 26.f, kRed);
}

}  // namespace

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
    // The row is 492 wide and centred, so its caption covers -246 to 54. The remaining time in the
    // same row covers 20 to 220 and is aligned right, which keeps the two texts apart.
    auto& running =
        At(info, "Running", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 190.f), Vec2(492.f, 40.f));
    Text(At(running.transform(), "Caption", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(300.f, 36.f)),
         "Діє ще:", 22.f, kGreen, true);
    infoPanel.activeStateRoot = &running.gameObject();
    infoPanel.remainingTimeText =
        &Text(At(info, "Remaining", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(120.f, 190.f), Vec2(200.f, 40.f)),
              "", 26.f, kGreen, true, HorizontalAlignment::Right);
    // Stands one step above the shared slot: that slot ends at 26 + 68 = 94 and this button starts
    // at 106, so both can be shown at once.
    infoPanel.unactiveButton = &InfoPanelButton(info, "Deactivate", "ВИМКНУТИ", 320.f, 60.f, 106.f, kSteel);
    infoPanel.activateAdsButton =
        &InfoPanelButton(info, "ActivateAds", "▶ ЗА РЕКЛАМУ", 320.f, 68.f, 26.f, kAmber);
    infoPanel.activateFreeButton =
        &InfoPanelButton(info, "ActivateFree", "АКТИВУВАТИ", 320.f, 68.f, 26.f, kGreen);
    infoPanel.blockedButton = &BlockedButton(info);
    // Over the ad button, where the deactivate button stands while a buff runs (the two never show together).
    infoPanel.adNoticeText =
        &Text(At(info, "AdNotice", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 104.f), Vec2(492.f, 64.f)), "",
              20.f, kAmber, true, HorizontalAlignment::Center);
    // Runs after the fields are filled because it reads the buttons back through them. The three
    // that share the bottom slot start hidden along with the deactivate button.
    for (engine::Button* b : {infoPanel.activateAdsButton.Get(), infoPanel.activateFreeButton.Get(),
                              infoPanel.blockedButton.Get(), infoPanel.unactiveButton.Get()})
        b->gameObject().SetActive(false);
    running.gameObject().SetActive(false);
    // The time text is a child of the info window, not of the running row, so hiding the row does
    // not hide it.
    infoPanel.remainingTimeText->gameObject().SetActive(false);
    // CardMenu calls the lambda before it returns, so capturing the local tab by reference is
    // enough. The explicit reference return type matters: with a plain auto the lambda would
    // return a card by value.
    return CardMenu<game::BuffMenuController>(
        tab, canvas, infoPanel, buffs, catalog,
        "BlockedBuffPopup", [&](int i) -> auto& { return BuffCard(tab.grid, i); });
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
    infoPanel.activateButton = &InfoPanelButton(info, "Available", "ДОСТУПНО", 320.f, 68.f, 26.f, kGreen);
    infoPanel.activateButton->interactable = false;
    infoPanel.blockedButton = &BlockedButton(info);
    // Both buttons occupy one slot, so neither is visible until the tab has something to show.
    infoPanel.activateButton->gameObject().SetActive(false);
    infoPanel.blockedButton->gameObject().SetActive(false);
    // A support card needs nothing beyond the common frame, so the lambda calls CardFrame
    // directly.
    return CardMenu<game::SupportMenuController>(
        tab, canvas, infoPanel, supports, catalog, "BlockedSupportPopup", [&](int i) -> auto& {
            return CardFrame<game::SupportCardUI>(tab.grid, "SupportCard" + std::to_string(i),
                                                  "support_recon", kSteel, -14.f);
        });
}

}  // namespace scenes::menu
