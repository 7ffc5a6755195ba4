/*
 * Builds the battle's on-screen controls in code: the fire buttons, the results screen and the
 * zoom button. The builders share one pattern: make rects and graphics with the ui helpers, add
 * the game component to that object tree, then point the component's fields at the pieces just
 * made. Each returns a component, which is the caller's handle on what was built. The wiring is by
 * raw pointer into the tree, so a piece that is renamed is still found, but one that is replaced
 * must be wired again.
 */
#include "scenes/mission/BattleHud.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundEvent.h"
#include "game/battle_ui/AmmoDisplay.h"
#include "game/battle_ui/FovSwitcher.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/battle_ui/TutorialUIResult.h"
#include "game/battle_ui/WeaponButtonsBlockUI.h"
#include "game/battle_ui/WeaponFireButton.h"
#include "game/ui/UiCanvasGroupFadeTarget.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kSlate{0.071f, 0.086f, 0.102f, 0.78f};  // #12161A
constexpr Vec4 kAmber{0.941f, 0.627f, 0.125f, 1.f};    // #F0A020
constexpr Vec4 kWin{0.22f, 0.88f, 0.42f, 1.f};
constexpr Vec4 kLose{0.92f, 0.2f, 0.22f, 1.f};

// One slot: a round fire button with the weapon's icon, a cooldown ring over it, the round count beneath.
engine::RectTransform& Slot(engine::Transform& block, const char* name, Vec2 position, float size,
                            const char* icon, std::shared_ptr<const game::WeaponConfigBase> weapon,
                            int drumSlot, engine::KeyCode key) {
    // Anchored to the bottom right corner with a centred pivot, so a negative x moves left from
    // the edge. The gun's slot at (-150, 215) with size 170 spans 65 to 235 px from the right and
    // 130 to 300 px from the bottom.
    auto& slot = ui::Rect(block, name, Vec2(1.f, 0.f), Vec2(1.f, 0.f), Vec2(0.5f), position, Vec2(size));
    engine::Image& face = ui::Image(slot, Vec4(0.12f, 0.15f, 0.17f, 0.92f), "fire_button");
    ui::Touchable(face);
    auto& button = slot.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &face;
    auto& iconRect = ui::Rect(slot.transform(), "Icon", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 6.f),
                              Vec2(size * 0.62f, size * 0.3f));
    ui::Image(iconRect, Vec4(1.f), icon).preserveAspect = true;
    auto& overlay = ui::Fill(slot.transform(), "Cooldown");
    engine::Image& ring = ui::Image(overlay, Vec4(0.05f, 0.06f, 0.07f, 0.55f), "fire_button");
    // Filled lets part of the ring be drawn, which is what the cooldown visual below needs from
    // its cooldownFillImage.
    ring.type = engine::Image::Type::Filled;
    // Hidden until a cooldown needs it. The component that gets this object as its root sits on
    // the slot, not on the overlay, so switching the overlay off does not switch that component
    // off.
    overlay.gameObject().SetActive(false);

    auto& fire = slot.gameObject().AddComponent<game::WeaponFireButton>();
    // Copied here and moved into the AmmoDisplay at the end. The move has to stay the last use of
    // `weapon`, or the button would be left with a null pointer.
    fire.weapon = weapon;
    fire.useArsenalSelection = true;
    fire.arsenalDrumSlotIndex = drumSlot;
    fire.fireKey = key;
    button.onClick += {&fire, &game::WeaponFireButton::Fire};
    slot.gameObject().AddComponent<game::WeaponFireScale>();
    auto& visual = slot.gameObject().AddComponent<game::WeaponFireButtonCooldownVisual>();
    visual.cooldownOverlayRoot = &overlay.gameObject();
    visual.cooldownFillImage = &ring;

    // Hangs from the slot's bottom edge: the anchor is bottom centre and the pivot is the plate's
    // own top, 4 px lower. Under the gun's slot, whose bottom is at 130 px, the plate takes 86 to
    // 126 px.
    auto& countRect = ui::Rect(slot.transform(), "Count", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 1.f),
                               Vec2(0.f, -4.f), Vec2(size, 40.f));
    ui::Image(countRect, kSlate, "button_rounded").type = engine::Image::Type::Sliced;
    auto& labelRect = ui::Fill(countRect.transform(), "Label");
    ui::Label(labelRect, "", 28.f, kAmber, true).wordWrapping = false;
    countRect.gameObject().AddComponent<game::AmmoDisplay>().weaponToShow = std::move(weapon);
    return slot;
}

