#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

CanvasGroup::State CanvasGroup::Combine(const State& parent, const CanvasGroup& g) {
    const State base = g.ignoreParentGroups ? State{} : parent;
    return {base.alpha * Clamp01(g.alpha), base.interactable && g.interactable,
            base.blocksRaycasts && g.blocksRaycasts};
}

CanvasGroup::State CanvasGroup::EffectiveFor(const Transform& t) {
    std::vector<const CanvasGroup*> groups;
    for (const Transform* at = &t; at; at = at->parent()) {
        std::vector<CanvasGroup*> here;
        at->gameObject().GetComponents(here);
        bool stop = false;
        for (const CanvasGroup* g : here) {
            if (!g->enabled()) continue;
            groups.push_back(g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    State s;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) s = Combine(s, **it);
    return s;
}

}  // namespace engine
