/*
 * Builds the overlay drawn over a running battle: the aiming layer with compass and outline boxes,
 * the allies' health bar, the active buffs, the panel naming who destroyed the last ally and, on
 * request, the pause menu. BuildBattleOverlay runs one builder per part under an inactive root;
 * each adds its game component, creates the child rects and images, stores them in the component's
 * fields and records the component in the returned struct. Activating the root then wakes them
 * together. The pause menu is the exception: it sits on its own canvas and wakes inside its
 * builder, while the button that opens it stays on the overlay.
 */
#include "scenes/overlay/BattleOverlay.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle_ui/ActiveBuffsPanelUI.h"
#include "game/battle_ui/AimCanvasUI.h"
#include "game/battle_ui/AllyTotalHealthUI.h"
#include "game/battle_ui/DefeatKillerPresentation.h"
#include "game/battle_ui/InGameMainUI.h"
#include "game/battle_ui/InGamePauseMenu.h"
#include "game/mission/LevelManager.h"
#include "game/ui/UiCanvasGroupFadeTarget.h"
#include "scenes/UiBuilder.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kHudWhite{0.94f, 0.96f, 0.97f, 0.95f};
constexpr Vec4 kEnemyRed{1.f, 0.33f, 0.27f, 1.f};
constexpr Vec4 kAllyGreen{0.45f, 0.9f, 0.5f, 1.f};
constexpr Vec4 kBoostBlue{0.38f, 0.7f, 1.f, 1.f};
// Backing for bars, cells and panels. It lets more of the battlefield through than kTextBacking,
// which is meant for text that needs the contrast.
constexpr Vec4 kBacking{0.04f, 0.05f, 0.06f, 0.55f};
// Behind a text over the battlefield: dark enough that the text keeps 4.5:1 over bright sky or sand.
constexpr Vec4 kTextBacking{0.04f, 0.05f, 0.06f, 0.9f};
// The compass's north, lighter than the enemy red so it reads on the dark backing.
constexpr Vec4 kCompassNorth{1.f, 0.42f, 0.36f, 1.f};
constexpr Vec4 kGold{1.f, 0.84f, 0.3f, 1.f};

// Decoration only: the overlay never takes a touch meant for the view or the fire buttons.
engine::Image& Deco(engine::RectTransform& rect, const Vec4& color, const std::string& sprite = "") {
    // Returns the image by reference because several callers store its address in a component's
    // field.
    engine::Image& image = ui::Image(rect, color, sprite);
    image.raycastTarget = false;
    return image;
}

// Passes one anchor as both the minimum and the maximum, so the size is absolute and the position
// is the offset from that point of the parent to the rect's own pivot. With anchor (0, 1), pivot
// (0, 1) and position (24, -16), the rect's top left corner lies 24 right of and 16 below the
// parent's.
engine::RectTransform& Anchored(engine::Transform& parent, const char* name, Vec2 anchor, Vec2 pivot,
                                Vec2 position, Vec2 size) {
    return ui::Rect(parent, name, anchor, anchor, pivot, position, size);
}

engine::RectTransform& Stretched(engine::Transform& parent, const char* name) {
    return ui::Fill(parent, name);
}