// Makes the picture for one outcome: a faint sprite at a tenth of full opacity, with the bar in
// full colour as its child, so switching the returned object shows or hides both. The bar's offset
// counts from the emblem's centre, itself 10 px above the panel's: 10 + 258 = 268, just inside the
// 560 px panel's top edge at 280.
engine::GameObject& Emblem(engine::Transform& panel, const char* name, const char* sprite, Vec4 color) {
    auto& rt = ui::Rect(panel, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 10.f), Vec2(380.f));
    ui::Image(rt, Vec4(color.x, color.y, color.z, 0.1f), sprite);
    // A bar of the outcome colour along the panel's top edge.
    auto& bar = ui::Rect(rt.transform(), "Bar", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 258.f),
                         Vec2(560.f, 6.f));
    ui::Image(bar, color);
    return rt.gameObject();
}

}  // namespace

game::WeaponButtonsBlockUI& BuildWeaponButtons(engine::Transform& canvas) {
    // The block fills the canvas; its slots sit in the right thumb's corner, 64 px or more from the edges.
    engine::GameObject& blockObject = engine::GameObject::Create("WeaponButtonsBlock", &canvas);
    engine::RectTransform::Ensure(blockObject).Stretch();
    // The block stays off while its slots are added and the list is filled, so nothing in it is
    // active half wired. Afterwards it gets back the state it had, not a forced "on".
    const bool wasActive = blockObject.activeSelf();
    blockObject.SetActive(false);
    auto& block = blockObject.AddComponent<game::WeaponButtonsBlockUI>();
    // The order here matches the drum slot numbers 0, 1 and 2 given to the slots; keep the two in
    // step when adding or moving a weapon.
    block.weaponButtonSlots = {
        &Slot(blockObject.transform(), "GunSlot", Vec2(-150.f, 215.f), 170.f, "machinegun",
              LoadDefinitionIfKnown<game::WeaponConfigBase>("weapons", "MachineGun"), 0,
              engine::KeyCode::Space),
        &Slot(blockObject.transform(), "RocketSlot", Vec2(-345.f, 180.f), 130.f, "rocket",
              LoadDefinitionIfKnown<game::WeaponConfigBase>("weapons", "HydraRockets"), 1,
              engine::KeyCode::Q),
        &Slot(blockObject.transform(), "GuidedSlot", Vec2(-150.f, 420.f), 130.f, "rocket",
              LoadDefinitionIfKnown<game::WeaponConfigBase>("weapons", "LaserGuidedRocket"), 2,
              engine::KeyCode::E),
    };
    blockObject.SetActive(wasActive);
    return block;
}

// Builds the whole panel first and adds the component last, when every piece it must point at
// exists. The component lives on the parent of the panel, so closing the panel leaves the
// component's own object active.
game::ResultsUI& BuildResultsScreen(engine::Transform& canvas, bool tutorial) {
    // Its own object holds the component; the panel below it is what Show opens.
    engine::GameObject& resultsObject = engine::GameObject::Create("ResultsUI", &canvas);
    engine::RectTransform::Ensure(resultsObject).Stretch();
    auto& panel = ui::Rect(resultsObject.transform(), "Panel", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f),
                           Vec2(0.f, -8.f), Vec2(880.f, 560.f));
    ui::Image(panel, Vec4(1.f), "panel").type = engine::Image::Type::Sliced;
    engine::Transform& p = panel.transform();
    // Both outcomes are built in the same place, one over the other; the component gets both and
    // has to show just one.
    engine::GameObject& win = Emblem(p, "WinImage", "results_emblem_win", kWin);
    engine::GameObject& lose = Emblem(p, "LoseImage", "results_emblem_lose", kLose);

    auto& titleRect =
        ui::Rect(p, "Title", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 10.f), Vec2(820.f, 130.f));
    auto& title = ui::Label(titleRect, "", 46.f, Vec4(1.f), true);

    auto& row =
        ui::Rect(p, "StarsRow", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 40.f), Vec2(420.f, 140.f));
    std::array<engine::Image*, 3> stars{};
    // The middle star is larger and 12 px higher than its neighbours. It spans -66 to 66 px and
    // the right one 80 to 184, which leaves 14 px between them.
    const float sizes[3] = {104.f, 132.f, 104.f};
    const float xs[3] = {-132.f, 0.f, 132.f};
    const float ys[3] = {-6.f, 6.f, -6.f};
    for (int i = 0; i < 3; ++i) {
        auto& slot = ui::Rect(row.transform(), "Star" + std::to_string(i + 1), Vec2(0.5f), Vec2(0.5f),
                              Vec2(0.5f), Vec2(xs[i], ys[i]), Vec2(sizes[i]));
        stars[static_cast<std::size_t>(i)] = &ui::Image(slot, Vec4(1.f), "star_empty");
    }

    auto& stats = ui::Label(
        ui::Rect(p, "Stats", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -86.f), Vec2(760.f, 40.f)), "",
        28.f, ui::kInk);

    // Each button is 320 px wide and centred 180 px off the middle, so 40 px stay free between the
    // two.
    engine::Button& menu = ui::Button(p, "MenuButton", "ГОЛОВНЕ МЕНЮ", Vec2(0.5f, 0.f), Vec2(-180.f, 84.f),
                                      Vec2(320.f, 84.f), Vec4(0.78f, 0.82f, 0.86f, 1.f));
    engine::Button& restart = ui::Button(p, "RestartButton", "ЩЕ РАЗ", Vec2(0.5f, 0.f), Vec2(180.f, 84.f),
                                         Vec2(320.f, 84.f), kAmber);
    // Relies on ui::Button having put a Text under each button. The smaller size and the single
    // line keep the longer caption on its button.
    for (engine::Button* button : {&menu, &restart}) {
        engine::Text* label = button->GetComponentInChildren<engine::Text>();
        label->fontSize = 28.f;
        label->wordWrapping = false;
    }

    // The cast gives both branches the type ResultsUI&, so `results` is the component itself and
    // the wiring below serves the tutorial's screen as well.
    auto& results = tutorial
                        ? static_cast<game::ResultsUI&>(resultsObject.AddComponent<game::TutorialUIResult>())
                        : resultsObject.AddComponent<game::ResultsUI>();
    results.titleMarginFromTop = 44.f;  // clear of the outcome bar
    results.panelRoot = &panel.gameObject();
    results.winImage = &win;
    results.loseImage = &lose;
    results.titleText = &title;
    results.statsText = &stats;
    results.starsRowRoot = &row.gameObject();
    // Added from left to right, the order in which the row was laid out.
    for (engine::Image* star : stars) results.resultStarImages.emplace_back(star);
    results.starDefaultSprite = ui::Sprite("star_empty");
    results.starEarnedSprite = ui::Sprite("star_filled");
    results.goToMenuButton = &menu;
    results.restartButton = &restart;
    results.winSound = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "WinSting");
    results.loseSound = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "LoseSting");
    results.titleTypingLoop = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "TypingLoop");
    results.starRevealSound = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "StarReveal");
    results.starSound = LoadDefinitionIfKnown<game::SoundEvent>("sounds", "StarReveal");
    return results;
}

