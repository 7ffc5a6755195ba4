#include "engine/ui/CanvasGroup.h"

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

CanvasGroup::State CanvasGroup::Combine(const State& parent, const CanvasGroup& g) {
    const State base = g.ignoreParentGroups ? State{} : parent;
    return {base.alpha * Clamp01(g.alpha), base.interactable && g.interactable,
            base.blocksRaycasts && g.blocksRaycasts};
}

// Folding from the top down equals folding from `t` up, since alpha multiplies and the flags AND; a group
// that ignores its parents drops what lies above it in that order, and everything later, so the walk up
// stops at it.
CanvasGroup::State CanvasGroup::EffectiveFor(const Transform& t) {
    State s;
    for (const Transform* at = &t; at; at = at->parent()) {
        for (const auto& owned : at->gameObject().Components()) {
            if (!owned->IsAlive()) continue;
            const auto* g = dynamic_cast<const CanvasGroup*>(owned.get());
            if (!g || !g->enabled()) continue;
            s.alpha *= Clamp01(g->alpha);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            if (g->ignoreParentGroups) return s;
        }
    }
    return s;
}

}  // namespace engine