// An outline box with its two health bars above it; enemies red, allies green.
engine::ObjectTemplate ContourTemplate(const char* name, Vec4 tint) {
    // The tint is captured by value because the recipe can run after this function has returned.
    // The child pointers are taken inside it, so each box's component refers to its own bars.
    return engine::ObjectTemplate(name, [tint](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        rect.SetSizeDelta(Vec2(80.f));
        Deco(rect, tint, "outline_corners");
        root.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
        // Anchored along the box's whole top edge with a width delta of 0, so the bars stay as
        // wide as the box whatever its size. The bottom pivot leaves a gap of 6 and the track is 7
        // high, so it covers 6 to 13 units above the box.
        auto& track = ui::Rect(root.transform(), "HealthTrack", Vec2(0.f, 1.f), Vec2(1.f, 1.f),
                               Vec2(0.5f, 0.f), Vec2(0.f, 6.f), Vec2(0.f, 7.f));
        Deco(track, kBacking, "bar_fill");
        // Created before the instant bar and so drawn beneath it: where this one is longer, its
        // pale end shows past the tinted one. The left pivot keeps the left edge in place when a
        // bar's width or scale changes.
        auto& smooth = ui::Fill(track.transform(), "Smooth");
        smooth.SetPivot(Vec2(0.f, 0.5f));
        Deco(smooth, Vec4(1.f, 0.95f, 0.85f, 0.85f), "bar_fill");
        auto& instant = ui::Fill(track.transform(), "Instant");
        instant.SetPivot(Vec2(0.f, 0.5f));
        Deco(instant, tint, "bar_fill");
        // Both the ally and the enemy template use this component; they differ in name and tint
        // alone.
        auto& bars = root.AddComponent<game::EnemyContourUI>();
        bars.hpBarInstant = &instant;
        bars.hpBarSmooth = &smooth;
    });
}

// A bar across the arrow container with its head at the right end; the view turns it toward the enemy.
engine::ObjectTemplate ArrowTemplate() {
    return engine::ObjectTemplate("EnemyArrow", [](engine::GameObject& root) {
        auto& rect = engine::RectTransform::Ensure(root);
        rect.SetSizeDelta(Vec2(0.f, 40.f));
        root.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
        // Anchor and pivot both sit at the middle of the right end, so the 40-unit head ends flush
        // with the bar and swings round with it when the bar is turned.
        auto& head = ui::Rect(root.transform(), "Head", Vec2(1.f, 0.5f), Vec2(1.f, 0.5f), Vec2(1.f, 0.5f),
                              Vec2(0.f), Vec2(40.f));
        Deco(head, kEnemyRed, "offscreen_arrow");
    });
}

