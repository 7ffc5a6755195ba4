/*
 * Generates the battlefield ground, its plants and its light from a TerrainLayout. TerrainHeight
 * depends only on the layout and the position, so the ground mesh, bushes and trees can each ask
 * it and agree. BuildTerrain samples it on a grid, derives normals and then colours, and collects
 * the vegetation in a few patches that are baked at the end. The scatter comes from Hash with
 * offsets added to the layout's seed, so the same layout gives the same field each time.
 * BuildBattlefieldAtmosphere stands apart and sets global render state.
 */
#include "scenes/battle/Terrain.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "game/rendering/VisualSettings.h"
#include "scenes/battle/BattlePalette.h"
#include "scenes/battle/ModelKit.h"

namespace scenes::battle {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;

// Mixes the seed and cell into a repeatable value from 0 to 1, both ends included. The unsigned
// arithmetic wraps by definition, so negative cells are fine.
float Hash(std::uint32_t seed, int x, int z) {
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(z) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps 24 bits because a float holds integers of that size exactly.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Eases 0..1 with no slope at either end: 0.25 becomes about 0.16, and 0.5 stays 0.5. Outside that
// range it overshoots, so callers clamp first.
float Smooth(float t) { return t * t * (3.f - 2.f * t); }

// Value noise in 0..1 with a cell of one unit.
float Noise(std::uint32_t seed, float x, float z) {
    // Floor, not a plain cast, which rounds toward zero: x = -0.3 belongs to cell -1 at fraction
    // 0.7. A cast would put it in cell 0 and break the noise along both axes.
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const float tx = Smooth(x - fx), tz = Smooth(z - fz);
    const float a = Hash(seed, ix, iz), b = Hash(seed, ix + 1, iz);
    const float c = Hash(seed, ix, iz + 1), d = Hash(seed, ix + 1, iz + 1);
    // Blends along x on the near and far rows, then between the rows along z.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

float SegmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp makes points beyond an end measure to that end, and a segment of no length counts
    // as the point `a`. From (0, 0) to (10, 0), the point (13, 4) gives t = 1.3, clamped to 1, and
    // a distance of 5.
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

float PolylineDistance(const Vec2& p, const std::vector<Vec2>& line) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, SegmentDistance(p, line[i], line[i + 1]));
    // A single point has no segment, so the loop above skips it. An empty line keeps the huge
    // start value.
    if (line.size() == 1) best = glm::length(p - line[0]);
    return best;
}

// With no lines at all the result is 1e9, which the road and hedge masks turn into 0.
float NearestOf(const Vec2& p, const std::vector<std::vector<Vec2>>& lines) {
    float best = 1e9f;
    for (const auto& line : lines) best = std::min(best, PolylineDistance(p, line));
    return best;
}

// 1 on a road, falling to 0 at its shoulders.
float RoadMask(const TerrainLayout& l, const Vec2& p) {
    const float d = NearestOf(p, l.roads);
    // For a width of 10 the mask is 1 up to 3.5 m from the centre line, one half at 5.5 m and 0
    // from 7.5 m.
    return 1.f - Smooth(std::clamp((d - l.roadWidth * 0.35f) / (l.roadWidth * 0.4f), 0.f, 1.f));
}

Vec4 Mix(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }

// Muted olive and ochre fields, a ploughed strip now and then; no bright greens.
Vec4 GroundColor(const TerrainLayout& l, float x, float z, float slope) {
    static const Vec4 kFields[] = {
        Vec4(0.43f, 0.45f, 0.27f, 1.f), Vec4(0.56f, 0.51f, 0.31f, 1.f), Vec4(0.37f, 0.41f, 0.24f, 1.f),
        Vec4(0.51f, 0.47f, 0.29f, 1.f), Vec4(0.47f, 0.41f, 0.3f, 1.f),  Vec4(0.4f, 0.42f, 0.28f, 1.f),
    };
    const Vec2 p(x, z);
    // Field cells with wobbly borders.
    const float wx = x + (Noise(l.seed + 3, x / 40.f, z / 40.f) - 0.5f) * 30.f;
    // The noise shifts the lookup by up to 15 m each way, which bends the borders of the 62 x 48 m
    // cells.
    const float wz = z + (Noise(l.seed + 4, x / 40.f, z / 40.f) - 0.5f) * 30.f;
    const int cx = static_cast<int>(std::floor(wx / 62.f)), cz = static_cast<int>(std::floor(wz / 48.f));
    // Hash can return exactly 1, so the factor stays just under 6: 5.999 gives index 5, the last
    // entry, where 6 would read past the array.
    Vec4 c = kFields[static_cast<int>(Hash(l.seed, cx, cz) * 5.999f)];
    const float grain =
        0.86f + 0.18f * Noise(l.seed + 5, x / 5.f, z / 5.f) + 0.08f * Noise(l.seed + 8, x / 1.7f, z / 1.7f);
    c = Vec4(Vec3(c) * grain, 1.f);
    // A darker grass margin where two fields meet.
    const float fx = wx / 62.f - std::floor(wx / 62.f), fz = wz / 48.f - std::floor(wz / 48.f);
    // Distance in metres to the nearest cell border: fx = 0.98 lies 0.02 * 62 = 1.24 m from it,
    // which gives about 30 % margin colour below.
    const float edge = std::min(std::min(fx, 1.f - fx) * 62.f, std::min(fz, 1.f - fz) * 48.f);
    c = Mix(c, Vec4(0.33f, 0.36f, 0.22f, 1.f), 0.6f * (1.f - Smooth(std::clamp(edge / 2.5f, 0.f, 1.f))));
    // `slope` is 1 minus the normal's y. The bare tint starts at 0.08, about 23 degrees, and stops
    // at half strength near 0.25.
    c = Mix(c, Vec4(0.45f, 0.4f, 0.3f, 1.f), std::clamp((slope - 0.08f) * 3.f, 0.f, 0.5f));  // bare slopes
    // Full within 2 m of a hedge line and gone at 6 m.
    const float hedge = 1.f - Smooth(std::clamp((NearestOf(p, l.hedges) - 2.f) / 4.f, 0.f, 1.f));
    c = Mix(c, Vec4(0.24f, 0.27f, 0.17f, 1.f), hedge * 0.85f);
    const float road = RoadMask(l, p);
    const Vec4 dirt = Vec4(0.72f, 0.65f, 0.5f, 1.f) * (0.94f + 0.08f * Noise(l.seed + 6, x / 2.f, z / 2.f));
    // The road is mixed last so that it covers field, margin and hedge tints. Alpha is set back to
    // 1 because the noise scaled it along with the colour.
    return Mix(c, Vec4(Vec3(dirt), 1.f), road);
}

// `at` is a ground position, so its y is the world z. Trunk and crown both grow with `size` from
// the terrain height at that point.
void Tree(ModelKit& kit, const TerrainLayout& l, const Vec2& at, float size, bool conifer) {
    const float y = TerrainHeight(l, at.x, at.y);
    const float trunk = 2.2f * size;
    kit.Cylinder(Paint::Bark, Vec3(at.x, y + trunk * 0.5f, at.y), 0.16f * size, trunk);
    if (conifer) {
        kit.Cone(Paint::Foliage, Vec3(at.x, y + trunk + 1.6f * size, at.y), 1.7f * size, 4.f * size);
        kit.Cone(Paint::Foliage, Vec3(at.x, y + trunk + 3.4f * size, at.y), 1.2f * size, 3.f * size);
    } else {
        // The crown overlaps the trunk: at size 1 the trunk ends at 2.2 m and this sphere spans
        // 1.9 to 5.5 m.
        kit.Sphere(Paint::Foliage, Vec3(at.x, y + trunk + 1.5f * size, at.y), Vec3(4.2f, 3.6f, 4.2f) * size);
        kit.Sphere(Paint::Foliage, Vec3(at.x + 1.f * size, y + trunk + 2.4f * size, at.y - 0.6f * size),
                   Vec3(2.8f, 2.4f, 2.8f) * size);
    }
}

}  // namespace

