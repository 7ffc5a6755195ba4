#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
}
namespace engine::render {
class Material;
}

namespace scenes::battle {

// A battlefield's ground, in world metres on the XZ plane around the origin.
struct TerrainLayout {
    float size = 420.f;    // square side
    int resolution = 160;  // quads per side
    float relief = 2.5f;   // height of the gentle rolling
    engine::Vec2 ridgeFrom{-200.f, 120.f};
    engine::Vec2 ridgeTo{200.f, 60.f};
    float ridgeHeight = 16.f;
    float ridgeWidth = 45.f;
    std::vector<std::vector<engine::Vec2>> roads;  // polylines of pale dirt, flattened a little
    float roadWidth = 6.f;
    std::vector<std::vector<engine::Vec2>> hedges;  // polylines of hedgerow with trees along them
    std::vector<engine::Vec2> copses;               // clumps of trees
    std::uint32_t seed = 7;
};

// The layout of the development battlefield: a crossroads on a plain under a ridge, hedged fields.
TerrainLayout ShowcaseTerrain();

// The ground's material: the ground paint with the tiling detail texture "ground_detail" (made by the content
// tools) in world space; the paint alone, and a log line, when that texture was not generated.
inline constexpr const char* kGroundDetail = "ground_detail";
std::shared_ptr<engine::render::Material> GroundMaterial();

// Ground height at a point, for standing units and props on the ground.
float TerrainHeight(const TerrainLayout& layout, float x, float z);

// The ground (one vertex-coloured mesh with a collider for shots and rays), and the hedgerows and trees
// merged into one static model, as children of `root`.
void BuildTerrain(engine::GameObject& root, const TerrainLayout& layout);

// A soft sky from a pale horizon haze to a clearer blue, fog of the same haze, and a warm low sun; the
// sun's object goes under `root`.
void BuildBattlefieldAtmosphere(engine::GameObject& root);

}  // namespace scenes::battle