void BuildAim(engine::Transform& root, BattleOverlay& out) {
    auto& layer = Stretched(root, "AimCanvas");
    // The view and its driver share the layer's object. The view receives the rects, templates and
    // zone sizes below, while the driver is given just the view.
    auto& view = layer.gameObject().AddComponent<game::AimCanvasLogicUI>();
    auto& driver = layer.gameObject().AddComponent<game::AimCanvasUI>();
    driver.logicUI = &view;
    view.fadeCanvasGroup = &layer.gameObject().AddComponent<engine::CanvasGroup>();
    // The layer covers the whole overlay, so its group must let touches through to whatever lies
    // below.
    view.fadeCanvasGroup->blocksRaycasts = false;

    // Outline boxes first, so the crosshair is drawn over them.
    auto& allies = Stretched(layer.transform(), "AllyBoxes");
    auto& enemies = Stretched(layer.transform(), "EnemyBoxes");
    view.allyDetectionContainer = &allies;
    view.enemyDetectionContainer = &enemies;
    view.allyContourTemplate = ContourTemplate("AllyBox", kAllyGreen);
    view.enemyContourTemplate = ContourTemplate("EnemyBox", kEnemyRed);

    // The arrows ride a ring around the crosshair; the zones are measured on the same 560-unit width.
    auto& arrows =
        Anchored(layer.transform(), "EnemyArrows", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(560.f, 40.f));
    view.enemyCompassContainer = &arrows;
    view.enemyCompassArrowTemplate = ArrowTemplate();
    // Against the 560-unit width these come to 112 units for hiding an arrow, 235.2 for showing it
    // and 280, half the width, for detection. Changing the width of EnemyArrows moves all of these
    // zones.
    view.enemyCompassHideRadiusFactor = 0.2f;
    view.enemyCompassShowRadiusFactor = 0.42f;
    view.enemyDetectionRadiusFactor = 0.5f;
    view.allyDetectionRadiusFactor = 0.5f;

    // Brackets, ring and dot are concentric, at 92, 64 and 14 units. The view gets the brackets
    // alone, so anything it does to its crosshair rect leaves the other two as they are.
    auto& brackets = Anchored(layer.transform(), "Crosshair", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(92.f));
    Deco(brackets, kHudWhite, "crosshair_brackets");
    view.crosshair = &brackets;
    Deco(Anchored(layer.transform(), "CrosshairRing", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(64.f)),
         kHudWhite, "crosshair");
    Deco(Anchored(layer.transform(), "CrosshairDot", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(14.f)),
         kHudWhite, "crosshair_dot");
    // Starts with an alpha of 0, so the marker is invisible until its image, handed to the view
    // here, gets a new colour.
    auto& marker = Anchored(layer.transform(), "HitMarker", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(72.f));
    view.damageIndicatorRect = &marker;
    view.damageIndicatorImage = &Deco(marker, Vec4(1.f, 1.f, 1.f, 0.f), "hit_marker");

    // Compass along the top, between the allies' bar and the pause button at the narrowest screen: letters
    // 100 units per quarter turn, a ruler of three 120-unit segments under them.
    auto& compass = Anchored(layer.transform(), "Compass", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -14.f),
                             Vec2(500.f, 64.f));
    Deco(compass, kTextBacking, "button_rounded");
    // At 100 units per quarter turn the full circle takes 400 units, which fits the 500-unit
    // backing. The segment length has to match the 120-unit width given to the ruler rects below;
    // if they differ, the ruler shows gaps or overlaps.
    view.compassLetterSpacing = 100.f;
    view.bottomLineSegmentLength = 120.f;
    // Pairs each letter with the view field it fills, so one loop can build all four. North is
    // recognised by the address of its field, not by its text.
    const struct {
        const char* name;
        const char* letter;
        engine::Ref<engine::RectTransform>* field;
    } letters[] = {{"N", "N", &view.compassN},
                   {"E", "E", &view.compassE},
                   {"S", "S", &view.compassS},
                   {"W", "W", &view.compassW}};
    for (const auto& l : letters) {
        // All four letters start at the same spot in the centre; nothing here spreads them out,
        // that takes the letter spacing given to the view.
        auto& rect = Anchored(compass.transform(), l.name, Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -4.f),
                              Vec2(40.f, 30.f));
        ui::Label(rect, l.letter, 24.f, l.field == &view.compassN ? kCompassNorth : kHudWhite, true);
        *l.field = &rect;
    }
    engine::Ref<engine::RectTransform>* segments[] = {&view.bottomLineSegment0, &view.bottomLineSegment1,
                                                      &view.bottomLineSegment2};
    // The count has to equal the length of the segments array. The segments also start on top of
    // one another.
    for (int k = 0; k < 3; ++k) {
        auto& seg = Anchored(compass.transform(), ("Ruler" + std::to_string(k)).c_str(), Vec2(0.5f, 0.f),
                             Vec2(0.5f, 0.f), Vec2(0.f, 6.f), Vec2(120.f, 18.f));
        Deco(seg, Vec4(1.f, 1.f, 1.f, 0.8f), "compass_ruler");
        *segments[k] = &seg;
    }
    // Hung by its top from the compass's bottom edge and raised by 2: of its 14 units, 2 overlap
    // the backing and 12 stick out below.
    Deco(Anchored(compass.transform(), "Pointer", Vec2(0.5f, 0.f), Vec2(0.5f, 1.f), Vec2(0.f, 2.f),
                  Vec2(20.f, 14.f)),
         kGold, "compass_pointer");

    // Tilt bar on the left edge: full while level, its top sinks as the view looks down.
    auto& tiltTrack = Anchored(layer.transform(), "TiltTrack", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f),
                               Vec2(40.f, -40.f), Vec2(12.f, 280.f));
    Deco(tiltTrack, kBacking, "bar_fill");
    // The view gets this fill, not the track. The frame is its sibling and is created later, so it
    // keeps its full height and is drawn over the fill while the fill shrinks.
    auto& tilt = Stretched(tiltTrack.transform(), "Tilt");
    Deco(tilt, Vec4(kHudWhite.x, kHudWhite.y, kHudWhite.z, 0.8f), "bar_fill");
    view.cameraVerticalTilt = &tilt;
    Deco(Stretched(tiltTrack.transform(), "Frame"), kHudWhite, "bar_frame");
    // "НАХИЛ" means "tilt". The label hangs 6 units under the track and has its own backing, as
    // the track is too narrow to lie behind the word.
    auto& tiltLabel = Anchored(tiltTrack.transform(), "TiltLabel", Vec2(0.5f, 0.f), Vec2(0.5f, 1.f),
                               Vec2(0.f, -6.f), Vec2(80.f, 24.f));
    Deco(tiltLabel, kTextBacking, "button_rounded");
    ui::Label(ui::Fill(tiltLabel.transform(), "Label"), "НАХИЛ", 15.f, kHudWhite, true);

    out.aim = &driver;
    out.aimView = &view;
}