// Returns one material for as long as something uses it, or null if the ground paint is missing.
std::shared_ptr<render::Material> GroundMaterial() {
    static std::weak_ptr<render::Material> cache;
    if (auto shared = cache.lock()) return shared;
    std::shared_ptr<render::Material> paint = PaintMaterial(Paint::Ground);
    if (!paint) return nullptr;
    // A clone, so the detail texture and keyword do not leak into the paint material others may
    // use.
    auto m = paint->Clone();
    m->name = "Ground";
    // The vertex colours lie 2.6 m apart; from the drone zoomed in a metre spans a hundred pixels, so the
    // grain between them comes from a tiling texture in world space.
    if (auto detail = game::GeneratedTexture(kGroundDetail)) {
        m->SetTexture("_DetailTex", detail);
        m->EnableKeyword("_DETAIL_ON");
    } else {
        engine::LogWarning(std::string("Terrain: no generated texture \"") + kGroundDetail +
                           "\" (content/sprites/" + kGroundDetail +
                           ".json); the ground goes without its detail");
    }
    // Stored even without the detail texture, so the warning is not repeated while this material
    // lives.
    cache = m;
    return m;
}

TerrainLayout ShowcaseTerrain() {
    TerrainLayout l;
    // Points are (x, z) in metres. Both roads have a point at the origin, which makes the
    // crossing.
    l.roads = {{{-210.f, -30.f}, {-80.f, -18.f}, {0.f, 0.f}, {90.f, 12.f}, {210.f, 40.f}},
               {{-20.f, -210.f}, {-8.f, -90.f}, {0.f, 0.f}, {10.f, 70.f}, {40.f, 150.f}, {60.f, 210.f}}};
    // The first two hedges leave a gap from x = -30 to 30, where the second road runs through at
    // about x = 5.
    l.hedges = {{{-200.f, 30.f}, {-110.f, 26.f}, {-30.f, 34.f}},
                {{30.f, 38.f}, {120.f, 50.f}, {200.f, 66.f}},
                {{-60.f, -150.f}, {-52.f, -60.f}, {-45.f, -25.f}},
                {{40.f, -180.f}, {46.f, -100.f}, {52.f, -10.f}},
                {{-200.f, -80.f}, {-120.f, -74.f}}};
    l.copses = {{-95.f, 60.f}, {110.f, -40.f}, {-140.f, -120.f}, {150.f, 110.f}, {-30.f, 140.f}};
    return l;
}

