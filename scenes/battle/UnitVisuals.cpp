/*
 * Assembles soldiers, vehicles, props and projectiles from simple painted shapes. Each builder
 * fills a named model through a callback, then adds what belongs to the single object: named
 * children, a collider, or a smoke trail. Parts that move on their own, such as turrets, are child
 * objects with their own model, so their shapes are placed relative to the child and not to the
 * unit. Sizes and offsets depend on each other across these calls, so moving a barrel or a deck
 * also means moving the muzzle, turret, shadow shape or box that was measured from it.
 */
#include "scenes/battle/UnitVisuals.h"

#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "scenes/battle/ModelKit.h"

namespace scenes::battle {

namespace {

using engine::Vec3;
using engine::Vec4;

// The centre is an offset from the root, which stands on the ground, so a box that starts at the
// ground needs a centre at half its height: the soldier's 0.9 with a height of 1.8 covers 0 to
// 1.8.
void HitBox(engine::GameObject& root, const Vec3& center, const Vec3& size) {
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
}

}  // namespace

// Off while the part rides its unit (the unit's hit box answers for it); a death that throws the part
// switches it on, and the part lands on the ground instead of falling through it.
void LandingBox(engine::GameObject& part, const Vec3& center, const Vec3& size) {
    auto& box = part.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
    box.SetEnabled(false);
}

namespace {

// The position is relative to the parent, so a muzzle made under a turret follows the turret's
// turning. The returned reference lets the caller hang a model on the new object.
engine::GameObject& Child(engine::GameObject& parent, const char* name, const Vec3& localPosition) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
    go.transform().SetLocalPosition(localPosition);
    return go;
}

// Paints by role, so that one set of shapes can serve both sides.
struct SoldierPaints {
    Paint uniform, gear, accent;
};

// On the projectile itself: a pooled shot keeps its trail, and waits at the hit for it to fade.
void Smoke(engine::GameObject& projectile, float width, float seconds) {
    auto& t = projectile.AddComponent<engine::render::TrailRenderer>();
    t.time = seconds;
    t.startWidth = width;
    // The trail widens to four times its start, from 0.3 to 1.2 for the plain rocket, while the
    // alpha falls from 0.75 to 0, so the old end fades out instead of being cut off.
    t.endWidth = width * 4.f;
    t.startColor = Vec4(0.9f, 0.88f, 0.84f, 0.75f);
    t.endColor = Vec4(0.55f, 0.53f, 0.5f, 0.f);
    t.minVertexDistance = 0.4f;
    t.sharedMaterials = {PaintMaterial(Paint::Smoke)};
}

}  // namespace