void BuildAlliesBar(engine::Transform& root, BattleOverlay& out) {
    auto& panel =
        Anchored(root, "AlliesHealth", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(24.f, -16.f), Vec2(340.f, 90.f));
    panel.SetPivot(Vec2(0.f, 1.f));
    panel.SetAnchoredPosition(Vec2(24.f, -16.f));
    Deco(panel, kBacking, "button_rounded");
    auto& bar = panel.gameObject().AddComponent<game::AllyTotalHealthUI>();

    auto& title = ui::Label(Anchored(panel.transform(), "Title", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                     Vec2(16.f, -8.f), Vec2(200.f, 26.f)),
                            "СОЮЗНИКИ", 18.f, ui::kInk, true);
    title.rectTransform()->SetPivot(Vec2(0.f, 1.f));
    title.rectTransform()->SetAnchoredPosition(Vec2(16.f, -8.f));
    title.horizontalAlignment = engine::HorizontalAlignment::Left;
    auto& percent = ui::Label(Anchored(panel.transform(), "Percent", Vec2(1.f, 1.f), Vec2(1.f, 1.f),
                                       Vec2(-16.f, -8.f), Vec2(90.f, 26.f)),
                              "100%", 20.f, ui::kInk, true);
    percent.horizontalAlignment = engine::HorizontalAlignment::Right;

    // The track the bars fill and the star markers stand on.
    // From the bottom: the star markers' row, the track, the title row.
    auto& track = ui::Rect(panel.transform(), "Track", Vec2(0.f, 0.f), Vec2(1.f, 0.f), Vec2(0.5f, 0.f),
                           Vec2(0.f, 30.f), Vec2(-32.f, 20.f));
    Deco(track, Vec4(0.1f, 0.12f, 0.13f, 0.9f), "bar_fill");
    // Drawn under the instant bar, so a loss can be seen: with this bar at 80% and the green one
    // at 60%, the stretch between them shows red.
    auto& smooth = Stretched(track.transform(), "Trailing");
    Deco(smooth, Vec4(1.f, 0.45f, 0.35f, 0.9f), "bar_fill");
    auto& instant = Stretched(track.transform(), "Instant");
    Deco(instant, kAllyGreen, "bar_fill");
    auto& frameRect = Stretched(track.transform(), "Frame");
    engine::Image& frame = Deco(frameRect, kHudWhite, "bar_frame");
    // The buff's extra pool as a strip along the top of the track.
    auto& boostRow = ui::Rect(track.transform(), "BoostRow", Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(0.5f, 1.f),
                              Vec2(0.f, -2.f), Vec2(-8.f, 5.f));
    Deco(boostRow, Vec4(0.1f, 0.12f, 0.13f, 0.9f), "bar_fill");
    auto& boost = Stretched(boostRow.transform(), "Boost");
    Deco(boost, kBoostBlue, "bar_fill");

    bar.hpBarInstant = &instant;
    bar.hpBarSmooth = &smooth;
    bar.hpBarBoost = &boost;
    // The row is listed as an object, so switching it takes the strip's backing and its blue fill
    // together.
    bar.healthBoostObjects = {&boostRow.gameObject()};
    bar.hpPercentLabels = {&percent};
    bar.damagePulseLabels = {&percent};
    bar.damagePulseGraphics = {{&frameRect, &frame}};
    bar.hudStarTrackRect = &track;
    // Looks the level manager up at each call instead of keeping a pointer, so the overlay can be
    // built before the manager exists. Without one it returns false and leaves both outputs
    // untouched.
    bar.starThresholdsSource = [](float& two, float& three) {
        game::LevelManager* manager = engine::FindFirst<game::LevelManager>();
        if (!manager) return false;
        manager->GetAllyHpPoolStarThresholdsPercent(two, three);
        return true;
    };
    bar.hudStarIconSpriteSecured = ui::Sprite("star_filled");
    bar.hudStarIconSpriteAtRisk = ui::Sprite("star_empty");
    // Slot 0 is the two-star marker and the next the three-star one, and they must be added in
    // that order. Each stick starts at the track's left end; the track rect and the thresholds
    // source given above are what a position can be worked out from.
    for (int i = 0; i < game::AllyTotalHealthUI::HudStarSlotsUsed; ++i) {
        auto& stick = Anchored(track.transform(), i == 0 ? "TwoStarMarker" : "ThreeStarMarker",
                               Vec2(0.f, 0.5f), Vec2(0.5f), Vec2(0.f), Vec2(3.f, 28.f));
        engine::Image& stickImage = Deco(stick, Vec4(1.f));
        // The star hangs from the stick's foot. The 28-unit stick is centred on the track, 40
        // above the panel's bottom, so its foot is at 26; stars of 18 and 22 units then end at 8
        // and 4, still inside the panel.
        auto& starRect = Anchored(stick.transform(), "Star", Vec2(0.5f, 0.f), Vec2(0.5f, 1.f), Vec2(0.f, 0.f),
                                  Vec2(i == 0 ? 18.f : 22.f));
        engine::Image& star = Deco(starRect, kGold, "star_filled");
        bar.hudStarMarkers.push_back({&star, &stickImage});
    }
    out.alliesBar = &bar;
}

