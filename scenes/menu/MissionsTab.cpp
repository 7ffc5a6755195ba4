/*
 * Lays out the missions tab: a window on the left whose grid receives the mission buttons, and a
 * briefing window on the right with the start button. The builder creates the objects and hands
 * their addresses to two components on the panel, a console and a spawner. Mission buttons and the
 * locked-mission popup go to the spawner as templates instead of being built in place, and the
 * console reaches the buttons through its pointer to the spawner.
 */
#include <memory>
#include <string>

#include "game/menus/MissionConsole.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/menus/UiGridLayout.h"
#include "game/progress/LevelsConfig.h"
#include "scenes/menu/MenuLayout.h"
#include "scenes/menu/MenuTabs.h"

namespace scenes::menu {
namespace {

// The lambda captures nothing, so the template can outlive the panel builder. Every pointer it
// stores in the mission component refers to a child of the root it was given. The root gets no
// size here; the child offsets are chosen for the 270 by 90 grid cell set in MissionConsolePanel.
engine::ObjectTemplate MissionButtonTemplate() {
    return engine::ObjectTemplate("MissionButton", [](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        auto& background = ui::Image(rect, kWhite, "card_frame");
        ui::Touchable(background);
        root.AddComponent<engine::Button>().tintTarget = true;
        auto& mission = root.AddComponent<game::MissionButton>();
        // The component keeps the image along with the three background sprites, so the look can
        // be swapped on one image. The image starts with the same sprite as the active state.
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
        // Upper half of the cell, right of the number: the number box ends at 14 + 48 = 62 and the
        // name starts at 70. In a 270 wide cell the name gets 270 - 84 = 186, which leaves 14 free
        // at the right edge.
        mission.levelNameText = &Text(ui::Rect(root.transform(), "Name", Vec2(0.f, 0.5f), Vec2(1.f, 1.f),
                                               Vec2(0.f, 0.5f), Vec2(70.f, 0.f), Vec2(-84.f, -8.f)),
                                      "", 21.f, ui::kInk, true);
        mission.levelNameText->wordWrapping = false;
        // Lower half of the cell, holding the star badge. It has the same anchors, offset and size
        // as NeedStars below, so the two would draw over each other if both were active.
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
        // The star and the required number sit under one object, so they can be hidden together
        // while the padlock beside them stays.
        auto& count = ui::Fill(need.transform(), "Count");
        mission.needStarsCount = &count.gameObject();
        Icon(At(count.transform(), "Star", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(30.f, 0.f), Vec2(24.f)),
             "star_filled", kAmber);
        mission.needStarsRequiredText = &Text(At(count.transform(), "Required", Vec2(0.f, 0.5f),
                                                 Vec2(0.f, 0.5f), Vec2(58.f, 0.f), Vec2(80.f, 30.f)),
                                              "", 22.f, kAmber, true);
        // Starts at 32, just past the 26 wide padlock, and so covers the same strip as Count,
        // whose star begins at 30. It is switched off below so that a new button doesn't show
        // both.
        mission.needWinText = &Text(ui::Rect(need.transform(), "AfterWin", Vec2(0.f), Vec2(1.f),
                                             Vec2(0.f, 0.5f), Vec2(32.f, 0.f), Vec2(-32.f, 0.f)),
                                    "", 17.f, kSteel, true);
        mission.needWinText->wordWrapping = false;
        mission.needWinText->gameObject().SetActive(false);
    });
}
}  // namespace

// The canvas is needed twice: as the parent of the tab and as the parent of the locked-mission
// popup. Unlike the profile and settings builders, this one leaves its panel active.
engine::GameObject& MissionConsolePanel(engine::Transform& canvas,
                                        std::shared_ptr<const game::LevelsConfig> catalog) {
    auto& panel = TabPanel(canvas, "MissionConsole");
    auto& console = panel.gameObject().AddComponent<game::MissionConsoleUI>();

    auto& listPanel = SidePanel(panel.transform(), "MissionList", Side::Left, Vec2(600.f, 580.f));
    PanelHeader(listPanel, "ОПЕРАЦІЇ", 540.f);
    // In the 600 by 580 window this area is 552 by 494. Two columns of 270 with a gap of 12 fill
    // the width exactly (270 + 12 + 270 = 552), and five rows take 5 * 90 + 4 * 10 = 490, so ten
    // missions fit. Change the window, the insets and the cell size together.
    auto& list = ui::Rect(listPanel.transform(), "Missions", Vec2(0.f), Vec2(1.f), Vec2(0.f, 1.f),
                          Vec2(24.f, -66.f), Vec2(-48.f, -86.f));
    auto& grid = list.gameObject().AddComponent<game::UiGridLayout>();
    grid.columns = 2;
    grid.cellSize = Vec2(270.f, 90.f);
    grid.spacing = Vec2(12.f, 10.f);

    auto& info = SidePanel(panel.transform(), "MissionInfo", Side::Right, Vec2(580.f, 580.f));
    PanelHeader(info, "БРИФІНГ", 520.f);
    // The title and description start with a prompt, which stands until the console writes a
    // mission's own text. Title, description and button stack without touching: the title ends 136
    // below the top, the description runs from 146 to 366, and the button's top edge is at 580 -
    // 30 - 76 = 474.
    console.levelTitleText = &Text(
        At(info.transform(), "Title", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -80.f), Vec2(520.f, 56.f)),
        "Оберіть місію", 34.f, ui::kInk, true);
    console.levelDescriptionText = &Text(At(info.transform(), "Description", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                                            Vec2(0.f, -146.f), Vec2(520.f, 220.f)),
                                         "Торкніться операції зліва, щоб побачити завдання.", 24.f, kSteel);
    console.levelDescriptionText->verticalAlignment = engine::VerticalAlignment::Top;
    console.startOperationButton =
        &InfoPanelButton(info.transform(), "StartOperation", "ПОЧАТИ ОПЕРАЦІЮ", 400.f, 76.f, 30.f, kGreen);

    auto& spawner = panel.gameObject().AddComponent<game::LevelButtonsSpawner>();
    // The container is the object that carries the grid layout, so buttons parented to it are the
    // ones the grid arranges.
    spawner.container = &list;
    spawner.levelButtonTemplate = MissionButtonTemplate();
    spawner.lockedLevelPopupTemplate =
        LockedPopupTemplate<game::LockedLevelBlockedPopup>("LockedMissionPopup", "ЗРОЗУМІЛО");
    // The popup hangs from the canvas, not from the tab panel, so it is centred on the whole
    // canvas and doesn't depend on the panel's state.
    spawner.lockedLevelPopupParent = &canvas;
    console.levelButtonsSpawner = &spawner;
    // Moved because this is the last use of catalog; anything added later that needs it must come
    // before this line.
    console.levelsConfig = std::move(catalog);
    return panel.gameObject();
}

}  // namespace scenes::menu