void BuildSoldierVisual(engine::GameObject& root, Side side) {
    const SoldierPaints p = side == Side::Ally
                                ? SoldierPaints{Paint::AllySand, Paint::AllyOlive, Paint::AllyBlue}
                                : SoldierPaints{Paint::EnemyGreen, Paint::EnemyDark, Paint::EnemyRed};
    // The two sides need different names because both their paints and their helmets differ. The
    // callback holds references to the local paints and the side, so it has to run before this
    // function returns.
    AttachSharedModel(root, side == Side::Ally ? "AllySoldier" : "EnemySoldier", [&](ModelKit& kit) {
        // Legs in a slight stride, boots.
        kit.Box(p.uniform, Vec3(-0.12f, 0.43f, 0.05f), Vec3(0.17f, 0.84f, 0.2f), Vec3(-8.f, 0.f, 0.f));
        kit.Box(p.uniform, Vec3(0.12f, 0.43f, -0.05f), Vec3(0.17f, 0.84f, 0.2f), Vec3(8.f, 0.f, 0.f));
        kit.Box(p.gear, Vec3(-0.12f, 0.05f, 0.12f), Vec3(0.18f, 0.1f, 0.28f));
        kit.Box(p.gear, Vec3(0.12f, 0.05f, -0.02f), Vec3(0.18f, 0.1f, 0.28f));
        // Torso, vest and pack.
        kit.Box(p.uniform, Vec3(0.f, 1.12f, 0.f), Vec3(0.46f, 0.6f, 0.26f));
        // Slightly wider and deeper than the torso (0.48 by 0.3 against 0.46 by 0.26), so it wraps
        // around it; with equal sizes the faces would coincide.
        kit.Box(p.gear, Vec3(0.f, 1.16f, 0.01f), Vec3(0.48f, 0.38f, 0.3f));
        kit.Box(p.gear, Vec3(0.f, 1.2f, -0.22f), Vec3(0.34f, 0.4f, 0.16f));
        kit.Box(p.accent, Vec3(0.f, 1.41f, -0.22f), Vec3(0.3f, 0.04f, 0.14f));  // seen from above
        // Arms holding the rifle forward.
        kit.Box(p.uniform, Vec3(-0.3f, 1.22f, 0.1f), Vec3(0.13f, 0.46f, 0.14f), Vec3(-50.f, 0.f, 10.f));
        kit.Box(p.uniform, Vec3(0.3f, 1.22f, 0.1f), Vec3(0.13f, 0.46f, 0.14f), Vec3(-50.f, 0.f, -10.f));
        // The bands repeat the arms' angles and are 0.02 thicker, so they close around the
        // sleeves. A change to an arm's angle has to be made here too.
        kit.Box(p.accent, Vec3(-0.31f, 1.33f, 0.02f), Vec3(0.15f, 0.09f, 0.16f), Vec3(-50.f, 0.f, 10.f));
        kit.Box(p.accent, Vec3(0.31f, 1.33f, 0.02f), Vec3(0.15f, 0.09f, 0.16f), Vec3(-50.f, 0.f, -10.f));
        // Head and helmet: a round one for the allies, a flat wide-brimmed one for the enemies.
        kit.Sphere(Paint::Skin, Vec3(0.f, 1.56f, 0.02f), Vec3(0.22f, 0.25f, 0.23f));
        if (side == Side::Ally) {
            kit.Sphere(p.gear, Vec3(0.f, 1.64f, 0.f), Vec3(0.3f, 0.22f, 0.32f));
            kit.Box(p.accent, Vec3(0.f, 1.75f, -0.02f), Vec3(0.12f, 0.02f, 0.12f));
        } else {
            kit.Cylinder(p.gear, Vec3(0.f, 1.62f, 0.f), 0.2f, 0.04f);
            kit.Sphere(p.gear, Vec3(0.f, 1.66f, 0.f), Vec3(0.27f, 0.18f, 0.28f));
            kit.Box(p.accent, Vec3(0.f, 1.64f, 0.f), Vec3(0.285f, 0.04f, 0.285f));
        }
        // Rifle, in the gear's colour: one draw fewer for the most numerous unit.
        kit.Box(p.gear, Vec3(0.06f, 1.2f, 0.38f), Vec3(0.06f, 0.08f, 0.9f), Vec3(-6.f, 0.f, 0.f));
        kit.Box(p.gear, Vec3(0.06f, 1.1f, 0.34f), Vec3(0.04f, 0.14f, 0.06f));
        kit.BlobShadow(0.8f, 0.8f);
    });
    // The rifle's front end is 0.45 from its centre and tilted up by 6 degrees, which puts it near
    // y = 1.2 + 0.05 and z = 0.38 + 0.45. The muzzle sits just past that point, unrotated, so it
    // faces straight along +Z.
    Child(root, "Muzzle", Vec3(0.06f, 1.25f, 0.84f));
    HitBox(root, Vec3(0.f, 0.9f, 0.f), Vec3(0.6f, 1.8f, 0.5f));
}