void BuildBuffs(engine::Transform& root, const BattleOverlayLinks& links, BattleOverlay& out) {
    // The allies' panel ends 16 + 90 = 106 units below the top, so starting at 118 leaves a gap of
    // 12. Moving or resizing that panel means changing this offset too.
    auto& panel =
        Anchored(root, "ActiveBuffs", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(24.f, -118.f), Vec2(300.f, 84.f));
    panel.SetPivot(Vec2(0.f, 1.f));
    panel.SetAnchoredPosition(Vec2(24.f, -118.f));
    auto& buffs = panel.gameObject().AddComponent<game::ActiveBuffsPanelUI>();
    buffs.catalog = links.buffCatalog;
    buffs.panelRoot = &panel.gameObject();
    buffs._canvasGroup = &panel.gameObject().AddComponent<engine::CanvasGroup>();
    buffs._canvasGroup->blocksRaycasts = false;
    // Cells are 52 wide at a step of 58, so 6 apart; the fifth runs from 232 to 284 within the
    // 300-unit panel. A sixth would end at 342 and stick out. With the timer below it a cell takes
    // 52 + 2 + 22 = 76 of the 84 units of height.
    for (int i = 0; i < 5; ++i) {
        auto& cell = Anchored(panel.transform(), ("Cell" + std::to_string(i)).c_str(), Vec2(0.f, 1.f),
                              Vec2(0.f, 1.f), Vec2(static_cast<float>(i) * 58.f, 0.f), Vec2(52.f));
        Deco(cell, kBacking, "button_rounded");
        auto& iconRect =
            ui::Rect(cell.transform(), "Icon", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(36.f));
        engine::Image& icon = Deco(iconRect, kGold);
        icon.preserveAspect = true;
        auto& timerRect = Anchored(cell.transform(), "Timer", Vec2(0.5f, 0.f), Vec2(0.5f, 1.f),
                                   Vec2(0.f, -2.f), Vec2(64.f, 22.f));
        engine::Text& timer = ui::Label(timerRect, "", 15.f, ui::kInk, true);
        buffs.cells.push_back({&cell.gameObject(), &icon, &timer});
    }
    out.buffs = &buffs;
}

