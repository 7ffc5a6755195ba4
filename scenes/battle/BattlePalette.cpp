#include "scenes/battle/BattlePalette.h"

#include <array>
#include <string>

#include "engine/render/Material.h"

namespace scenes::battle {

namespace {

using engine::Vec4;
namespace render = engine::render;

struct PaintLook {
    Vec4 color;
    Vec4 emission;  // lifts the accents a little through the fog
    enum class Kind { Lit, Additive, Blended } kind = Kind::Lit;
};

PaintLook LookOf(Paint paint) {
    using K = PaintLook::Kind;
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
        case Paint::Count:
            break;
    }
    return {Vec4(1.f, 0.f, 1.f, 1.f), none};
}

std::shared_ptr<render::Material> Make(Paint paint) {
    const PaintLook look = LookOf(paint);
    const bool lit = look.kind == PaintLook::Kind::Lit;
    auto m = render::Material::Create(lit ? "Korvanth/Lit" : "Korvanth/Unlit");
    if (!m) return nullptr;
    m->name = "Paint" + std::to_string(static_cast<int>(paint));
    m->SetColor(look.color);
    if (lit) {
        m->SetColor("_EmissionColor", look.emission);
    } else {
        m->SetKeyword("_FOG_ON", look.kind == PaintLook::Kind::Blended);
        m->blendMode =
            look.kind == PaintLook::Kind::Additive ? render::BlendMode::Additive : render::BlendMode::Alpha;
        m->cullMode = render::CullMode::Off;
    }
    return m;
}

}  // namespace

std::shared_ptr<render::Material> PaintMaterial(Paint paint) {
    static std::array<std::weak_ptr<render::Material>, static_cast<std::size_t>(Paint::Count)> cache;
    auto& slot = cache[static_cast<std::size_t>(paint)];
    if (auto shared = slot.lock()) return shared;
    auto made = Make(paint);
    slot = made;
    return made;
}

}  // namespace scenes::battle