// Hull and turret are separate models because the turret has to turn by itself. The hull's
// collider stays on the root, while the turret carries its own box for when it is thrown off.
void BuildTankVisual(engine::GameObject& root) {
    AttachSharedModel(root, "TankHull", [&](ModelKit& hull) {
        // Tracks with road wheels and a drive sprocket.
        for (const float x : {-1.42f, 1.42f}) {
            hull.Box(Paint::Gunmetal, Vec3(x, 0.52f, 0.f), Vec3(0.66f, 0.9f, 6.9f));
            hull.Box(Paint::Gunmetal, Vec3(x, 0.55f, 3.35f), Vec3(0.66f, 0.6f, 0.5f), Vec3(35.f, 0.f, 0.f));
            // Six wheels run from z = -2.6 to 2.6. Multiplying x by 1.03 pushes them outward on
            // either side, since the sign is kept: their outer face reaches about 1.77, just past
            // the track's 1.75, so they stay visible.
            for (int i = 0; i < 6; ++i) {
                hull.Cylinder(Paint::EnemyDark, Vec3(x * 1.03f, 0.42f, -2.6f + 1.04f * static_cast<float>(i)),
                              0.36f, 0.62f, Vec3(0.f, 0.f, 90.f));
            }
        }
        hull.Box(Paint::EnemyGreen, Vec3(0.f, 0.82f, 0.f), Vec3(2.2f, 0.8f, 6.6f));
        hull.Box(Paint::EnemyGreen, Vec3(0.f, 1.3f, -0.2f), Vec3(3.5f, 0.28f, 6.4f));  // deck over the tracks
        hull.Box(Paint::EnemyGreen, Vec3(0.f, 1.12f, 3.25f), Vec3(3.3f, 0.12f, 1.3f), Vec3(-28.f, 0.f, 0.f));
        hull.Box(Paint::EnemyDark, Vec3(0.f, 1.48f, -2.55f), Vec3(2.4f, 0.1f, 1.5f));  // engine grille
        hull.Box(Paint::EnemyRed, Vec3(0.f, 1.1f, 3.78f), Vec3(1.4f, 0.18f, 0.06f), Vec3(-28.f, 0.f, 0.f));
        hull.Box(Paint::EnemyDark, Vec3(-1.5f, 1.58f, -2.9f), Vec3(0.35f, 0.3f, 0.7f));  // fuel drums
        hull.Box(Paint::EnemyDark, Vec3(1.5f, 1.58f, -2.9f), Vec3(0.35f, 0.3f, 0.7f));
        hull.BlobShadow(4.6f, 8.2f);
    });
    // One plain box takes the place of the tracks, wheels and plates for the shadow. It is kept
    // within the hull's outline, from 0.3 to 1.4 in height.
    AttachShadowProxy(root, "TankHull", [](ModelKit& kit) {
        kit.Box(Paint::Gunmetal, Vec3(0.f, 0.85f, 0.f), Vec3(3.5f, 1.1f, 6.9f));
    });

    // The deck's top is at 1.3 + 0.14 = 1.44, so the turret's origin rests exactly on it. All
    // turret shapes below are measured from there.
    engine::GameObject& turret = Child(root, "Turret", Vec3(0.f, 1.44f, -0.3f));
    AttachSharedModel(turret, "TankTurret", [&](ModelKit& top) {
        top.Cylinder(Paint::EnemyGreen, Vec3(0.f, 0.36f, 0.f), 1.3f, 0.72f);
        top.Box(Paint::EnemyGreen, Vec3(0.f, 0.34f, -1.2f), Vec3(2.f, 0.6f, 1.2f));   // bustle
        top.Box(Paint::EnemyGreen, Vec3(0.f, 0.4f, 1.35f), Vec3(0.9f, 0.55f, 0.5f));  // mantlet
        // Centred at 3.5 and 4 long, the barrel runs from 1.5 to 5.5; its rear end is sunk into
        // the mantlet, which ends at 1.6.
        top.Cylinder(Paint::EnemyDark, Vec3(0.f, 0.42f, 3.5f), 0.1f, 4.f, Vec3(90.f, 0.f, 0.f));
        top.Cylinder(Paint::EnemyDark, Vec3(0.f, 0.42f, 5.35f), 0.15f, 0.35f, Vec3(90.f, 0.f, 0.f));
        top.Cylinder(Paint::EnemyDark, Vec3(-0.5f, 0.85f, -0.35f), 0.34f, 0.28f);  // cupola
        top.Cylinder(Paint::EnemyRed, Vec3(0.f, 0.5f, 0.f), 1.33f, 0.14f);  // the red band around the turret
        top.Box(Paint::EnemyRed, Vec3(0.5f, 0.73f, 0.2f), Vec3(0.55f, 0.02f, 0.55f), Vec3(0.f, 45.f, 0.f));
    });
    // Attached to the turret and not to the root, so that the shadow of the barrel turns with it.
    AttachShadowProxy(turret, "TankTurret", [](ModelKit& kit) {
        kit.Cylinder(Paint::Gunmetal, Vec3(0.f, 0.36f, 0.f), 1.3f, 0.72f);
        kit.Box(Paint::Gunmetal, Vec3(0.f, 0.34f, -1.2f), Vec3(2.f, 0.6f, 1.2f));
        kit.Box(Paint::Gunmetal, Vec3(0.f, 0.42f, 3.f), Vec3(0.24f, 0.24f, 5.f));  // the barrel
    });
    // The thick collar at the barrel's end stops at 5.35 + 0.175 = 5.525, so shots start just in
    // front of it.
    Child(turret, "Muzzle", Vec3(0.f, 0.42f, 5.55f));
    // Covers the turret's body from its base up to 0.8 and leaves out the long barrel, which
    // starts where this box ends, at z = 1.5.
    LandingBox(turret, Vec3(0.f, 0.4f, -0.2f), Vec3(2.6f, 0.8f, 3.4f));
    HitBox(root, Vec3(0.f, 1.2f, 0.f), Vec3(3.5f, 2.4f, 7.f));
}