// Expects the widest view first, since every label is measured against the front entry. The
// switcher keeps a pointer to `camera`, so the camera has to outlive the button. With fewer than
// two views nothing is built and the result is null, which callers must check.
game::UiCanvasGroupFadeTarget* BuildZoomButton(engine::Transform& canvas, engine::render::Camera& camera,
                                               const std::vector<float>& fieldsOfView) {
    if (fieldsOfView.size() < 2) return nullptr;
    auto config = std::make_shared<game::FovConfig>();
    // Drops whatever options a new FovConfig may start with, so the button steps through the given
    // views and no others.
    config->options.clear();
    for (std::size_t i = 0; i < fieldsOfView.size(); ++i) {
        game::FovConfig::FovOption option;
        // The label's power is the ratio of the half-angle tangents, with 0.0174533 turning
        // degrees into radians. From 60 to 30 degrees it is 0.577 / 0.268 = 2.15, shown as "2×";
        // the first view gives "1×".
        option.fieldOfView = fieldsOfView[i];
        // Magnification against the widest view, as the drone's optics would read it.
        const float power = std::tan(0.5f * fieldsOfView.front() * 0.0174533f) /
                            std::tan(0.5f * fieldsOfView[i] * 0.0174533f);
        char label[16];
        // Rounds to a whole number, so 60 to 45 degrees (1.39) also reads "1×". The sign takes two
        // bytes in UTF-8, and snprintf cuts an overlong text to the buffer and still ends it with
        // a null.
        std::snprintf(label, sizeof label, "%.0f\xC3\x97", static_cast<double>(power));
        option.text = label;
        config->options.push_back(std::move(option));
    }
    // Sits above the guided rocket's slot: that one ends at 485 px from the bottom, this one
    // starts at 512.
    auto& rect = ui::Rect(canvas, "ZoomButton", Vec2(1.f, 0.f), Vec2(1.f, 0.f), Vec2(0.5f),
                          Vec2(-150.f, 560.f), Vec2(96.f));
    engine::Image& face = ui::Image(rect, Vec4(0.12f, 0.15f, 0.17f, 0.85f), "fire_button");
    ui::Touchable(face);
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &face;
    auto& labelRect = ui::Fill(rect.transform(), "Label");
    engine::Text& label = ui::Label(labelRect, "", 30.f, kAmber, true);
    auto& zoom = rect.gameObject().AddComponent<game::FovSwitcher>();
    zoom.targetCamera = &camera;
    zoom.config = std::move(config);
    zoom.switchButton = &button;
    zoom.text = &label;
    // Added to the button's own object, so the target covers the face and the label together.
    return &rect.gameObject().AddComponent<game::UiCanvasGroupFadeTarget>();
}

}  // namespace scenes
