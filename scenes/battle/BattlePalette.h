#pragma once
#include <memory>

namespace engine::render {
class Material;
}

namespace scenes::battle {

// The battlefield's colours. Each has one material shared by every model that uses it, so a composed model
// costs one draw per colour and many models share their materials.
enum class Paint {
    AllySand,
    AllyOlive,
    AllyBlue,  // the allies' accent
    EnemyGreen,
    EnemyDark,
    EnemyRed,  // the enemies' accent
    Gunmetal,
    Skin,
    Scorched,  // what is left of a destroyed unit
    Wood,
    Roof,
    DrumOchre,
    Sandbag,
    Bark,
    Foliage,
    Hedge,
    RocketBody,
    Ground,       // white: the terrain's vertex colours show through
    Tracer,       // additive, unlit
    ExhaustGlow,  // additive, unlit
    Smoke,        // alpha-blended, unlit: rocket trails
    BlobShadow,   // alpha-blended, unlit, darkens by vertex alpha
    Count
};

// The shared material of a colour. Made on first use and kept while some renderer holds it, so a new scene
// after the last one ended starts from fresh materials.
std::shared_ptr<engine::render::Material> PaintMaterial(Paint paint);

}  // namespace scenes::battle
