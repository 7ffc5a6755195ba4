/*
 * Lays out the settings tab: a row of graphics quality buttons, two volume sliders, a rating
 * button and a note in one centred window. The component that runs them sits on a separate object
 * under the canvas, while the controls it points to live inside the tab panel, which is switched
 * off at the end. The quality buttons come from matching a fixed list of levels against the names
 * the engine reports.
 */
#include <algorithm>
#include <string>

#include "engine/render/QualitySettings.h"
#include "engine/ui/Slider.h"
#include "game/menus/SettingsPanel.h"
#include "scenes/menu/MenuLayout.h"
#include "scenes/menu/MenuTabs.h"

namespace scenes::menu {
namespace {

// Builds one caption, slider and percent row and returns the parts the settings component needs,
// tagged with the sound type. The caption doubles as the row object's name. In the 740 wide row
// the caption takes 0 to 200, the slider 210 to 610 and the percent text 630 to 740. y is the
// row's top edge, measured from the window's top.
game::GraphicsQualitySettingsUI::SoundSlider VolumeRow(engine::Transform& parent, const std::string& caption,
                                                       float y,
                                                       game::GraphicsQualitySettingsUI::SoundType type) {
    auto& row = At(parent, caption, Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, y), Vec2(740.f, 56.f));
    Text(At(row.transform(), "Caption", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(200.f, 40.f)),
         caption, 24.f, ui::kInk, true);
    auto& track =
        At(row.transform(), "Slider", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(210.f, 0.f), Vec2(400.f, 44.f));
    // The visible groove is only 12 high; this nearly transparent image makes the full 400 by 44
    // track the touch target, on the same object that carries the slider.
    ui::Touchable(ui::Image(track, Vec4(0.f, 0.f, 0.f, 0.001f)));  // more than the row takes the touch
    auto& groove = ui::Rect(track.transform(), "Groove", Vec2(0.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.5f),
                            Vec2(0.f), Vec2(0.f, 12.f));
    ui::Image(groove, Vec4(0.2f, 0.27f, 0.33f, 1.f), "button_rounded");
    auto& fill =
        ui::Rect(groove.transform(), "Fill", Vec2(0.f), Vec2(1.f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(0.f));
    ui::Image(fill, kAmber, "button_rounded");
    auto& handleArea =
        ui::Rect(track.transform(), "HandleArea", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f));
    // Anchored to the left edge of the area and stretched over its height: 36 wide and 44 - 8 = 36
    // high, so the circle stays round. Changing the track height means changing the width here
    // too.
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
}  // namespace

engine::GameObject& SettingsPanel(engine::Transform& canvas) {
    auto& panel = TabPanel(canvas, "Settings");
    auto& window = At(panel.transform(), "Window", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(840.f, 520.f));
    ui::Image(window, kWhite, "panel");
    // Has to come before any other child is added, since the shade must be the window's first
    // child to stay behind the texts and buttons.
    OpaqueShade(window);
    // On an object that is active from the start, so the stored quality applies before the tab is opened.
    auto& settings = engine::GameObject::Create("SettingsService", &canvas)
                         .AddComponent<game::GraphicsQualitySettingsUI>();
    Text(At(window.transform(), "Header", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -16.f),
            Vec2(760.f, 44.f)),
         "НАЛАШТУВАННЯ", 28.f, kAmber, true);
    Text(At(window.transform(), "Quality", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -78.f),
            Vec2(760.f, 36.f)),
         "Якість графіки", 24.f, ui::kInk, true);
    // The first field is looked up among the engine's quality names and must match one exactly;
    // the second is only what the player reads.
    const struct {
        const char* level;
        const char* label;
    } levels[] = {{"Low", "НИЗЬКА"}, {"Medium", "СЕРЕДНЯ"}, {"High", "ВИСОКА"}, {"Very High", "ДУЖЕ ВИСОКА"}};
    const auto& names = engine::render::QualitySettings::names();
    float x = -285.f;
    for (const auto& level : levels) {
        const auto it = std::find(names.begin(), names.end(), level.level);
        // A level the engine doesn't have gets no button and leaves no hole, because x advances
        // only after a button is placed. With all four, the centres are -285, -95, 95 and 285;
        // without Medium, High moves to -95 and the row ends at 95.
        if (it == names.end()) continue;
        engine::Button& button =
            ActionButton(window.transform(), std::string("Quality ") + level.level, level.label,
                         Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(x, -124.f), Vec2(180.f, 64.f), kSteel);
        // Relies on ActionButton making a child named Label with a Text on it; the result is used
        // without a check. The smaller font is for the long captions on 180 wide buttons.
        button.transform().Find("Label")->gameObject().GetComponent<engine::Text>()->fontSize = 19.f;
        // Grows the outline by 5 on each side, to 190 by 74. With buttons 190 apart, neighbouring
        // outlines meet but don't overlap.
        auto& mark =
            ui::Rect(button.transform(), "Selected", Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(10.f));
        ui::Image(mark, kWhite, "card_outline");
        mark.gameObject().SetActive(false);
        // Stores the level's index in the engine's list, not the button's place in the row. If the
        // engine listed only Low and High, High would be stored as 1, though it is third in
        // levels.
        settings.qualitySettingsData.push_back(
            {static_cast<int>(it - names.begin()), &button, &mark.gameObject()});
        x += 190.f;
    }
    using Type = game::GraphicsQualitySettingsUI::SoundType;
    // The quality buttons end at 124 + 64 = 188 below the top, so the rows start at 208 and 290;
    // the second ends at 346, above the rating button's top edge at 520 - 92 - 56 = 372.
    settings.soundsSliders.push_back(VolumeRow(window.transform(), "Музика", -208.f, Type::Music));
    settings.soundsSliders.push_back(VolumeRow(window.transform(), "Ефекти", -290.f, Type::SFX));
    settings.settingsWindow = &window.gameObject();
    settings.rateUsButton =
        &InfoPanelButton(window.transform(), "RateUs", "★ ОЦІНИТИ ГРУ", 340.f, 56.f, 92.f, kAmber);
    Text(At(window.transform(), "Note", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 24.f), Vec2(760.f, 50.f)),
         "Налаштування зберігаються на пристрої й діють після перезапуску.", 19.f, kSteel, false,
         HorizontalAlignment::Center);
    // Only the panel is switched off. The settings object is a child of the canvas, so it stays
    // active and keeps its pointers to the hidden controls.
    panel.gameObject().SetActive(false);
    return panel.gameObject();
}

}  // namespace scenes::menu
