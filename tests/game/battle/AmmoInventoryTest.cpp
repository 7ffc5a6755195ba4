/*
 * Exercises AmmoInventory through its public calls with presets built in memory, then checks the
 * preset files under the content directory and the errors that malformed ones give. The inventory
 * tests share a config of three weapon slots, where A and B need no stars and Z needs 12. Presets,
 * buffs and drum slots have to be set before MakeInventory, because the inventory picks its preset
 * during the step taken there. Changes come back through OnAmmoChanged into the fixture's event
 * list. The content tests load through an AssetDatabase instead, on which the definitions must be
 * registered before any load.
 */
#include "game/battle/AmmoInventory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "engine/scene/GameObject.h"
#include "game/progress/LevelBuffs.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

// The default of zero stars makes a weapon eligible for the fallback preset, which is used when no
// drum slot is selected.
std::shared_ptr<BulletWeaponConfig> Weapon(const char* name, int stars = 0) {
    auto w = std::make_shared<BulletWeaponConfig>();
    w->SetAssetName(name);
    w->starsRequiredToUnlock = stars;
    return w;
}

class AmmoInventoryTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        config->SetAssetName("TestAmmo");
        config->slots[0].weapon = a;
        config->slots[1].weapon = b;
        config->slots[2].weapon = z;
    }
    // The two lists run in parallel, so ammo[i] belongs to weapons[i]; -1 stands for unlimited
    // rounds.
    void AddPreset(std::vector<std::shared_ptr<const WeaponConfigBase>> weapons, std::vector<int> ammo) {
        config->loadoutPresets.push_back({std::move(weapons), std::move(ammo), "p"});
    }
    AmmoInventory& MakeInventory() {
        engine::GameObject& go = engine::GameObject::Create("PlayerRig");
        // The object stays inactive until the config and the listener are in place, so the initial
        // counts are also reported to `events`. Tests that compare the exact list clear it after
        // this call.
        go.SetActive(false);
        auto& inv = go.AddComponent<AmmoInventory>();
        inv.levelAmmoConfig = config;
        inv.OnAmmoChanged += [this](const WeaponConfigBase& w, int n, bool unlimited) {
            events.push_back({&w, n, unlimited});
        };
        go.SetActive(true);
        Step();  // Start initialises
        return inv;
    }
    struct Change {
        const WeaponConfigBase* weapon;
        int ammo;
        bool unlimited;
        // Compares the weapon by address together with count and flag, so a whole event can be
        // checked in one expectation.
        bool operator==(const Change&) const = default;
    };
    std::shared_ptr<BulletWeaponConfig> a = Weapon("A");
    std::shared_ptr<BulletWeaponConfig> b = Weapon("B");
    std::shared_ptr<BulletWeaponConfig> z = Weapon("Z", 12);
    std::shared_ptr<LevelAmmoConfig> config = std::make_shared<LevelAmmoConfig>();
    std::vector<Change> events;
};

struct BuffCase {
    float multiplier;
    int preset;
    int expected;
};
// Finite counts are multiplied and rounded up: 1.25 x 10 = 12.5 gives 13, and 1.1 x 3 = 3.3 gives
// 4. A multiplier below one takes nothing away (0.5 leaves 10), zero rounds stay zero, and -1
// stays unlimited instead of being scaled.
constexpr BuffCase kBuffs[] = {{1.25f, 10, 13}, {1.25f, -1, -1}, {1.f, 10, 10},
                               {0.5f, 10, 10},  {1.5f, 0, 0},    {1.1f, 3, 4}};

TEST_F(AmmoInventoryTest, TheAmmoBuffRaisesFiniteRoundsUpward) {
    for (const auto& c : kBuffs) {
        SCOPED_TRACE(testing::Message() << c.multiplier << " x " << c.preset);
        LevelBuffs::SetAmmoMultiplier(c.multiplier);
        // The previous case's preset has the same weapons and would match as well, so it is
        // removed before the new one goes in.
        config->loadoutPresets.clear();
        AddPreset({a, b}, {c.preset, 5});
        // Cleared just before the new inventory is made, so events[0] is its first announcement,
        // the one for A.
        events.clear();
        AmmoInventory& inv = MakeInventory();
        EXPECT_EQ(inv.GetAmmo(a.get()), c.expected);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], (Change{a.get(), c.expected, c.expected < 0}));
    }
}