void BuildDefeat(engine::Transform& root, BattleOverlay& out) {
    engine::GameObject& holder = engine::GameObject::Create("DefeatPresentation", &root);
    engine::RectTransform::Ensure(holder).Stretch();
    auto& aim = holder.AddComponent<game::DefeatKillerCameraAim>();
    // Placed below the compass, whose pointer reaches 14 + 64 + 12 = 90 units from the top, so 116
    // leaves 26 between them.
    auto& overlay = Anchored(holder.transform(), "KillerPanel", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                             Vec2(0.f, -116.f), Vec2(520.f, 128.f));
    Deco(overlay, Vec4(0.07f, 0.02f, 0.02f, 0.82f), "button_rounded");
    Deco(Stretched(overlay.transform(), "Edge"), Vec4(kEnemyRed.x, kEnemyRed.y, kEnemyRed.z, 0.9f),
         "bar_frame");
    // The caption reads "The last ally was destroyed by", so the title under it has to be the
    // killer's name for the two to make sense together.
    ui::Label(Anchored(overlay.transform(), "Caption", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -10.f),
                       Vec2(480.f, 26.f)),
              "ОСТАННЬОГО СОЮЗНИКА ЗНИЩИВ", 17.f, kEnemyRed, true);
    engine::Text& title = ui::Label(
        Anchored(overlay.transform(), "Title", Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -4.f), Vec2(480.f, 40.f)),
        "", 30.f, ui::kInk, true);
    engine::Text& subtitle = ui::Label(Anchored(overlay.transform(), "Subtitle", Vec2(0.5f, 0.f),
                                                Vec2(0.5f, 0.f), Vec2(0.f, 12.f), Vec2(480.f, 26.f)),
                                       "", 18.f, ui::kMuted);
    // Sits on the holder rather than on the panel it shows. The panel is switched off below, and a
    // component on it would be switched off as well.
    auto& presentation = holder.AddComponent<game::DefeatKillerPresentation>();
    presentation.killerCameraAim = &aim;
    presentation.overlayRoot = &overlay.gameObject();
    presentation.killerTitleText = &title;
    presentation.killerSubtitleText = &subtitle;
    overlay.gameObject().SetActive(false);
    out.defeat = &presentation;
}