void BuildArmouredVehicleVisual(engine::GameObject& root) {
    AttachSharedModel(root, "ArmouredVehicleHull", [&](ModelKit& hull) {
        for (const float x : {-1.3f, 1.3f}) {
            for (const float z : {-2.4f, -0.85f, 0.85f, 2.4f}) {
                hull.Cylinder(Paint::Gunmetal, Vec3(x, 0.55f, z), 0.55f, 0.42f, Vec3(0.f, 0.f, 90.f));
            }
            // The factor 1.13 moves the stripe to about 1.47 on either side, just outside the
            // body's wall at 1.45; without it the stripe would be buried.
            hull.Box(Paint::AllyBlue, Vec3(x * 1.13f, 1.62f, -0.3f),
                     Vec3(0.04f, 0.26f, 4.6f));  // side stripe
        }
        hull.Box(Paint::AllyOlive, Vec3(0.f, 0.8f, 0.f), Vec3(2.3f, 0.55f, 6.2f));
        hull.Box(Paint::AllySand, Vec3(0.f, 1.45f, -0.25f), Vec3(2.9f, 1.f, 6.1f));
        hull.Box(Paint::AllySand, Vec3(0.f, 1.3f, 3.05f), Vec3(2.9f, 0.12f, 1.5f),
                 Vec3(-38.f, 0.f, 0.f));                                               // nose
        hull.Box(Paint::AllyOlive, Vec3(0.f, 1.98f, -1.6f), Vec3(2.2f, 0.08f, 2.4f));  // roof hatch plate
        // The discs are stacked by small steps so that each shows above the last: the plate ends
        // at 2.02, the blue disc at 2.05 and the sand one at 2.07.
        hull.Cylinder(Paint::AllyBlue, Vec3(0.f, 2.03f, -1.6f), 0.55f, 0.04f);  // roundel seen from above
        hull.Cylinder(Paint::AllySand, Vec3(0.f, 2.05f, -1.6f), 0.25f, 0.04f);
        hull.BlobShadow(4.f, 7.8f);
    });

    // The body's roof is at 1.45 + 0.5 = 1.95, which is the height of the turret's origin.
    engine::GameObject& turret = Child(root, "Turret", Vec3(0.f, 1.95f, 0.6f));
    AttachSharedModel(turret, "ArmouredVehicleTurret", [&](ModelKit& top) {
        top.Box(Paint::AllyOlive, Vec3(0.f, 0.25f, 0.f), Vec3(1.4f, 0.5f, 1.7f));
        top.Box(Paint::AllyOlive, Vec3(0.f, 0.22f, 0.95f), Vec3(0.9f, 0.36f, 0.4f), Vec3(-30.f, 0.f, 0.f));
        top.Cylinder(Paint::Gunmetal, Vec3(0.f, 0.3f, 2.f), 0.07f, 2.2f, Vec3(90.f, 0.f, 0.f));
        top.Box(Paint::AllyBlue, Vec3(0.f, 0.505f, -0.2f), Vec3(1.2f, 0.02f, 0.3f));
    });
    // The gun is centred at 2 and 2.2 long, so its tip is at 3.1.
    Child(turret, "Muzzle", Vec3(0.f, 0.3f, 3.1f));
    HitBox(root, Vec3(0.f, 1.2f, 0.f), Vec3(3.f, 2.4f, 6.8f));
}