TEST_F(AmmoInventoryTest, ConsumeCountsDownToZeroAndUnlimitedNeverChanges) {
    AddPreset({a, b}, {1, -1});
    AmmoInventory& inv = MakeInventory();
    // Drops the announcements made at the start, so the list below holds only what the calls in
    // this test cause.
    events.clear();
    EXPECT_TRUE(inv.Consume(a.get()));
    EXPECT_EQ(inv.GetAmmo(a.get()), 0);
    EXPECT_EQ(events, (std::vector<Change>{{a.get(), 0, false}}));
    EXPECT_FALSE(inv.HasAmmo(a.get()));
    // With zero left the call is refused, and the count check further down shows that it raises no
    // event either.
    EXPECT_FALSE(inv.Consume(a.get()));
    EXPECT_TRUE(inv.Consume(b.get()));  // -1: unlimited
    EXPECT_TRUE(inv.HasAmmo(b.get()));
    EXPECT_TRUE(inv.Consume(z.get()));  // not tracked: unlimited
    EXPECT_EQ(inv.GetAmmo(z.get()), -1);
    EXPECT_FALSE(inv.Consume(nullptr));
    EXPECT_FALSE(inv.HasAmmo(nullptr));
    // Still the single event from A's one round: refused, unlimited, untracked and null calls all
    // stay silent.
    EXPECT_EQ(events.size(), 1u);
    inv.AddAmmo(a.get(), 4);
    inv.AddAmmo(b.get(), 4);   // unlimited: nothing
    inv.AddAmmo(a.get(), -2);  // nothing
    EXPECT_EQ(inv.GetAmmo(a.get()), 4);
    EXPECT_EQ(inv.GetAmmo(b.get()), -1);
    // A goes from 0 to 4. The last event is still A's, so adding to the unlimited B reported
    // nothing.
    EXPECT_EQ(events.back(), (Change{a.get(), 4, false}));
}

TEST_F(AmmoInventoryTest, ThePresetMatchesTheLoadoutElseTheWeaponsThatNeedNoStars) {
    AddPreset({a}, {11});
    // Listed as B then A while the drum holds A then B: the match ignores order but needs the same
    // set, so the presets for A alone and B alone are passed over. A gets 33 and B gets 22.
    AddPreset({b, a}, {22, 33});
    AddPreset({b}, {44});
    ArsenalWeaponSelection::SetDrumSlot(0, a);
    ArsenalWeaponSelection::SetDrumSlot(1, b);
    AmmoInventory& inv = MakeInventory();
    EXPECT_EQ(inv.GetAmmo(a.get()), 33);
    EXPECT_EQ(inv.GetAmmo(b.get()), 22);
    EXPECT_TRUE(inv.InitializedFromActiveLoadout());
    ArsenalWeaponSelection::SetDrumSlot(1, nullptr);  // ignored after a loadout match
    EXPECT_EQ(inv.GetAmmo(b.get()), 22);

    // No selection: A and B need no stars, Z does; the {A, B} preset.
    ArsenalWeaponSelection::Reset();
    // A second inventory in the same scene, since the first one keeps the preset it matched from
    // the drum.
    AmmoInventory& fallback = MakeInventory();
    EXPECT_FALSE(fallback.InitializedFromActiveLoadout());
    EXPECT_EQ(fallback.GetAmmo(a.get()), 33);
    // A later loadout change chooses again (rounds spent are forgotten).
    fallback.Consume(a.get());
    ArsenalWeaponSelection::SetDrumSlot(0, b);
    EXPECT_EQ(fallback.GetAmmo(b.get()), 44);
    // The drum now holds only B, so the {B} preset applies. A is no longer tracked and therefore
    // reads as unlimited.
    EXPECT_EQ(fallback.GetAmmo(a.get()), -1);
}

TEST_F(AmmoInventoryTest, WithoutAUsablePresetEveryMasterWeaponIsUnlimitedAndItSaysSo) {
    AddPreset({z}, {5});  // never matches: Z needs stars and nothing selects it
    AmmoInventory& inv = MakeInventory();
    // Matches the literal text of the log message, so a change of wording there has to be repeated
    // here.
    EXPECT_TRUE(log.Contains("AmmoInventory: для TestAmmo немає валідних loadout-пресетів"));
    EXPECT_EQ(inv.GetAmmo(a.get()), -1);
    EXPECT_EQ(inv.GetAmmo(z.get()), -1);
    // One announcement for each of the three slots, including Z, although it needs stars.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].unlimited);
    // -1 means that there are no finite rounds to take a percentage of; it must not be confused
    // with 0, which would mean empty.
    EXPECT_EQ(inv.GetTotalAmmoPercent(), -1.f);

    inv.SetInfiniteAmmo();
    EXPECT_EQ(inv.GetAmmo(a.get()), -1);
    // Switching to infinite ammo also lets go of the level config.
    EXPECT_EQ(inv.Config(), nullptr);
}

TEST_F(AmmoInventoryTest, TotalPercentIsLeftOverStartOfTheFiniteRounds) {
    // An empty slot among the master weapons has to be tolerated.
    config->slots[2].weapon = nullptr;
    AddPreset({a, b}, {10, 20});
    AmmoInventory& inv = MakeInventory();
    for (int i = 0; i < 5; ++i) inv.Consume(a.get());
    for (int i = 0; i < 20; ++i) inv.Consume(b.get());
    // The start total is 10 + 20 = 30 and 5 + 0 rounds are left, so the result is about 16.7
    // percent.
    EXPECT_NEAR(inv.GetTotalAmmoPercent(), 5.f / 30.f * 100.f, 1e-3f);

    engine::GameObject& go = engine::GameObject::Create("NoConfig");
    // Without a config the component must still start, with every weapon asked for here unlimited.
    auto& none = go.AddComponent<AmmoInventory>();
    Step();
    EXPECT_EQ(none.GetAmmo(a.get()), -1);
    EXPECT_EQ(none.GetTotalAmmoPercent(), -1.f);
}

