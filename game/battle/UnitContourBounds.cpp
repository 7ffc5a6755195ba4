/*
 * Merges the world boxes of a unit's enabled mesh renderers into one. The renderer list is cached
 * by Refresh, which GetBounds calls itself if Awake has not run yet. A renderer added later counts
 * only after another Refresh.
 */
#include "game/battle/UnitContourBounds.h"

#include <cctype>
#include <string_view>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

bool IsBlobShadow(std::string_view name) {
    constexpr std::string_view kName = "blob_shadow";
    if (name.size() != kName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i]) return false;
    return true;
}

}  // namespace

void UnitContourBounds::Refresh() {
    _renderers.clear();
    if (manualMeshRenderers.empty()) {
        for (engine::render::MeshRenderer* r : GetComponentsInChildren<engine::render::MeshRenderer>(true))
            _renderers.emplace_back(r);
    } else {
        _renderers = manualMeshRenderers;
    }
    _initialized = true;
}

engine::render::Bounds UnitContourBounds::GetBounds() {
    if (!_initialized) Refresh();
    bool any = false;
    engine::render::Bounds box;
    for (const auto& ref : _renderers) {
        const engine::render::MeshRenderer* r = ref.Get();
        // The enabled state is read on each call, so a part switched off later drops out without a
        // Refresh.
        if (!r || !r->enabled() || IsBlobShadow(r->gameObject().name)) continue;
        // The first box is assigned rather than merged, so the default-built box does not stretch
        // the result.
        if (!any) {
            box = r->bounds();
            any = true;
        } else {
            box.Encapsulate(r->bounds());
        }
    }
    if (!any) return engine::render::Bounds(transform().position(), engine::Vec3(2.f));
    return box;
}

}  // namespace game
