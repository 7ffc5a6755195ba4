#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Fades and gates a whole subtree: alpha multiplies down the hierarchy, interactable and blocksRaycasts
// combine by AND, until a group that ignores its parents.
class CanvasGroup final : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct State {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined state of the enabled groups on `t` and its ancestors.
    static State EffectiveFor(const Transform& t);
    // Folds one more group (on a child) into a parent state.
    static State Combine(const State& parent, const CanvasGroup& group);
};

}  // namespace engine
