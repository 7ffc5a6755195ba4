/*
 * Lays out the commander profile tab: emblem choices with a preview on the left, two columns of
 * callsign words on the right. The config decides how many cells are made, and each cell is
 * recorded in the controller as a button, its content and its outline. Cells are created with a
 * stock icon or an empty label, so the controller is what has the pointers to give them their real
 * look. The controller and the preview share the same config.
 */
#include <memory>
#include <string>
#include <vector>

#include "game/menus/CommanderProfile.h"
#include "game/menus/MenuSwitcher.h"
#include "game/menus/UiGridLayout.h"
#include "scenes/menu/MenuLayout.h"
#include "scenes/menu/MenuTabs.h"

namespace scenes::menu {

// The config may be null: the tab is still built, but with no emblem or word cells. The switcher
// is kept by address, so it must outlive the panel.
engine::GameObject& ProfilePanel(engine::Transform& canvas,
                                 std::shared_ptr<const game::CommanderConfig> config,
                                 game::MenuSwitcher& switcher) {
    auto& panel = TabPanel(canvas, "Profile");
    // Switched off before anything is added, so the whole tab is built under an inactive object;
    // whoever shows the tab has to activate it.
    panel.gameObject().SetActive(false);
    auto& profile = panel.gameObject().AddComponent<game::CommanderSettingsMenuController>();
    // Assigned without a move because config is read again below, for the preview and for the
    // three counts.
    profile.config = config;
    profile.menuSwitcher = &switcher;

    auto& emblems = SidePanel(panel.transform(), "Emblems", Side::Left, Vec2(500.f, 580.f));
    PanelHeader(emblems, "КОМАНДИР", 440.f);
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
    // In the 500 by 580 window this area is 420 by 290 and ends 476 below the top, 16 above the
    // Done button. Three columns take 3 * 128 + 2 * 12 = 408, and two rows take 2 * 112 + 12 =
    // 236, so there is room for six emblems. A third row would need 360 and reach the button.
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
        ui::Touchable(ui::Image(cell, kWhite, "card_frame"));
        auto& button = cell.gameObject().AddComponent<engine::Button>();
        auto& image =
            Icon(ui::Rect(cell.transform(), "Icon", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-32.f)),
                 "commander_chevrons", kAmber);
        // Options are appended in config order, so an option's position in the vector equals its
        // emblem index. Keep one push for each pass of the loop.
        profile.iconOptions.push_back({&button, &image, &Outline(cell.transform(), 0.f)});
    }
    profile.exitButton = &InfoPanelButton(emblems.transform(), "Done", "ГОТОВО", 300.f, 64.f, 24.f, kGreen);

    auto& callsign = SidePanel(panel.transform(), "Callsign", Side::Right, Vec2(720.f, 580.f));
    PanelHeader(callsign, "ПОЗИВНИЙ", 660.f);
    // Builds one word column and appends its options to out in index order, so position in the
    // vector is the word's index. It captures callsign by reference, which is fine because it is
    // called only inside this function.
    auto column = [&](const char* name, float x, int count,
                      std::vector<game::CommanderSettingsMenuController::WordOption>& out) {
        auto& col = At(callsign.transform(), name, Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(x, -76.f),
                       Vec2(320.f, 480.f));
        auto& layout = col.gameObject().AddComponent<game::UiGridLayout>();
        layout.columns = 1;
        layout.cellSize = Vec2(320.f, 64.f);
        // The row pitch is 64 + (kMinTouch - 64) = kMinTouch, whatever the cell height. If
        // kMinTouch were under 64 the spacing would turn negative and the cells would overlap.
        layout.spacing = Vec2(0.f, ui::kMinTouch - 64.f);  // the words' touch areas meet, never overlap
        for (int i = 0; i < count; ++i) {
            auto& cell = engine::RectTransform::Ensure(
                engine::GameObject::Create(std::string(name) + std::to_string(i), &col.transform()));
            ui::Touchable(ui::Image(cell, kWhite, "card_frame"));
            auto& button = cell.gameObject().AddComponent<engine::Button>();
            auto& label = Text(ui::Fill(cell.transform(), "Label"), "", 22.f, ui::kInk, true,
                               HorizontalAlignment::Center);
            label.wordWrapping = false;
            out.push_back({&button, &label, &Outline(cell.transform(), 0.f)});
        }
    };
    // Two columns of 320 at 30 and 370 leave a gap of 20 between them and 30 at each side of the
    // 720 wide window.
    column("FirstWord", 30.f, config ? config->FirstWordCount() : 0, profile.firstColumn);
    column("SecondWord", 370.f, config ? config->SecondWordCount() : 0, profile.secondColumn);
    return panel.gameObject();
}

}  // namespace scenes::menu
