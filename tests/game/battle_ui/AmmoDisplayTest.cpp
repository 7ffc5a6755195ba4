/*
 * Checks a text counter that shows how much ammunition an AmmoInventory holds for one weapon. The
 * fixture builds a player rig whose inventory starts from a loadout preset, and Counter then adds
 * displays that find that inventory and listen to its changes. The rig must exist and have run a
 * frame before a counter is made.
 */
#include "game/battle_ui/AmmoDisplay.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/battle/PlayerContext.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

std::shared_ptr<BulletWeaponConfig> Weapon(const char* name) {
    auto w = std::make_shared<BulletWeaponConfig>();
    w->SetAssetName(name);
    return w;
}

class AmmoDisplayTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto config = std::make_shared<LevelAmmoConfig>();
        config->slots[0].weapon = gun;
        config->slots[1].weapon = rockets;
        // The counts match the weapons by position: 3 rounds for the gun, and -1 for the rockets,
        // which means unlimited.
        config->loadoutPresets.push_back({{gun, rockets}, {3, -1}, "p"});
        engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
        // Inactive until the inventory has its configuration and the context its inventory.
        rig.SetActive(false);
        auto& context = rig.AddComponent<PlayerContext>();
        inventory = &rig.AddComponent<AmmoInventory>();
        inventory->levelAmmoConfig = config;
        context.ammoInventory = inventory;
        rig.SetActive(true);
        Step();
    }
    // A counter whose text sits on an inactive child, as a hidden label would.
    engine::Text& Counter(std::shared_ptr<const WeaponConfigBase> weapon) {
        engine::GameObject& go = engine::GameObject::Create("Counter");
        go.SetActive(false);
        engine::GameObject& label = engine::GameObject::Create("Label", &go.transform());
        label.SetActive(false);
        auto& text = label.AddComponent<engine::Text>();
        // Text the display must overwrite, so the empty result for a counter without a weapon
        // shows that it was cleared rather than never written.
        text.SetText("placeholder");
        go.AddComponent<AmmoDisplay>().weaponToShow = std::move(weapon);
        go.SetActive(true);
        Step();
        return text;
    }
    // Member initialisers run before SetUp, so both weapons exist when the configuration is
    // filled. The inventory is asked by these same objects.
    std::shared_ptr<BulletWeaponConfig> gun = Weapon("MachineGun");
    std::shared_ptr<BulletWeaponConfig> rockets = Weapon("HydraRockets");
    AmmoInventory* inventory = nullptr;
};

}  // namespace

TEST_F(AmmoDisplayTest, CountsFollowTheInventoryAndUnlimitedShowsInfinity) {
    engine::Text& gunCount = Counter(gun);
    engine::Text& rocketCount = Counter(rockets);
    engine::Text& noWeapon = Counter(nullptr);
    EXPECT_EQ(gunCount.text, "3");
    EXPECT_EQ(rocketCount.text, "\xE2\x88\x9E");
    EXPECT_EQ(noWeapon.text, "");

    // The change event rewrites the figure at once, before any frame runs.
    ASSERT_TRUE(inventory->Consume(gun.get()));
    EXPECT_EQ(gunCount.text, "2");
    ASSERT_TRUE(inventory->Consume(gun.get()));
    ASSERT_TRUE(inventory->Consume(gun.get()));
    // Three rounds used up: an empty weapon shows 0, not a blank.
    EXPECT_EQ(gunCount.text, "0");
    inventory->AddAmmo(gun.get(), 12);
    EXPECT_EQ(gunCount.text, "12");
    Step();
    EXPECT_EQ(rocketCount.text, "\xE2\x88\x9E");
}

TEST_F(AmmoDisplayTest, ACounterDestroyedBeforeItsInventoryStopsListening) {
    engine::Text& gunCount = Counter(gun);
    // The label's parent carries the AmmoDisplay. Destroy takes effect during the following Step,
    // after which gunCount refers to a dead object and must not be read.
    engine::Destroy(&gunCount.transform().parent()->gameObject());
    Step();
    EXPECT_TRUE(inventory->Consume(gun.get()));  // would reach a dead counter without the unsubscribe
    // One of the 3 rounds is gone, so the inventory carried on normally without its listener.
    EXPECT_EQ(inventory->GetAmmo(gun.get()), 2);
}