void BuildPause(engine::Transform& hudRoot, const BattleOverlayLinks& links, BattleOverlay& out) {
    // A canvas of its own, not a child of the overlay, so the menu's place among the canvases
    // comes from links.pauseSortingOrder and the overlay's active state does not affect it.
    engine::Canvas& canvas =
        ui::Canvas("PauseCanvas", links.pauseSortingOrder);  // its dim covers the cutout too
    engine::Transform& c = canvas.transform();
    engine::GameObject& holder = engine::GameObject::Create("PauseMenu", &c);
    engine::RectTransform::Ensure(holder).Stretch();
    holder.SetActive(false);  // wakes once its fields are set

    auto& panel = Stretched(holder.transform(), "PausePanel");
    ui::Image(panel, Vec4(0.02f, 0.03f, 0.04f, 0.66f));  // takes every touch while paused
    auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
    auto& box = Anchored(panel.transform(), "Box", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(440.f, 400.f));
    ui::Image(box, Vec4(0.09f, 0.11f, 0.13f, 0.96f), "panel");
    Deco(Anchored(box.transform(), "Icon", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -24.f), Vec2(56.f)),
         kHudWhite, "pause_icon");
    ui::Label(Anchored(box.transform(), "Title", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -88.f),
                       Vec2(400.f, 40.f)),
              "ПАУЗА", 32.f, ui::kInk, true);
    engine::Button& resume = ui::Button(box.transform(), "Continue", "Продовжити", Vec2(0.5f, 1.f),
                                        Vec2(0.f, -160.f), Vec2(340.f, 60.f), ui::kAccent);
    // Rows step down by the minimum touch size plus 4, so touch areas of that height stay 4 units
    // apart. A new row should use the same step, and the 400-unit box must still hold it.
    engine::Button& restart =
        ui::Button(box.transform(), "Restart", "Почати знову", Vec2(0.5f, 1.f),
                   Vec2(0.f, -160.f - ui::kMinTouch - 4.f), Vec2(340.f, 60.f), Vec4(0.85f, 0.88f, 0.9f, 1.f));
    engine::Button& leave = ui::Button(box.transform(), "MainMenu", "Вийти в меню", Vec2(0.5f, 1.f),
                                       Vec2(0.f, -160.f - 2.f * (ui::kMinTouch + 4.f)), Vec2(340.f, 60.f),
                                       Vec4(0.85f, 0.88f, 0.9f, 1.f));

    // The menu is on the holder and the panel is a child, so the panel can be hidden while the
    // menu stays active.
    auto& menu = holder.AddComponent<game::InGamePauseMenu>();
    menu.pausePanelRoot = &panel.gameObject();
    menu.continueButton = &resume;
    menu.restartButton = &restart;
    menu.mainMenuButton = &leave;
    menu.pauseCanvasGroup = &group;
    menu.toggleWithEscapeKey = true;
    // Finds the manager when the player leaves, not when the menu is built; without one nothing is
    // logged.
    menu.logManualExit = [] {
        if (game::LevelManager* manager = engine::FindFirst<game::LevelManager>())
            manager->OnExitLevelAnalyticLog();
    };
    holder.SetActive(true);

    // The pause button sits top right on the mission's own canvas, far from the thumb corner's fire buttons.
    auto& buttonRect = Anchored(hudRoot, "PauseButton", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Vec2(-20.f, -16.f),
                                Vec2(64.f, 64.f));
    buttonRect.SetPivot(Vec2(1.f, 1.f));
    buttonRect.SetAnchoredPosition(Vec2(-20.f, -16.f));
    // A plain image instead of Deco, because this face has to receive the touch; the icon above it
    // is decoration and lets the touch through.
    engine::Image& face = ui::Image(buttonRect, kBacking, "button_rounded");
    ui::Touchable(face);
    Deco(ui::Rect(buttonRect.transform(), "Icon", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(44.f)),
         kHudWhite, "pause_icon");
    auto& open = buttonRect.gameObject().AddComponent<engine::Button>();
    open.targetGraphic = &face;
    // Links the button on the overlay to the menu on the other canvas. The binding holds the
    // menu's address, so the menu has to live as long as the button can be pressed.
    open.onClick += {&menu, &game::InGamePauseMenu::OpenPause};
    // The fade target, not the button component, is what callers get and what is listed for
    // switching off when the level finishes.
    out.pauseButton = &buttonRect.gameObject().AddComponent<game::UiCanvasGroupFadeTarget>();
    out.pause = &menu;
    out.pauseCanvas = &canvas;
}

}  // namespace

BattleOverlay BuildBattleOverlay(engine::Transform& canvasRoot, const BattleOverlayLinks& links) {
    BattleOverlay out;
    engine::GameObject& hud = engine::GameObject::Create("BattleOverlay", &canvasRoot);
    engine::RectTransform::Ensure(hud).Stretch();
    hud.SetActive(false);  // the components wake together once every field is set
    // The aiming layer comes first so that the bars and panels built after it are drawn over its
    // boxes and arrows.
    BuildAim(hud.transform(), out);
    BuildAlliesBar(hud.transform(), out);
    BuildBuffs(hud.transform(), links, out);
    BuildDefeat(hud.transform(), out);
    // Without this request the pause fields of the result stay as they were initialised, so
    // callers have to check them before use.
    if (links.pauseMenu) BuildPause(hud.transform(), links, out);
    hud.SetActive(true);
    // The main UI is optional; without it nothing is registered. The defeat presentation and the
    // pause menu are left out of the list, so finishing the level does not disable them through
    // it. Entries are appended, so a second overlay built for the same main UI would add its own
    // beside the first.
    if (game::InGameMainUI* root = links.inGameMainUI) {
        root->disableOnLevelFinished.emplace_back(out.aimView);
        root->disableOnLevelFinished.emplace_back(out.alliesBar);
        root->disableOnLevelFinished.emplace_back(out.buffs);
        if (out.pauseButton) root->disableOnLevelFinished.emplace_back(out.pauseButton);
    }
    return out;
}

}  // namespace scenes
