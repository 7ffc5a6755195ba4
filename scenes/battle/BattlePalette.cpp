/*
 * Turns a Paint into a material, or into a shared material plus a vertex tint. A paint's look
 * starts from a built-in table, and colours from the designer's palette file are laid over it.
 * BakePaint then chooses: plain lit colours go into vertices under the one palette material, and
 * the rest go through PaintMaterial to a material of their own. Both material caches hold weak
 * pointers, so callers own what they get and a material ends with its last user.
 */
#include "scenes/battle/BattlePalette.h"

#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace scenes::battle {

namespace {

using engine::Vec4;
namespace render = engine::render;

// Entries that give only colour and emission are Lit through the default; the unlit ones have to
// name their kind.
struct PaintLook {
    Vec4 color;
    Vec4 emission;  // lifts the accents a little through the fog
    enum class Kind { Lit, Additive, Blended } kind = Kind::Lit;
};

PaintLook LookOf(Paint paint) {
    using K = PaintLook::Kind;
    // Black with alpha 1. The test for glow reads only red, green and blue, so this alpha does not
    // count as emission.
    const Vec4 none(0.f, 0.f, 0.f, 1.f);
    switch (paint) {
        case Paint::AllySand:
            return {Vec4(0.74f, 0.65f, 0.46f, 1.f), none};
        case Paint::AllyOlive:
            return {Vec4(0.43f, 0.45f, 0.27f, 1.f), none};
        case Paint::AllyBlue:
            return {Vec4(0.14f, 0.4f, 0.9f, 1.f), Vec4(0.03f, 0.1f, 0.28f, 1.f)};
        case Paint::EnemyGreen:
            return {Vec4(0.25f, 0.29f, 0.26f, 1.f), none};
        case Paint::EnemyDark:
            return {Vec4(0.15f, 0.17f, 0.16f, 1.f), none};
        case Paint::EnemyRed:
            return {Vec4(0.82f, 0.1f, 0.08f, 1.f), Vec4(0.26f, 0.02f, 0.01f, 1.f)};
        case Paint::Gunmetal:
            return {Vec4(0.13f, 0.13f, 0.14f, 1.f), none};
        case Paint::Skin:
            return {Vec4(0.74f, 0.57f, 0.45f, 1.f), none};
        case Paint::Scorched:
            return {Vec4(0.12f, 0.09f, 0.07f, 1.f), none};
        case Paint::Wood:
            return {Vec4(0.52f, 0.39f, 0.25f, 1.f), none};
        case Paint::Roof:
            return {Vec4(0.34f, 0.31f, 0.29f, 1.f), none};
        case Paint::DrumOchre:
            return {Vec4(0.62f, 0.42f, 0.16f, 1.f), none};
        case Paint::Sandbag:
            return {Vec4(0.68f, 0.61f, 0.45f, 1.f), none};
        case Paint::Bark:
            return {Vec4(0.3f, 0.23f, 0.16f, 1.f), none};
        case Paint::Foliage:
            return {Vec4(0.23f, 0.29f, 0.16f, 1.f), none};
        case Paint::Hedge:
            return {Vec4(0.2f, 0.25f, 0.14f, 1.f), none};
        case Paint::RocketBody:
            return {Vec4(0.8f, 0.8f, 0.74f, 1.f), none};
        case Paint::Ground:
            return {Vec4(1.f), none};
        case Paint::Tracer:
            return {Vec4(1.f, 0.86f, 0.5f, 1.f), none, K::Additive};
        case Paint::ExhaustGlow:
            return {Vec4(1.f, 0.62f, 0.24f, 1.f), none, K::Additive};
        case Paint::Smoke:
            return {Vec4(0.82f, 0.8f, 0.77f, 1.f), none, K::Blended};
        case Paint::BlobShadow:
            return {Vec4(0.03f, 0.03f, 0.02f, 1.f), none, K::Blended};
        case Paint::CivilianTeal:
            return {Vec4(0.36f, 0.62f, 0.6f, 1.f), Vec4(0.04f, 0.08f, 0.08f, 1.f)};
        case Paint::HazardYellow:
            return {Vec4(0.93f, 0.76f, 0.1f, 1.f), Vec4(0.22f, 0.17f, 0.01f, 1.f)};
        case Paint::Glass:
            return {Vec4(0.16f, 0.22f, 0.27f, 1.f), none};
        case Paint::Count:
            break;
    }
    // Magenta stands out on the battlefield, so a value without a case of its own is easy to spot.
    return {Vec4(1.f, 0.f, 1.f, 1.f), none};
}

// Indexed by the enum's value, so the order must match Paint exactly. These strings are also the
// keys in the palette file: renaming one makes files that use the old name lose that colour.
constexpr const char* kNames[] = {
    "AllySand",   "AllyOlive",    "AllyBlue",     "EnemyGreen", "EnemyDark", "EnemyRed",    "Gunmetal",
    "Skin",       "Scorched",     "Wood",         "Roof",       "DrumOchre", "Sandbag",     "Bark",
    "Foliage",    "Hedge",        "RocketBody",   "Ground",     "Tracer",    "ExhaustGlow", "Smoke",
    "BlobShadow", "CivilianTeal", "HazardYellow", "Glass",
};
// This checks the count, not the order: two swapped names would still compile and give each paint
// the other's colour.
static_assert(std::size(kNames) == PaletteDef::kCount, "a name for every paint");

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Vec4> ParseHex(const std::string& text) {
    // Only lengths 7 and 9 pass, which leaves three or four whole digit pairs, so the loop below
    // never reads past the end.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 1 and keeps that value when the text has just six digits.
    float c[4] = {1.f, 1.f, 1.f, 1.f};
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Channels go from 0 to 1: "BD" is 11 * 16 + 13 = 189, and 189 / 255 is about 0.74.
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return Vec4(c[0], c[1], c[2], c[3]);
}

// Fills only the entries the file names. An absent group leaves `out` untouched, and text that
// does not parse is reported and leaves its entry empty, so the built-in value stands. The loop
// walks the known names, so a key that matches no paint is not looked at.
void ReadColours(const engine::AssetReader& r, const char* key,
                 std::array<std::optional<Vec4>, PaletteDef::kCount>& out) {
    if (!r.Has(key)) return;
    const engine::AssetReader group = r.Object(key);
    for (std::size_t i = 0; i < PaletteDef::kCount; ++i) {
        if (!group.Has(kNames[i])) continue;
        const std::string text = group.String(kNames[i]);
        out[i] = ParseHex(text);
        if (!out[i])
            group.Fail(kNames[i], engine::AssetReader::Quoted(text) + " is not a colour \"#RRGGBB\"");
    }
}

// The designer's palette, or null (said once) when it cannot be read: the built-in colours stand.
std::shared_ptr<const PaletteDef> DesignedPalette() {
    auto& db = engine::AssetDatabase::Default();
    if (!db.HasKind("palettes")) db.RegisterKind<PaletteDef>("palettes", &PaletteDef::Parse);
    auto loaded = db.Load<PaletteDef>("palettes", "Battlefield");
    if (loaded) return loaded.Value();
    // DesignedLook asks for the palette each time it runs, so the same failure can return for
    // paint after paint. Keeping the last message logs it once; a different message is logged
    // again.
    static std::string reported;
    if (reported != loaded.ErrorMessage()) {
        reported = loaded.ErrorMessage();
        engine::LogError("BattlePalette: " + reported + "; using the built-in colours");
    }
    return nullptr;
}

// The built-in look with the designer's colours over it.
PaintLook DesignedLook(Paint paint) {
    PaintLook look = LookOf(paint);
    if (const auto designed = DesignedPalette()) {
        // `paint` must be a real paint here: the arrays have one entry for each, and Count would
        // index past their end.
        const auto i = static_cast<std::size_t>(paint);
        // Colour and emission are replaced independently, and the kind always comes from the
        // built-in table: a palette file cannot make a paint additive or blended.
        if (designed->colors[i]) look.color = *designed->colors[i];
        if (designed->emission[i]) look.emission = *designed->emission[i];
    }
    return look;
}

// A lit paint that does not glow is only a colour: it can ride in the vertices under the palette material.
bool InVertexColours(const PaintLook& look) {
    // The palette can move a paint across this line. AllyBlue glows by default and gets its own
    // material, but an emission of "#000000" in the file sends it to the vertices; "#010000" on a
    // plain paint is 1/255, above zero, and does the reverse.
    return look.kind == PaintLook::Kind::Lit && look.emission.x <= 0.f && look.emission.y <= 0.f &&
           look.emission.z <= 0.f;
}

// The colours are read once, when the material is made; a palette loaded later shows only in
// materials made after it.
std::shared_ptr<render::Material> Make(Paint paint) {
    const PaintLook look = DesignedLook(paint);
    const bool lit = look.kind == PaintLook::Kind::Lit;
    auto m = render::Material::Create(lit ? "Korvanth/Lit" : "Korvanth/Unlit");
    if (!m) return nullptr;
    m->name = PaintName(paint);
    m->SetColor(look.color);
    if (lit) {
        m->SetColor("_EmissionColor", look.emission);
        // The burned look goes over whole models, whatever paints their vertices carry.
        if (paint == Paint::Scorched) m->SetFloat("_VertexColor", 0.f);
    } else {
        // Blended paints take the fog and additive ones do not. An emission colour has no effect
        // on either, since it is set only on the lit branch.
        m->SetKeyword("_FOG_ON", look.kind == PaintLook::Kind::Blended);
        m->blendMode =
            look.kind == PaintLook::Kind::Additive ? render::BlendMode::Additive : render::BlendMode::Alpha;
        m->cullMode = render::CullMode::Off;
    }
    return m;
}

}  // namespace