// The mesh matches this exactly at its grid points and is flat between them.
float TerrainHeight(const TerrainLayout& l, float x, float z) {
    const Vec2 p(x, z);
    // Broad swells of 70 m cells reach up to `relief` either way, and finer 25 m ones add up to a
    // quarter of it.
    float h = l.relief * ((Noise(l.seed, x / 70.f, z / 70.f) - 0.5f) * 2.f +
                          (Noise(l.seed + 1, x / 25.f, z / 25.f) - 0.5f) * 0.5f);
    const float d = SegmentDistance(p, l.ridgeFrom, l.ridgeTo) / l.ridgeWidth;
    // A bell-shaped profile around the ridge line: at one ridgeWidth from it about 37 % of the
    // height is left. The noise varies the crest between 75 and 125 %.
    h += l.ridgeHeight * std::exp(-d * d) * (0.75f + 0.5f * Noise(l.seed + 2, x / 50.f, z / 50.f));
    return h - 0.2f * RoadMask(l, p);  // roads worn a little into the ground
}

void BuildTerrain(engine::GameObject& root, const TerrainLayout& l) {
    // At least two cells a side, which also keeps the divisions by n valid.
    const int n = std::max(l.resolution, 2);
    const float step = l.size / static_cast<float>(n);
    const float origin = -l.size * 0.5f;
    auto mesh = std::make_shared<render::Mesh>();
    mesh->name = "Terrain";
    // n cells need n + 1 points a side, so n = 2 makes 9 vertices.
    mesh->vertices.reserve(static_cast<std::size_t>((n + 1) * (n + 1)));
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float x = origin + step * static_cast<float>(i), z = origin + step * static_cast<float>(j);
            mesh->vertices.emplace_back(x, TerrainHeight(l, x, z), z);
            mesh->uv.emplace_back(static_cast<float>(i) / n, static_cast<float>(j) / n);
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const auto a = static_cast<std::uint32_t>(j * (n + 1) + i);
            // `a` and `b` are neighbours along x, `c` and `d` the same pair one row further in z.
            // With n = 2, cell (1, 1) has a = 4, b = 5, c = 7, d = 8.
            const auto b = a + 1, c = a + static_cast<std::uint32_t>(n + 1), d = c + 1;
            // Clockwise seen from above (+Y), the front of the ground.
            mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
        }
    }
    // Must come before the colours, which read the slope from the normals.
    mesh->RecalculateNormals();
    mesh->colors.reserve(mesh->vertices.size());
    for (std::size_t k = 0; k < mesh->vertices.size(); ++k) {
        const Vec3& v = mesh->vertices[k];
        mesh->colors.push_back(GroundColor(l, v.x, v.z, 1.f - mesh->normals[k].y));
    }
    mesh->MarkChanged();

    engine::GameObject& ground = engine::GameObject::Create("Ground", &root.transform());
    // The collider gets the same vertices and indices as the drawn mesh, so contacts agree with
    // what is seen.
    ground.AddComponent<engine::MeshCollider>().SetMesh(mesh->vertices, mesh->indices);
    ground.AddComponent<render::MeshFilter>().mesh = mesh;
    ground.AddComponent<render::MeshRenderer>().sharedMaterials = {GroundMaterial()};

    // Hedgerows: bushes every few metres with a tree now and then; copses of mixed trees. Baked in a 3 x 3
    // grid of patches so the camera draws only the patches it sees.
    constexpr int kGrid = 3;
    std::vector<ModelKit> patches(kGrid * kGrid, ModelKit(true));
    const auto patchAt = [&](const Vec2& p) -> ModelKit& {
        const auto cell = [&](float v) {
            // Maps -size/2..size/2 to cells 0..2. The far edge comes out as 3, so the clamp puts
            // it, and plants beyond the ground, in the outermost patch.
            return std::clamp(static_cast<int>((v / l.size + 0.5f) * kGrid), 0, kGrid - 1);
        };
        return patches[static_cast<std::size_t>(cell(p.y) * kGrid + cell(p.x))];
    };
    // Numbers the plants through hedges and copses alike to give each its own hash values. Adding
    // a hedge therefore changes the scatter of everything after it.
    int counter = 0;
    for (const auto& line : l.hedges) {
        for (std::size_t s = 0; s + 1 < line.size(); ++s) {
            const Vec2 a = line[s], b = line[s + 1];
            // A 60 m segment gets 18 bushes, and a very short one still gets 1.
            const int bushes = std::max(1, static_cast<int>(glm::length(b - a) / 3.2f));
            for (int k = 0; k < bushes; ++k) {
                // The half step centres each bush in its share of the segment, so none double up
                // where two segments meet. Two bushes stand at 0.25 and 0.75.
                const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(bushes);
                const float jitter = Hash(l.seed + 9, counter, 0);
                const Vec2 p =
                    a + (b - a) * t + Vec2(jitter - 0.5f, Hash(l.seed + 9, counter, 1) - 0.5f) * 1.5f;
                const float y = TerrainHeight(l, p.x, p.y);
                const float s2 = 0.8f + 0.5f * jitter;
                ModelKit& plants = patchAt(p);
                // The centre is at 0.9 and the half height 1.1, so the bush sinks 0.2 into the
                // ground, all times s2, and shows less of a gap on slopes.
                plants.Sphere(Paint::Hedge, Vec3(p.x, y + 0.9f * s2, p.y), Vec3(3.6f, 2.2f, 3.6f) * s2);
                // The counter moves on only here, after both hash reads above. Every fifth bush,
                // counted across all hedges, gets a broadleaf tree beside it.
                if (++counter % 5 == 0) Tree(plants, l, p + Vec2(0.f, 1.f), 0.9f + 0.4f * jitter, false);
            }
        }
    }
    for (const Vec2& c : l.copses) {
        for (int k = 0; k < 12; ++k) {
            const float a = Hash(l.seed + 11, counter, 0) * 6.2831853f;
            // Between 3 and 17 m from the centre. Spreading the radius evenly, not the area, packs
            // the trees closer toward the middle.
            const float r = 3.f + Hash(l.seed + 11, counter, 1) * 14.f;
            const float size = 0.8f + 0.5f * Hash(l.seed + 11, counter, 2);
            const Vec2 at = c + Vec2(std::cos(a), std::sin(a)) * r;
            // Two trees in three are conifers. The size and position are already fixed when the
            // counter steps.
            Tree(patchAt(at), l, at, size, (++counter % 3) != 0);
        }
    }
    for (std::size_t i = 0; i < patches.size(); ++i) {
        // A patch without plants gets no object, so the numbers in the names can skip.
        if (patches[i].PartCount() == 0) continue;
        engine::GameObject& vegetation =
            engine::GameObject::Create("Vegetation " + std::to_string(i), &root.transform());
        patches[i].BakeOnto(vegetation, "Vegetation " + std::to_string(i));
    }
}

