/*
 * Builds small groups of Destructible objects, damages one and checks how the break spreads. A hit
 * that takes a piece down to its threshold breaks it, and the damage left over is split among its
 * destructiblesToActivate, which start with that threshold as their hit points. A destroyWith link
 * works the other way: the object holding the link breaks when the one it names does. The last two
 * tests cover what the listeners do to the visuals and what Activate does to an object that was
 * never active.
 */
#include "game/battle/Destructible.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/DestructibleListeners.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using battle_test::Damage;

namespace {

class DestructibleTest : public testing_support::EngineTest {
protected:
    // The object is switched off before the component is added, so health and threshold are in
    // place before it first becomes active. With active set to false it stays off.
    static Destructible& Make(int hp, int threshold = 0, bool active = true) {
        engine::GameObject& go = engine::GameObject::Create("Piece");
        go.SetActive(false);
        auto& d = go.AddComponent<Destructible>();
        d.maxHealth = hp;
        d.destroyThreshold = threshold;
        if (active) go.SetActive(true);
        return d;
    }
};

TEST_F(DestructibleTest, SurplusIsSharedAmongChildrenThatTakeOverTheThreshold) {
    Destructible& house = Make(100, 30);
    std::vector<Destructible*> parts;
    for (int i = 0; i < 3; ++i) {
        // The 500 is there to be overwritten: a part that kept its own health would end at 493
        // after a share of 7.
        Destructible& p = Make(500, 0);
        parts.push_back(&p);
        house.destructiblesToActivate.emplace_back(&p);
    }
    // The null entry must be skipped and also left out of the split. Counted as a fourth child, it
    // would cut the shares to 5 and leave the parts at 25.
    house.destructiblesToActivate.insert(house.destructiblesToActivate.begin() + 1, nullptr);  // a gap
    int breaks = 0;
    house.Destroyed += [&](const engine::Vec3&) { ++breaks; };
    house.TakeDamage(Damage(90));
    EXPECT_TRUE(house.IsDestroyed());
    EXPECT_EQ(house.CurrentHealth(), 10);
    EXPECT_EQ(breaks, 1);
    // 90 - (100 - 30) = 20 over three: 7, 7, 6, each from the 30 hit points handed over.
    EXPECT_EQ(parts[0]->CurrentHealth(), 23);
    EXPECT_EQ(parts[1]->CurrentHealth(), 23);
    EXPECT_EQ(parts[2]->CurrentHealth(), 24);
    house.TakeDamage(Damage(500));  // ignored once broken
    EXPECT_EQ(breaks, 1);
}

TEST_F(DestructibleTest, ChainedChildrenBreakInTurnAndPassTheirOwnSurplus) {
    Destructible& wall = Make(10, 0);
    Destructible& brick = Make(10, 0);
    Destructible& dust = Make(10, 0);
    wall.destructiblesToActivate.emplace_back(&brick);
    brick.destructiblesToActivate.emplace_back(&dust);
    brick.destroyThreshold = 0;
    wall.destroyThreshold = 5;    // brick gets 5 hit points
    wall.TakeDamage(Damage(20));  // surplus 20 - 5 = 15: brick breaks, surplus 10 goes to dust (0 hit points)
    EXPECT_TRUE(brick.IsDestroyed());
    EXPECT_TRUE(dust.IsDestroyed());
    // The 10 that arrive exceed the 0 hit points dust was given, and health stops at 0 instead of
    // going to -10.
    EXPECT_EQ(dust.CurrentHealth(), 0);
}

// Rings of children and objects listed as their own child must end, each piece broken once.
struct RingCase {
    const char* name;
    int size;
    // Also names the piece as its own destroyWith, on top of being its own child.
    bool selfLink;
};
constexpr RingCase kRings[] = {{"self", 1, true}, {"pair", 2, false}, {"ring of five", 5, false}};

TEST_F(DestructibleTest, ARingOfChildrenOrASelfLinkBreaksEachPieceOnce) {
    for (const auto& c : kRings) {
        SCOPED_TRACE(c.name);
        std::vector<Destructible*> ring;
        for (int i = 0; i < c.size; ++i) ring.push_back(&Make(10, 0));
        std::vector<int> breaks(ring.size(), 0);
        for (int i = 0; i < c.size; ++i) {
            // The remainder closes the ring: with size 5 the last piece gets (4 + 1) % 5 = 0, and
            // with size 1 the piece gets itself.
            Destructible& next = *ring[(i + 1) % c.size];
            ring[i]->destructiblesToActivate.emplace_back(&next);
            if (c.selfLink) ring[i]->destroyWith = ring[i];
            ring[i]->Destroyed += [&breaks, i](const engine::Vec3&) { ++breaks[i]; };
        }
        // The first piece uses up 10 and hands on its threshold of 0 as health, so 999990 travels
        // round the ring without shrinking. Running out of damage therefore cannot end the chain;
        // only the guard against breaking a piece twice can.
        ring[0]->TakeDamage(Damage(1000000));
        for (int i = 0; i < c.size; ++i) {
            EXPECT_TRUE(ring[i]->IsDestroyed());
            EXPECT_EQ(breaks[i], 1);
        }
        // A later, separate break may revive and break them again: the guard is per chain only.
        Destructible& trigger = Make(1, 0);
        // The trigger has 1 hit point, so 49 of the 50 reach the first ring piece, which starts
        // again at 0 hit points and breaks a second time.
        trigger.destructiblesToActivate.emplace_back(ring[0]);
        trigger.TakeDamage(Damage(50));
        EXPECT_EQ(breaks[0], 2);
    }
}

TEST_F(DestructibleTest, DestroyWithLinksBreakTheLinkedObjectAndAllItsChildren) {
    Destructible& bridge = Make(100);
    engine::GameObject& go = engine::GameObject::Create("Lamp");
    go.SetActive(false);
    Destructible& lamp = go.AddComponent<Destructible>();
    lamp.destroyWith = &bridge;
    Destructible& glass = Make(1000);
    lamp.destructiblesToActivate.emplace_back(&glass);
    go.SetActive(true);
    // Two linked to each other: the loop ends too.
    Destructible& a = Make(10);
    Destructible& b = Make(10);
    // Both are switched off while the links are set, so each link is in place when its object is
    // enabled again.
    a.gameObject().SetActive(false);
    b.gameObject().SetActive(false);
    a.destroyWith = &b;
    b.destroyWith = &a;
    a.gameObject().SetActive(true);
    b.gameObject().SetActive(true);

    // 100 - 100 = 0 only equals the threshold, which is enough to break: the comparison includes
    // the threshold itself.
    bridge.TakeDamage(Damage(100));
    EXPECT_TRUE(lamp.IsDestroyed());
    EXPECT_TRUE(glass.IsDestroyed());  // the largest surplus breaks every child at once
    a.TakeDamage(Damage(10));
    EXPECT_TRUE(b.IsDestroyed());

    // Disabled: the link no longer pulls it down.
    Destructible& other = Make(10);
    go.SetActive(false);
    // Revives the lamp, broken earlier through the bridge. Without this it would still count as
    // destroyed and the checks below could not tell whether the link had acted.
    lamp.Activate(50);
    lamp.destroyWith = &other;
    EXPECT_FALSE(lamp.IsDestroyed());
    other.TakeDamage(Damage(10));
    EXPECT_FALSE(lamp.IsDestroyed());
}

TEST_F(DestructibleTest, ListenersHideTheIntactLookUnlessItPersists) {
    for (bool persist : {false, true}) {
        SCOPED_TRACE(persist);
        engine::GameObject& go = engine::GameObject::Create("Shed");
        go.SetActive(false);
        auto& d = go.AddComponent<Destructible>();
        d.maxHealth = 5;
        d.persistVisualsOnDestroy = persist;
        go.AddComponent<engine::render::MeshFilter>().mesh = engine::render::Mesh::CreateBox();
        auto& renderer = go.AddComponent<engine::render::MeshRenderer>();
        auto& collider = go.AddComponent<engine::BoxCollider>();
        auto& hide = go.AddComponent<DestructibleDisableVisuals>();
        int debris = 0;
        hide.effectTemplateToSpawn = engine::ObjectTemplate("Debris", [&](engine::GameObject&) { ++debris; });
        auto& fx = go.AddComponent<DestructibleEffects>();
        engine::Vec3 where{0.f};
        fx.onDestroyed += [&](const engine::Vec3& p) { where = p; };
        Destructible& child = Make(10, 0);
        d.destructiblesToActivate.emplace_back(&child);
        // Breaks the child beforehand so that its state shows whether the chain reached it:
        // activation by the parent revives it, and otherwise it stays destroyed. An unbroken child
        // would look the same in both cases.
        child.DestroyNow({}, {}, 0.f, false, 0);
        go.SetActive(true);

        DamageInfo hit = Damage(5);
        hit.hitPoint = {1.f, 2.f, 3.f};
        d.TakeDamage(hit);
        EXPECT_EQ(where, engine::Vec3(1.f, 2.f, 3.f));
        EXPECT_EQ(renderer.enabled(), persist);
        EXPECT_EQ(collider.enabled(), persist);
        EXPECT_EQ(debris, persist ? 0 : 1);
        EXPECT_EQ(child.IsDestroyed(), persist);  // no chained children for a persistent look
    }
}

TEST_F(DestructibleTest, ActivateOnANeverWokenChildTakesAndEnablesItsParts) {
    Destructible& child = Make(100, 0, /*active=*/false);
    auto& collider = child.gameObject().AddComponent<engine::BoxCollider>();
    // Switched off first, so finding it enabled later proves that Activate did it.
    collider.SetEnabled(false);
    child.Activate(40);
    EXPECT_EQ(child.CurrentHealth(), 40);
    EXPECT_FALSE(child.IsDestroyed());
    EXPECT_TRUE(collider.enabled());
    EXPECT_FALSE(child.gameObject().activeSelf());  // the object itself is left as it is
}

}  // namespace
