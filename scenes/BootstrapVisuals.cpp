/*
 * Builds the visuals of the start-up scene in code: the logo with its camera, and the two
 * advertisement canvases. Each builder creates a canvas, fills it with children, attaches the
 * components that run it and returns a pointer that the bootstrap scene stores in its loader.
 * Nothing is shared between the canvases, so each can be shown, hidden or kept on its own.
 */
#include "scenes/BootstrapVisuals.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdPlaceholderView.h"
#include "game/audio/UiSoundConfig.h"
#include "game/audio/UiSoundService.h"
#include "game/startup/BootstrapLogo.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"

namespace scenes {

using engine::Vec2;
using engine::Vec4;

game::BootstrapLogo* BuildLogo() {
    // The bootstrap scene has no world; its camera only clears behind the logo.
    engine::GameObject& cam = engine::GameObject::Create("Camera");
    auto& camera = cam.AddComponent<engine::render::Camera>();
    // The backdrop is opaque, so this colour comes into view only as the logo fades out.
    camera.clearFlags = engine::render::CameraClearFlags::SolidColor;
    camera.backgroundColor = ui::kNight;

    engine::Canvas& canvas = ui::Canvas("Logo", 10);
    engine::Transform& root = canvas.transform();
    // Sits on the canvas object itself, above the backdrop, emblem and labels, so that one alpha
    // fades them all together.
    auto& group = canvas.gameObject().AddComponent<engine::CanvasGroup>();
    ui::Image(ui::Fill(root, "Backdrop"), Vec4(0.07f, 0.09f, 0.11f, 1.f));
    ui::Image(ui::Rect(root, "Emblem", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 90.f), Vec2(120.f)),
              ui::kAccent, "crosshair")
        .type = engine::Image::Type::Simple;
    ui::Label(
        ui::Rect(root, "Title", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -20.f), Vec2(900.f, 110.f)),
        "KORVANTH", 96.f, ui::kInk, true);
    // The title's box, 110 high and centred at -20, ends at -75, where this one, 40 high and
    // centred at -95, begins. Resizing either means moving the other.
    ui::Label(
        ui::Rect(root, "Subtitle", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -95.f), Vec2(900.f, 40.f)),
        "ОПЕРАТОР УДАРНОГО ДРОНА", 26.f, ui::kMuted);

    auto& fade = canvas.gameObject().AddComponent<game::BootstrapLogo>();
    // The group and the fade component are on the same object, so the reference needs no lookup.
    fade._canvasGroup = &group;
    fade._fadeWait = 0.6f;
    fade._fadeTime = 0.8f;
    return &fade;
}

engine::GameObject* BuildAdsFader() {
    engine::Canvas& canvas = ui::Canvas("AdsFader", 1000);
    engine::Transform& root = canvas.transform();
    // At 0.96 alpha the scene beneath still shows through faintly.
    ui::Image(ui::Fill(root, "Cover"), Vec4(0.02f, 0.03f, 0.04f, 0.96f));
    auto& panel = ui::Rect(root, "Advert", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(760.f, 420.f));
    ui::Image(panel, Vec4(0.16f, 0.19f, 0.23f, 1.f), "panel");
    ui::Label(ui::Rect(panel.transform(), "Tag", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                       Vec2(0.f, -30.f), Vec2(700.f, 40.f)),
              "РЕКЛАМА", 28.f, ui::kMuted, true);
    ui::Label(ui::Rect(panel.transform(), "Pitch", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 30.f),
                       Vec2(700.f, 120.f)),
              "Korvanth: більше місій — більше зірок", 40.f, ui::kInk, true);
    // Left blank here, because the label is handed to AdPlaceholderView below.
    auto& countdown = ui::Label(ui::Rect(panel.transform(), "Countdown", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f),
                                         Vec2(0.f, -60.f), Vec2(700.f, 50.f)),
                                "", 30.f, ui::kAccent);
    // Anchored to the panel's top right corner, with a negative offset that pulls it inside.
    auto& close = ui::Button(panel.transform(), "Close", "×", Vec2(1.f, 1.f), Vec2(-36.f, -36.f), Vec2(56.f),
                             Vec4(0.85f, 0.87f, 0.9f, 1.f));
    auto& sounds = canvas.gameObject().AddComponent<game::UiButtonClickSound>();
    sounds.uiSounds = LoadDefinition<game::UiSoundConfig>("ui_sounds", "UiSoundConfig");
    // Comes after the close button exists and the sound config is assigned; keep new buttons above
    // this call. The config is null when its definition failed to load.
    sounds.Rebind();
    auto& view = canvas.gameObject().AddComponent<game::AdPlaceholderView>();
    view.countdown = &countdown;
    view.closeButton = &close;
    return &canvas.gameObject();
}

// A canvas apart from the cover, so the line can be read while the cover is hidden.
engine::GameObject* BuildAdsNotice() {
    engine::Canvas& canvas = ui::Canvas("AdsNotice", 1001);
    engine::Transform& root = canvas.transform();
    // Anchored to the bottom centre, 60 units up and 90 high, so it spans 60 to 150 above the
    // screen edge.
    auto& panel = ui::Rect(root, "Notice", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 60.f),
                           Vec2(900.f, 90.f));
    // A line to read, not a dialog: taps go through to the menu beneath.
    ui::Image(panel, Vec4(0.16f, 0.19f, 0.23f, 0.95f), "panel").raycastTarget = false;
    // The text fills the panel, so it must ignore raycasts as well; otherwise it would catch the
    // taps that the panel lets through.
    ui::Label(ui::Fill(panel.transform(), "Text"), "Реклама не відповіла. Нагороду не отримано.", 30.f,
              ui::kInk, true)
        .raycastTarget = false;
    return &canvas.gameObject();
}

}  // namespace scenes