void BuildBarrelVisual(engine::GameObject& root) {
    AttachSharedModel(root, "Barrel", [&](ModelKit& kit) {
        kit.Cylinder(Paint::DrumOchre, Vec3(0.f, 0.45f, 0.f), 0.3f, 0.9f);
        kit.Cylinder(Paint::Gunmetal, Vec3(0.f, 0.3f, 0.f), 0.31f, 0.05f);
        kit.Cylinder(Paint::Gunmetal, Vec3(0.f, 0.62f, 0.f), 0.31f, 0.05f);
        kit.Cylinder(Paint::Gunmetal, Vec3(0.12f, 0.91f, 0.08f), 0.05f, 0.03f);  // bung
        kit.BlobShadow(0.9f, 0.9f);
    });
    // A box around a round drum: it matches the radius of 0.3 along X and Z, but its corners reach
    // about 0.42 from the axis.
    HitBox(root, Vec3(0.f, 0.45f, 0.f), Vec3(0.6f, 0.9f, 0.6f));
}

void BuildShedVisual(engine::GameObject& root) {
    AttachSharedModel(root, "Shed", [&](ModelKit& kit) {
        kit.Box(Paint::Wood, Vec3(0.f, 1.2f, 0.f), Vec3(4.f, 2.4f, 3.f));
        // The two slopes mirror each other and meet over z = 0 at a height of about 3.2. Each
        // falls to about 2.3 at 1.7 from the middle, which carries the eaves past the walls at
        // 1.5.
        kit.Box(Paint::Roof, Vec3(0.f, 2.75f, 0.85f), Vec3(4.4f, 0.08f, 1.95f), Vec3(28.f, 0.f, 0.f));
        kit.Box(Paint::Roof, Vec3(0.f, 2.75f, -0.85f), Vec3(4.4f, 0.08f, 1.95f), Vec3(-28.f, 0.f, 0.f));
        kit.Box(Paint::Wood, Vec3(-1.98f, 2.6f, 0.f), Vec3(0.04f, 0.7f, 2.f));  // gable ends
        kit.Box(Paint::Wood, Vec3(1.98f, 2.6f, 0.f), Vec3(0.04f, 0.7f, 2.f));
        // Centred 0.01 outside the front wall at 1.5 and 0.04 thick, so the panel is partly sunk
        // in and its face still stands clear of the wood.
        kit.Box(Paint::Roof, Vec3(0.6f, 0.95f, 1.51f), Vec3(1.f, 1.9f, 0.04f));  // door
        kit.Box(Paint::Roof, Vec3(-1.f, 1.5f, 1.51f), Vec3(0.8f, 0.6f, 0.04f));  // window
        kit.BlobShadow(5.4f, 4.4f);
    });
    HitBox(root, Vec3(0.f, 1.5f, 0.f), Vec3(4.f, 3.f, 3.f));
}

void BuildSandbagsVisual(engine::GameObject& root, float length) {
    // The length is part of the name because the number and placing of the bags depend on it;
    // walls of 4 and 5 metres must not pass for the same model.
    AttachSharedModel(root, "Sandbags/" + std::to_string(length), [&](ModelKit& kit) {
        const float radius = 3.f;
        const float arc = length / radius;  // radians
        // Rounding up keeps the spacing at 0.62 or less, below a bag's 0.66, so neighbours overlap
        // without gaps. A length of 4 gives 7 bags about 0.57 apart.
        const int perRow = static_cast<int>(std::ceil(length / 0.62f));
        for (int row = 0; row < 3; ++row) {
            // The odd row moves by half a bag and has one bag fewer, like brickwork. With 7 per
            // row, t runs from -0.43 to 0.43 in the even rows and from -0.36 to 0.36 in the odd
            // one, so each stays centred.
            const float offset = (row % 2) * 0.5f;
            for (int i = 0; i < perRow - (row % 2); ++i) {
                const float t = (static_cast<float>(i) + 0.5f + offset) / static_cast<float>(perRow) - 0.5f;
                const float a = t * arc;
                // Bags lie on a circle whose centre is 3 behind the origin. Subtracting the radius
                // puts the middle of the wall at z = 0 and bends the ends back: for a length of 4
                // the outermost bag is near x = 1.62, z = -0.48.
                const Vec3 at(std::sin(a) * radius, 0.13f + 0.24f * static_cast<float>(row),
                              std::cos(a) * radius - radius);
                // The rotation is given in degrees while the angle is in radians, hence the factor
                // 180/pi. It turns each bag's long side along the arc.
                kit.Sphere(Paint::Sandbag, at, Vec3(0.66f, 0.28f, 0.4f), Vec3(0.f, a * 57.29578f, 0.f));
            }
        }
        kit.BlobShadow(length + 0.6f, 1.4f, Vec3(0.f, 0.f, -0.2f));
    });
    // The collider is straight although the wall is curved; shifting it back by 0.2 makes it span
    // z from -0.6 to 0.2 and take in the ends.
    HitBox(root, Vec3(0.f, 0.4f, -0.2f), Vec3(length, 0.8f, 0.8f));
}

