/*
 * Checks how CanvasGroup::EffectiveFor folds the groups on an object and its ancestors into one
 * State. Each table row gives the groups of a three-level chain and the state expected at the
 * leaf; the loop builds the chain, adds the groups in table order, queries the leaf and compares.
 * Order on one object matters, because it decides which groups still count beside one that ignores
 * its parents.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class CanvasGroupTest : public testing_support::EngineTest {};

// A chain root -> middle -> leaf; each level may carry groups, in component order.
struct GroupCase {
    // The defaults are neutral: alpha 1 and true flags leave the folded state as it was, so a row
    // lists only the leading fields it needs.
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    bool enabled = true;
};
struct EffectiveCase {
    const char* name;
    std::vector<GroupCase> root, middle, leaf;
    CanvasGroup::State expected;
};

TEST_F(CanvasGroupTest, FoldsTheGroupsOfTheObjectAndItsAncestors) {
    // Worked rows: 0.5 * 0.5 * 0.8 gives 0.2. The disabled middle group also loses its
    // ignoreParentGroups, so the root's 0.5 still comes through. When the middle group ignores
    // parents, the leaf's 0.5 and its own 0.5 give 0.25, and the root's false flag is lost too.
    const EffectiveCase cases[] = {
        {"no groups", {}, {}, {}, {1.f, true, true}},
        {"alpha multiplies down", {{0.5f}}, {{0.5f}}, {{0.8f}}, {0.2f, true, true}},
        {"flags AND", {{1.f, false}}, {{1.f, true, false}}, {}, {1.f, false, false}},
        {"alpha is clamped", {{2.f}}, {{-1.f}}, {}, {0.f, true, true}},
        {"a disabled group counts for nothing",
         {{0.5f}},
         {{0.1f, false, false, true, false}},
         {},
         {0.5f, true, true}},
        {"ignoring parents cuts off the ancestors",
         {{0.5f, false}},
         {{0.5f, true, true, true}},
         {{0.5f}},
         {0.25f, true, true}},
        {"ignoring parents on the object itself",
         {{0.5f}},
         {{0.5f}},
         {{0.4f, true, true, true}},
         {0.4f, true, true}},
        {"a later group beside an ignoring one is dropped",
         {},
         {},
         {{0.5f, true, true, true}, {0.5f, false}},
         {0.5f, true, true}},
        {"an earlier group beside an ignoring one counts",
         {{0.1f}},
         {},
         {{0.5f}, {0.5f, true, true, true}},
         {0.25f, true, true}},
    };
    for (const EffectiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = GameObject::Create("Root");
        GameObject& middle = GameObject::Create("Middle");
        GameObject& leaf = GameObject::Create("Leaf");
        middle.transform().SetParent(&root.transform());
        leaf.transform().SetParent(&middle.transform());
        const auto add = [](GameObject& go, const std::vector<GroupCase>& groups) {
            for (const GroupCase& s : groups) {
                // Components are added in list order, which the two rows with groups beside an
                // ignoring one depend on.
                auto& g = go.AddComponent<CanvasGroup>();
                g.alpha = s.alpha;
                g.interactable = s.interactable;
                g.blocksRaycasts = s.blocksRaycasts;
                g.ignoreParentGroups = s.ignoreParentGroups;
                g.SetEnabled(s.enabled);
            }
        };
        add(root, c.root);
        add(middle, c.middle);
        add(leaf, c.leaf);
        const CanvasGroup::State s = CanvasGroup::EffectiveFor(leaf.transform());
        // Products such as 0.5 * 0.5 * 0.8 need not be exact in float, hence the tolerance.
        EXPECT_NEAR(s.alpha, c.expected.alpha, 1e-6f);
        EXPECT_EQ(s.interactable, c.expected.interactable);
        EXPECT_EQ(s.blocksRaycasts, c.expected.blocksRaycasts);
        DestroyImmediate(&root);
    }
}

}  // namespace