const char* PaintName(Paint paint) {
    const auto i = static_cast<std::size_t>(paint);
    // Count and anything above it give "?" instead of reading past the table.
    return i < PaletteDef::kCount ? kNames[i] : "?";
}

std::shared_ptr<PaletteDef> PaletteDef::Parse(const engine::AssetReader& reader) {
    auto def = std::make_shared<PaletteDef>();
    ReadColours(reader, "colors", def->colors);
    ReadColours(reader, "emission", def->emission);
    return def;
}

std::shared_ptr<render::Material> PaletteMaterial() {
    // A weak pointer does not keep the material alive: a caller that drops the result lets it go,
    // and the next call makes a fresh one. A failed creation is not remembered and is tried again.
    static std::weak_ptr<render::Material> cache;
    if (auto shared = cache.lock()) return shared;
    auto made = render::Material::Create("Korvanth/Lit");
    if (!made) return nullptr;
    made->name = "Palette";
    cache = made;
    return made;
}

BakedPaint BakePaint(Paint paint) {
    const PaintLook look = DesignedLook(paint);
    if (InVertexColours(look)) {
        // If the palette material cannot be made, control falls through and even a plain colour
        // uses its own material.
        if (auto palette = PaletteMaterial()) return {std::move(palette), look.color};
    }
    // The paint's material already has the colour, so the tint must be white. Tinting EnemyRed
    // with its own red would give 0.82 * 0.82, about 0.67, and darken it.
    return {PaintMaterial(paint), Vec4(1.f)};
}

// One slot for each paint, so Count is not a valid argument.
std::shared_ptr<render::Material> PaintMaterial(Paint paint) {
    static std::array<std::weak_ptr<render::Material>, static_cast<std::size_t>(Paint::Count)> cache;
    auto& slot = cache[static_cast<std::size_t>(paint)];
    if (auto shared = slot.lock()) return shared;
    auto made = Make(paint);
    slot = made;
    return made;
}

}  // namespace scenes::battle