void BuildTracerVisual(engine::GameObject& root) {
    AttachSharedModel(root, "Tracer", [&](ModelKit& kit) {
        // The origin is the tip: the streak reaches back 1.6 along -Z, so nothing is drawn ahead
        // of the projectile's position.
        kit.Box(Paint::Tracer, Vec3(0.f, 0.f, -0.8f), Vec3(0.09f, 0.09f, 1.6f));
        kit.Box(Paint::Tracer, Vec3(0.f, 0.f, -0.3f), Vec3(0.16f, 0.16f, 0.5f));
    });
}

void BuildRocketVisual(engine::GameObject& root) {
    AttachSharedModel(root, "Rocket", [&](ModelKit& kit) {
        kit.Cylinder(Paint::RocketBody, Vec3(0.f), 0.07f, 1.f, Vec3(90.f, 0.f, 0.f));
        kit.Cone(Paint::AllyOlive, Vec3(0.f, 0.f, 0.62f), 0.075f, 0.25f, Vec3(90.f, 0.f, 0.f));
        for (int i = 0; i < 4; ++i) {
            kit.Box(Paint::AllyOlive, Vec3(0.f, 0.f, -0.42f), Vec3(0.02f, 0.34f, 0.2f),
                    Vec3(0.f, 0.f, 45.f + 90.f * static_cast<float>(i)));
        }
        // The glow starts at z = -0.3, inside the body that ends at -0.5, so no gap opens between
        // rocket and flame.
        kit.Sphere(Paint::ExhaustGlow, Vec3(0.f, 0.f, -0.7f), Vec3(0.34f, 0.34f, 0.8f));
    });
    // The trail depends on the path of this one projectile, so it goes on the root and not into
    // the named model.
    Smoke(root, 0.3f, 1.6f);
}

void BuildGuidedRocketVisual(engine::GameObject& root) {
    AttachSharedModel(root, "GuidedRocket", [&](ModelKit& kit) {
        kit.Cylinder(Paint::RocketBody, Vec3(0.f), 0.09f, 1.4f, Vec3(90.f, 0.f, 0.f));
        // As wide as the body and centred on its front end, so only the front half shows, as a
        // rounded nose ending at 0.85.
        kit.Sphere(Paint::RocketBody, Vec3(0.f, 0.f, 0.7f), Vec3(0.18f, 0.18f, 0.3f));  // seeker dome
        kit.Cylinder(Paint::AllyBlue, Vec3(0.f, 0.f, 0.35f), 0.095f, 0.1f, Vec3(90.f, 0.f, 0.f));
        for (int i = 0; i < 4; ++i) {
            // Front and rear fins share one roll angle, which keeps them in line with each other.
            const float roll = 90.f * static_cast<float>(i);
            kit.Box(Paint::AllyOlive, Vec3(0.f, 0.f, 0.45f), Vec3(0.02f, 0.28f, 0.12f),
                    Vec3(0.f, 0.f, roll));  // canards
            kit.Box(Paint::AllyOlive, Vec3(0.f, 0.f, -0.6f), Vec3(0.02f, 0.44f, 0.22f), Vec3(0.f, 0.f, roll));
        }
        kit.Sphere(Paint::ExhaustGlow, Vec3(0.f, 0.f, -0.95f), Vec3(0.4f, 0.4f, 0.9f));
    });
    // Wider and longer-lived than the plain rocket's smoke: it spreads from 0.35 to 1.4 over 2.2
    // seconds.
    Smoke(root, 0.35f, 2.2f);
}

}  // namespace scenes::battle