class AmmoContentTest : public testing_support::EngineTest {
protected:
    // Ammo configs refer to weapons by name, so the weapon definitions have to be known to the
    // same database.
    static void Register(engine::AssetDatabase& db) {
        WeaponConfigBase::RegisterDefinitions(db);
        LevelAmmoConfig::RegisterDefinitions(db);
    }
};

// The shipped presets give every loadout enough rounds for its share of the enemies' hit points.
TEST_F(AmmoContentTest, ShippedPresetsCoverEachWeaponsShareOfThePool) {
    engine::AssetDatabase db(engine::Paths::ContentDir() / "defs");
    Register(db);
    for (const char* name : {"Level01Ammo", "Level02Ammo", "Level03Ammo"}) {
        SCOPED_TRACE(name);
        auto loaded = db.Load<LevelAmmoConfig>(LevelAmmoConfig::Kind, name);
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        const LevelAmmoConfig& c = *loaded.Value();
        EXPECT_GT(c.TotalBaseHpSnapshot(), 0);
        // Three weapons give 2^3 - 1 = 7 subsets once the empty one is left out.
        EXPECT_EQ(c.loadoutPresets.size(), 7u);  // every non-empty subset of three weapons
        for (const auto& preset : c.loadoutPresets) {
            std::vector<const WeaponConfigBase*> weapons;
            for (const auto& w : preset.weapons) weapons.push_back(w.get());
            // Compares addresses, so two presets with the same set of weapons would fail here: the
            // lookup can return only one of them.
            EXPECT_EQ(c.TryGetPresetForLoadout(weapons), &preset) << preset.label;
            const float weights = c.SumWeightsForPresent(weapons);
            for (std::size_t i = 0; i < weapons.size(); ++i) {
                const auto* slot = c.TryGetSlot(weapons[i]);
                // A positive override in the slot replaces the weapon's own damage; zero or less
                // means no override.
                const int perShot = slot->damageOverride > 0 ? slot->damageOverride : weapons[i]->damage;
                // The weapon's part of the hit point pool, by its weight among the weapons
                // present. With a scaling of 1, weight 1 out of 2 and a pool of 1000, the share is
                // 500, so at 25 damage a shot the preset needs at least 20 rounds.
                const float share = c.BaseScaling() * slot->weight / weights * c.TotalBaseHpSnapshot();
                EXPECT_GE(static_cast<float>(preset.ammo[i]) * perShot, share) << preset.label;
            }
        }
    }
}

struct BadFileCase {
    const char* json;
    const char* expectedFragment;
};
// Each file has one fault: a count of -5, rounds for a weapon that has no slot, a slot naming a
// weapon without a file, a fourth slot, and a preset with no rounds.
const BadFileCase kBadFiles[] = {
    {R"({"slots": [{"weapon": "Gun"}], "loadoutPresets": [{"label": "x", "rounds": [{"weapon": "Gun", "ammo": -5}]}]})",
     "ammo"},
    {R"({"slots": [{"weapon": "Gun"}], "loadoutPresets": [{"label": "x", "rounds": [{"weapon": "Other", "ammo": 5}]}]})",
     "no master slot"},
    {R"({"slots": [{"weapon": "Missing"}]})", "Missing"},
    {R"({"slots": [{}, {}, {}, {}]})", "at most 3"},
    {R"({"slots": [{"weapon": "Gun"}], "loadoutPresets": [{"label": "x", "rounds": []}]})", "rounds"},
};

TEST_F(AmmoContentTest, ABrokenFileFailsTheLoadNamingFileFieldAndReason) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("korvanth-ammo-test-" + std::to_string(::getpid()));
    // Clears what an interrupted run under the same process id may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "weapons");
    std::filesystem::create_directories(root / "ammo_configs");
    std::ofstream(root / "weapons" / "Gun.json") << R"({"type": "BulletWeaponConfig"})";
    // This weapon does exist, so the case that uses it fails for want of a slot and not for want
    // of a file.
    std::ofstream(root / "weapons" / "Other.json") << R"({"type": "BulletWeaponConfig"})";
    for (const auto& c : kBadFiles) {
        SCOPED_TRACE(c.json);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the load, and opening it again replaces the previous case's content.
        std::ofstream(root / "ammo_configs" / "Bad.json") << c.json;
        // A new database for each case, so nothing loaded for the previous one can be reused.
        engine::AssetDatabase db(root);
        Register(db);
        auto loaded = db.Load<LevelAmmoConfig>(LevelAmmoConfig::Kind, "Bad");
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find("Bad.json"), std::string::npos) << loaded.ErrorMessage();
        EXPECT_NE(loaded.ErrorMessage().find(c.expectedFragment), std::string::npos) << loaded.ErrorMessage();
    }
    std::filesystem::remove_all(root);
}

}  // namespace
