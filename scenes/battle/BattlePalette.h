#pragma once
#include <array>
#include <memory>
#include <optional>

#include "engine/assets/Asset.h"
#include "engine/math/MathTypes.h"

namespace engine {
class AssetReader;
}
namespace engine::render {
class Material;
}

namespace scenes::battle {

// The battlefield's colours. Each has one material shared by every model that uses it; a composed model
// puts its plain colours in its vertices under one palette material and costs a draw for all of them.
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
    Ground,        // white: the terrain's vertex colours show through
    Tracer,        // additive, unlit
    ExhaustGlow,   // additive, unlit
    Smoke,         // alpha-blended, unlit: rocket trails
    BlobShadow,    // alpha-blended, unlit, darkens by vertex alpha
    CivilianTeal,  // vehicles not to be shot
    HazardYellow,  // the nuclear cask's warning paint
    Glass,
    Count
};

// "AllySand", "EnemyRed"...: the paint's name in palette files.
const char* PaintName(Paint paint);

// The colours as a designer tunes them: "content/defs/palettes/Battlefield.json", a "colors" object of
// "#RRGGBB" per paint name and an "emission" object for paints that glow a little. A paint the file leaves
// out keeps its built-in colour.
class PaletteDef final : public engine::Asset {
public:
    static constexpr std::size_t kCount = static_cast<std::size_t>(Paint::Count);
    std::array<std::optional<engine::Vec4>, kCount> colors;
    std::array<std::optional<engine::Vec4>, kCount> emission;

    static std::shared_ptr<PaletteDef> Parse(const engine::AssetReader& reader);
};

// The shared material of a colour. Made on first use and kept while some renderer holds it, so a new scene
// after the last one ended starts from fresh materials.
std::shared_ptr<engine::render::Material> PaintMaterial(Paint paint);

// One white lit material for every paint that is only a colour: a model baked with it carries those paints
// in its vertex colours and costs one draw for all of them.
std::shared_ptr<engine::render::Material> PaletteMaterial();

// How a model bakes a paint: the palette material with the colour as the vertices' tint, or, for paints
// that glow, blend or shine through, the paint's own material and a white tint.
struct BakedPaint {
    std::shared_ptr<engine::render::Material> material;
    engine::Vec4 tint{1.f};
};
BakedPaint BakePaint(Paint paint);

}  // namespace scenes::battle
