/*
 * Builds a truck under a root object from boxes and cylinders, in one of three looks. Each look
 * lays down the same wheels, frame and cab in its own two paints, then adds its load, all inside
 * one callback that fills a single named model. The shadow shape and the collider come after the
 * switch, so the looks share them and a change there affects all three.
 */
#include "scenes/battle/TruckVisuals.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "scenes/battle/ModelKit.h"

namespace scenes::battle {

namespace {

using engine::Vec3;

// Wheel centres sit at 0.5 with a radius of 0.5, so the tyres touch y = 0; the 90-degree roll lays
// each cylinder's axis along X.
void Chassis(ModelKit& kit, Paint body, Paint trim) {
    for (const float x : {-1.05f, 1.05f}) {
        for (const float z : {2.2f, -1.2f, -2.5f})
            kit.Cylinder(Paint::Gunmetal, Vec3(x, 0.5f, z), 0.5f, 0.38f, Vec3(0.f, 0.f, 90.f));
    }
    kit.Box(Paint::Gunmetal, Vec3(0.f, 0.75f, -0.2f), Vec3(1.7f, 0.3f, 6.6f));  // frame
    // Cab: a box with a sloped windscreen and a dark grille.
    kit.Box(body, Vec3(0.f, 1.55f, 2.3f), Vec3(2.3f, 1.5f, 1.8f));
    kit.Box(Paint::Glass, Vec3(0.f, 1.95f, 3.2f), Vec3(2.f, 0.6f, 0.1f), Vec3(-12.f, 0.f, 0.f));
    // The cab's side is at 1.15 and this pane spans 1.135 to 1.185, so the glass shows instead of
    // lying inside the wall.
    kit.Box(Paint::Glass, Vec3(-1.16f, 1.95f, 2.4f), Vec3(0.05f, 0.55f, 1.f));
    kit.Box(Paint::Glass, Vec3(1.16f, 1.95f, 2.4f), Vec3(0.05f, 0.55f, 1.f));
    kit.Box(trim, Vec3(0.f, 1.05f, 3.22f), Vec3(2.1f, 0.45f, 0.08f));
    kit.Box(trim, Vec3(0.f, 2.32f, 2.3f), Vec3(2.2f, 0.06f, 1.7f));  // roof band, seen from the drone
}

}  // namespace

void BuildTruckVisual(engine::GameObject& root, TruckLook look) {
    switch (look) {
        case TruckLook::Supply:
            AttachSharedModel(root, "SupplyTruck", [](ModelKit& kit) {
                Chassis(kit, Paint::EnemyGreen, Paint::EnemyDark);
                kit.Box(Paint::EnemyDark, Vec3(0.f, 1.05f, -1.2f), Vec3(2.3f, 0.3f, 4.4f));  // bed
                kit.Box(Paint::Sandbag, Vec3(0.f, 1.9f, -1.2f), Vec3(2.3f, 1.4f, 4.3f));     // canvas cover
                kit.Box(Paint::EnemyRed, Vec3(0.f, 2.62f, -1.2f), Vec3(0.8f, 0.04f, 0.8f));
                for (const float z : {-2.8f, -1.2f, 0.4f})
                    kit.Box(Paint::AllyOlive, Vec3(0.f, 2.6f, z), Vec3(2.35f, 0.08f, 0.12f));  // hoops
                kit.BlobShadow(3.2f, 8.f);
            });
            break;
        case TruckLook::Nuclear:
            AttachSharedModel(root, "NuclearTruck", [](ModelKit& kit) {
                Chassis(kit, Paint::EnemyDark, Paint::EnemyRed);
                kit.Box(Paint::EnemyDark, Vec3(0.f, 1.05f, -1.2f), Vec3(2.3f, 0.3f, 4.4f));
                // A cask in cradles, banded in warning yellow and black.
                kit.Cylinder(Paint::RocketBody, Vec3(0.f, 2.f, -1.2f), 0.9f, 3.8f, Vec3(90.f, 0.f, 0.f));
                for (const float z : {-2.7f, -1.2f, 0.3f})
                    kit.Cylinder(Paint::HazardYellow, Vec3(0.f, 2.f, z), 0.93f, 0.4f, Vec3(90.f, 0.f, 0.f));
                // The cask's underside is at 2 - 0.9 = 1.1 and the bed's top at 1.2; these blocks
                // span 1.125 to 1.475, so they reach into both.
                for (const float z : {-2.2f, -0.2f})
                    kit.Box(Paint::Gunmetal, Vec3(0.f, 1.3f, z), Vec3(2.f, 0.35f, 0.3f));
                kit.Box(Paint::HazardYellow, Vec3(0.f, 2.93f, -1.2f), Vec3(0.9f, 0.04f, 0.9f),
                        Vec3(0.f, 45.f, 0.f));
                kit.BlobShadow(3.2f, 8.f);
            });
            break;
        case TruckLook::Civilian:
            AttachSharedModel(root, "CivilianVan", [](ModelKit& kit) {
                Chassis(kit, Paint::CivilianTeal, Paint::RocketBody);
                // Spans 0.8 to 2.7 in height, which is why the roof panel is centred at 2.72: its
                // underside rests on the body.
                kit.Box(Paint::CivilianTeal, Vec3(0.f, 1.75f, -1.2f), Vec3(2.3f, 1.9f, 4.4f));  // box body
                kit.Box(Paint::RocketBody, Vec3(0.f, 2.72f, -1.2f), Vec3(2.2f, 0.04f, 4.2f));
                kit.Box(Paint::Roof, Vec3(0.f, 1.3f, -1.2f), Vec3(2.34f, 0.2f, 4.3f));
                kit.BlobShadow(3.2f, 8.f);
            });
            break;
    }
    AttachShadowProxy(root, "Truck", [](ModelKit& kit) {
        kit.Box(Paint::Gunmetal, Vec3(0.f, 1.45f, -0.2f), Vec3(2.3f, 2.f, 6.8f));
    });
    // Half the height equals the centre's 1.4, so the box starts at ground level and ends at 2.8.
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.center = Vec3(0.f, 1.4f, -0.1f);
    box.size = Vec3(2.5f, 2.8f, 7.f);
}

}  // namespace scenes::battle