// Apart from the sun object, everything set here is global and applies beyond `root`.
void BuildBattlefieldAtmosphere(engine::GameObject& root) {
    render::Shader::SetGlobalColor("_ColorZenith", Vec4(0.22f, 0.42f, 0.78f, 1.f));
    render::Shader::SetGlobalColor("_ColorHorizon", Vec4(0.8f, 0.8f, 0.76f, 1.f));
    render::Shader::SetGlobalColor("_ColorBottom", Vec4(0.56f, 0.55f, 0.5f, 1.f));
    render::RenderSettings::skybox.reset();
    render::RenderSettings::ambientMode = render::AmbientMode::Skybox;
    render::RenderSettings::fog = true;
    render::RenderSettings::fogColor = Vec4(0.76f, 0.77f, 0.74f, 1.f);
    render::RenderSettings::fogStartDistance = 70.f;
    render::RenderSettings::fogEndDistance = 520.f;

    engine::GameObject& sun = engine::GameObject::Create("Sun", &root.transform());
    sun.transform().SetRotation(engine::math::Euler(32.f, -35.f, 0.f));
    auto& light = sun.AddComponent<render::Light>();
    // Below the roughly 6500 K of neutral daylight, so the sun is warm.
    light.colorTemperature = 4700.f;
    light.intensity = 1.15f;
    render::RenderSettings::sun = &light;
    // Comes last so that the update sees the sky colours, ambient mode and sun set above.
    render::RenderSettings::UpdateEnvironment();
}

}  // namespace scenes::battle
