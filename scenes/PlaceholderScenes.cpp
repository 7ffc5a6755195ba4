/*
 * Builds a stand-by tutorial screen: a small 3D backdrop of boxes, looping ambience, and a text
 * band across the middle. BuildTutorialScene runs the helpers once and keeps no pointers to what
 * they create. Battlefield makes the camera and the blocks, each block getting its mesh and
 * material through Block and Lit, while Banner draws its texts on a separate canvas.
 */
#include "scenes/PlaceholderScenes.h"

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundEvent.h"
#include "game/progress/LevelDescription.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/progress/TutorialGlobal.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/VisualProfiles.h"

namespace scenes {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;

// A dark band with a large title and two smaller lines. The band is 260 high, so it reaches 130
// either side of the centre; the text boxes run from 105 down to -90 and stay inside it.
void Banner(const std::string& title, const std::string& line1, const std::string& line2) {
    engine::Canvas& canvas = ui::Canvas("Screen", 0);
    engine::Transform& root = canvas.transform();
    // The anchors span the parent's width and the width delta is 0, so the band always runs from
    // edge to edge; only its height is fixed.
    auto& band =
        ui::Rect(root, "Band", Vec2(0.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.5f), Vec2(0.f), Vec2(0.f, 260.f));
    ui::Image(band, Vec4(0.05f, 0.07f, 0.09f, 0.72f));
    ui::Label(ui::Rect(band.transform(), "Title", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 60.f),
                       Vec2(1100.f, 90.f)),
              title, 72.f, ui::kInk, true);
    ui::Label(ui::Rect(band.transform(), "Line1", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -20.f),
                       Vec2(1100.f, 44.f)),
              line1, 30.f, ui::kAccent);
    ui::Label(ui::Rect(band.transform(), "Line2", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -70.f),
                       Vec2(1100.f, 40.f)),
              line2, 24.f, ui::kMuted);
}

// Makes a new material on each call, so changing one block's colour leaves the others alone.
std::shared_ptr<render::Material> Lit(const Vec4& color) {
    auto m = render::Material::Create("Korvanth/Lit");
    m->SetColor(color);
    return m;
}

// The position is the box's centre and the scale its full size: a block stands on the ground when
// y is half its height.
void Block(const char* name, const Vec3& position, const Vec3& scale, const Vec4& color) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    go.AddComponent<render::MeshFilter>().mesh = render::Mesh::CreateBox();
    go.AddComponent<render::MeshRenderer>().sharedMaterials = {Lit(color)};
}

// A camera over open ground with a few buildings: the world behind a screen.
void Battlefield(const Vec3& eye) {
    engine::GameObject& cam = engine::GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(eye);
    // Must follow SetPosition, because the direction is worked out from where the camera stands.
    cam.transform().LookAt(Vec3(0.f, 0.f, 30.f));
    cam.AddComponent<render::Camera>().fieldOfView = 50.f;
    ApplyVisualProfile("MenuBackdrop");
    // 1 unit thick and centred at -0.5, which puts the top of the ground at height 0.
    Block("Ground", Vec3(0.f, -0.5f, 40.f), Vec3(300.f, 1.f, 300.f), Vec4(0.4f, 0.43f, 0.33f, 1.f));
    const Vec4 concrete(0.56f, 0.55f, 0.52f, 1.f);
    // The depot, tower, hangar and wall all have y at half their height (here 3 for 6), so their
    // bases rest on the ground. Keep the two in step when resizing one.
    Block("Depot", Vec3(-14.f, 3.f, 44.f), Vec3(10.f, 6.f, 8.f), concrete);
    Block("Tower", Vec3(9.f, 7.f, 58.f), Vec3(4.f, 14.f, 4.f), concrete);
    Block("Hangar", Vec3(20.f, 2.5f, 36.f), Vec3(12.f, 5.f, 9.f), Vec4(0.45f, 0.5f, 0.46f, 1.f));
    Block("Wall", Vec3(-2.f, 1.f, 26.f), Vec3(16.f, 2.f, 1.f), concrete);
}

}  // namespace

void BuildTutorialScene(engine::Scene&) {
    // From 24 up and 6 behind the origin towards (0, 0, 30): 24 down over 36 forward, a view about
    // 34 degrees below the horizon.
    Battlefield(Vec3(0.f, 24.f, -6.f));
    PlayAmbience("BattlefieldAmbience");
    // The stage number is read once, while the scene is built; a later change does not reach the
    // text.
    Banner("НАВЧАННЯ", "Етап " + std::to_string(game::TutorialGlobal::GetTempTutorialStage()),
           "the staged tutorial comes with its own work");
}

}  // namespace scenes
