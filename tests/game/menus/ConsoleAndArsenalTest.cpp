/*
 * Checks the mission console, the weapon arsenal and the showroom cameras by building small scenes
 * in code and clicking through them. Console and arsenal tests write saved progress first and call
 * Build afterwards, because the menus choose their locks, selection and equipped weapons from that
 * save. Choices then flow back into PlayerProgress, onto the drone's geometry or into
 * ArsenalCameraFocus, where the checks read them. Scene changes are replaced by a counter, so
 * launching a mission never leaves the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/Arsenal.h"
#include "game/menus/ArsenalShowroom.h"
#include "game/menus/MissionConsole.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/LevelDescription.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/TutorialGlobal.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

using game::ProjectileType;

// Makes one mission per entry, numbered from 1, with the entry as its star requirement. For {0, 0,
// 4} the third is "Op 3", "Brief 3", "Level_03" and needs 4 stars.
std::shared_ptr<game::LevelsConfig> Catalog(const std::vector<int>& requirements) {
    auto catalog = std::make_shared<game::LevelsConfig>();
    int n = 1;
    for (int stars : requirements) {
        auto level = std::make_shared<game::LevelDescription>();
        level->levelName = "Op " + std::to_string(n);
        level->description = "Brief " + std::to_string(n);
        // The counter advances here, in its last use of the round; any text built from n after
        // this line would carry the next mission's number.
        level->sceneToLoad = "Level_0" + std::to_string(n++);
        level->starsRequiredToUnlock = stars;
        catalog->levels.push_back(level);
    }
    return catalog;
}

// Holds a console whose launches are counted instead of performed. Build is separate from SetUp so
// that a test can record wins before the list is made.
class MissionConsoleTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // The runner receives the work of a transition and drops it, so a launch leaves no trace
        // but the count.
        game::LevelsConfig::SetTransitionRunner([this](std::function<void()>) { ++launches; });
    }
    void TearDown() override {
        // The runner is static and its lambda holds this fixture's pointer, so it must be cleared
        // before the fixture goes away.
        game::LevelsConfig::SetTransitionRunner(nullptr);
        ProgressTest::TearDown();
    }
    // A console as the menu builds it: a list, a template with a MissionButton, a locked popup template.
    void Build(std::shared_ptr<game::LevelsConfig> catalog) {
        engine::GameObject& root = engine::GameObject::Create("Console");
        auto& list = engine::RectTransform::Ensure(engine::GameObject::Create("List", &root.transform()));
        spawner = &root.AddComponent<game::LevelButtonsSpawner>();
        spawner->container = &list;
        // Runs for each button the spawner makes, so every mission gets its own texts and status
        // objects.
        spawner->levelButtonTemplate = engine::ObjectTemplate("Button", [](engine::GameObject& go) {
            engine::RectTransform::Ensure(go);
            auto& mission = go.AddComponent<game::MissionButton>();
            mission.levelNameText =
                &engine::GameObject::Create("Name", &go.transform()).AddComponent<engine::Text>();
            mission.needStarsStatus = &engine::GameObject::Create("Need", &go.transform());
            // The star count and the "after win" text are both children of the status object. The
            // status has to be active for either to be visible, and the two are switched
            // separately beneath it.
            mission.needStarsCount =
                &engine::GameObject::Create("Count", &mission.needStarsStatus->transform());
            mission.needStarsRequiredText = &mission.needStarsCount->AddComponent<engine::Text>();
            mission.needWinText =
                &engine::GameObject::Create("AfterWin", &mission.needStarsStatus->transform())
                     .AddComponent<engine::Text>();
        });
        spawner->lockedLevelPopupTemplate = engine::ObjectTemplate("Popup", [](engine::GameObject& go) {
            engine::RectTransform::Ensure(go);
            auto& popup = go.AddComponent<game::LockedLevelBlockedPopup>();
            popup.descriptionText = &go.AddComponent<engine::Text>();
        });
        console = &root.AddComponent<game::MissionConsoleUI>();
        console->levelsConfig = std::move(catalog);
        console->levelButtonsSpawner = spawner;
        // The title and the start button stand outside the console's own tree; the console reaches
        // them through these fields alone.
        console->levelTitleText = &engine::GameObject::Create("Title").AddComponent<engine::Text>();
        console->startOperationButton = &engine::GameObject::Create("Start").AddComponent<engine::Button>();
        // The root is active from the beginning here, so the fields have to be filled before this
        // first frame. The tests find the buttons spawned after it.
        Step();
    }
    // Takes the mission number counted from 1, not an index from 0. The result is dereferenced
    // unchecked, so n must belong to a spawned button.
    game::MissionButton& Mission(int n) const {
        return *spawner->GetButtonByIndex(n)->GetComponent<game::MissionButton>();
    }
    game::LevelButtonsSpawner* spawner = nullptr;
    game::MissionConsoleUI* console = nullptr;
    int launches = 0;
};

// Two separate locks are at work. Mission 2 needs 0 stars but waits for a win in mission 1, while
// mission 3 also lacks its 4 stars and so shows a number.
TEST_F(MissionConsoleTest, ListsEveryMissionWithItsLockAndStartsOnMissionOne) {
    Build(Catalog({0, 0, 4, 9}));
    // Stops the test on a wrong count, because the lines below dereference buttons by number.
    ASSERT_EQ(spawner->SpawnedCount(), 4);
    EXPECT_EQ(Mission(1).levelNameText->text, "Op 1");
    EXPECT_TRUE(Mission(1).IsUnlocked());
    EXPECT_TRUE(Mission(1).IsSelected());
    EXPECT_FALSE(Mission(2).IsUnlocked());  // the previous mission is not won yet
    EXPECT_FALSE(Mission(3).IsUnlocked());
    EXPECT_TRUE(Mission(3).needStarsStatus->activeSelf());
    EXPECT_EQ(Mission(3).needStarsRequiredText->text, "4");
    EXPECT_TRUE(Mission(3).needStarsCount->activeSelf());
    EXPECT_FALSE(Mission(3).needWinText->gameObject().activeSelf());
    // One that opens with the previous win says so, not "★1", which reads as a total.
    EXPECT_TRUE(Mission(2).needStarsStatus->activeSelf());
    EXPECT_FALSE(Mission(2).needStarsCount->activeSelf());
    EXPECT_TRUE(Mission(2).needWinText->gameObject().activeSelf());
    EXPECT_EQ(Mission(2).needWinText->text, "після місії 1");
    EXPECT_EQ(console->levelTitleText->text, "");  // fewer than three open: no auto-selection
}

TEST_F(MissionConsoleTest, ALockedMissionExplainsItselfAndAnOpenOneIsSelected) {
    // Three stars and a win in mission 1: enough to open mission 2, but two short of the 5 that
    // mission 3 asks for.
    game::PlayerProgress::Instance().RecordLevelWin(1, 3);
    Build(Catalog({0, 0, 5}));
    spawner->GetButtonByIndex(3)->Click();
    game::LockedLevelBlockedPopup* popup = spawner->LockedPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->descriptionText->text, "You have: 3.\nYou need: 2 more.");
    // A click on a locked mission opens the popup and leaves the selection where it was.
    EXPECT_EQ(spawner->SelectedLevelIndex(), 1);

    spawner->GetButtonByIndex(2)->Click();
    EXPECT_EQ(spawner->SelectedLevelIndex(), 2);
    EXPECT_EQ(console->levelTitleText->text, "Op 2");
    EXPECT_TRUE(Mission(2).IsSelected());
    EXPECT_FALSE(Mission(1).IsSelected());
}

TEST_F(MissionConsoleTest, ThreeOpenMissionsSelectTheHighest) {
    // Wins in 1 and 2 open missions 1 to 3, while 4 still waits for a win in 3. Three open
    // missions are enough for the console to select the highest and fill its title; with fewer the
    // title stays empty.
    game::PlayerProgress::Instance().RecordLevelWin(1, 3);
    game::PlayerProgress::Instance().RecordLevelWin(2, 2);
    Build(Catalog({0, 0, 0, 0}));
    EXPECT_EQ(spawner->SelectedLevelIndex(), 3);
    EXPECT_EQ(console->levelTitleText->text, "Op 3");
    EXPECT_EQ(Mission(1).BestStars(), 3);
}

TEST_F(MissionConsoleTest, ADoubleTapOnStartLaunchesTheMissionOnce) {
    Build(Catalog({0, 0}));
    // Both clicks fall in the same frame, before the launch has happened, which is when a double
    // start could slip through.
    console->startOperationButton->Click();
    console->startOperationButton->Click();
    EXPECT_EQ(launches, 0);  // at the end of the frame
    // More frames than one launch needs, so a second one would have time to show up in the count.
    Step(3);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(log.Count("MissionConsole: launching mission 1"), 1);
}

TEST_F(MissionConsoleTest, AfterAResetTheSelectedMissionIsLockedAndLaunchesNothing) {
    game::PlayerProgress::Instance().RecordLevelWin(1, 1);
    Build(Catalog({0, 0}));
    spawner->GetButtonByIndex(2)->Click();
    // The reset takes away the win that opened mission 2 but keeps it selected. StartOperation
    // therefore has to check the lock again when it is called and cannot rely on the selection
    // being open.
    console->ResetProgress();
    EXPECT_FALSE(Mission(2).IsUnlocked());
    EXPECT_EQ(spawner->SelectedLevelIndex(), 2);
    console->StartOperation();
    Step(2);
    EXPECT_EQ(launches, 0);
}

// ---- arsenal and showroom ----

std::shared_ptr<game::WeaponConfigBase> Weapon(const std::string& name, ProjectileType type, int stars) {
    std::shared_ptr<game::WeaponConfigBase> w;
    // Bullet gives a bullet configuration and any other type a rocket one, so GuidedRocket would
    // come out as a plain rocket.
    if (type == ProjectileType::Bullet) {
        w = std::make_shared<game::BulletWeaponConfig>();
    } else {
        w = std::make_shared<game::RocketWeaponConfig>();
    }
    // The asset name is what the save stores for a slot. The display name differs from it so that
    // a test can tell which of the two a text was taken from.
    w->SetAssetName(name);
    w->displayName = name + " display";
    w->starsRequiredToUnlock = stars;
    return w;
}

// Sets up three weapons: a free gun, a free rocket pod and a pod that needs 6 stars. Slot 0 of the
// save holds the bullet weapon and slot 1 the rocket one.
class ArsenalTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        gun = Weapon("Gun", ProjectileType::Bullet, 0);
        pod = Weapon("Pod", ProjectileType::Rocket, 0);
        bigPod = Weapon("BigPod", ProjectileType::Rocket, 6);
        game::TutorialGlobal::SetTempTutorialStage(24);
    }
    // Called by each test after it has prepared the save, since switching the arsenal on may
    // already fill empty slots.
    void Build() {
        engine::GameObject& root = engine::GameObject::Create("Arsenal");
        // Kept inactive until the end of Build, so the arsenal does not start work with half of
        // its fields set.
        root.SetActive(false);
        arsenal = &root.AddComponent<game::ArsenalMenuController>();
        arsenal->allWeapons = {gun, pod, bigPod};
        auto& list = engine::RectTransform::Ensure(engine::GameObject::Create("List", &root.transform()));
        arsenal->listContent = &list;
        // The same recipe serves weapon cards and the placeholder card, which is why the
        // placeholder has a stats object that must be hidden.
        arsenal->weaponCardTemplate = engine::ObjectTemplate("Card", [](engine::GameObject& go) {
            engine::RectTransform::Ensure(go);
            go.AddComponent<engine::Button>();
            auto& card = go.AddComponent<game::WeaponCardUI>();
            card.equippedBadge = &engine::GameObject::Create("Equipped", &go.transform());
            card.newUnlockMarker = &engine::GameObject::Create("New", &go.transform());
            card.statRoots = {&engine::GameObject::Create("Stats", &go.transform())};
        });
        arsenal->equipButton =
            &engine::GameObject::Create("Equip", &root.transform()).AddComponent<engine::Button>();
        arsenal->unequipButton =
            &engine::GameObject::Create("Unequip", &root.transform()).AddComponent<engine::Button>();
        arsenal->blockedButton =
            &engine::GameObject::Create("Blocked", &root.transform()).AddComponent<engine::Button>();
        arsenal->infoNameText =
            &engine::GameObject::Create("Name", &root.transform()).AddComponent<engine::Text>();
        arsenal->blockedPopupTemplate = engine::ObjectTemplate("Blocked", [](engine::GameObject& go) {
            engine::RectTransform::Ensure(go);
            auto& popup = go.AddComponent<game::ArsenalWeaponBlockedPopup>();
            popup.descriptionText = &go.AddComponent<engine::Text>();
        });

        // The drone is a separate object outside the menu. It is wired before the arsenal is
        // switched on, so the starting equipment can be shown on it.
        engine::GameObject& drone = engine::GameObject::Create("Drone");
        auto& view = drone.AddComponent<game::DroneWeaponLoadoutView>();
        gunGeometry = &engine::GameObject::Create("GunGeo", &drone.transform());
        podGeometry = &engine::GameObject::Create("PodGeo", &drone.transform());
        // Pairs each weapon with the geometry that represents it. bigPod has none, so the tests
        // cannot see it on the drone.
        view.weapons = {{gun, {gunGeometry}}, {pod, {podGeometry}}};
        root.SetActive(true);
        Step();
    }
    // Finds the card of a weapon among those now spawned, skipping references that have become
    // empty. It returns null when there is none, and callers use the result unchecked, so the
    // weapon's type must be opened first.
    game::WeaponCardUI* CardOf(const game::WeaponConfigBase* w) const {
        for (const auto& c : arsenal->SpawnedCards())
            if (c.Get() && c->WeaponConfig() == w) return c.Get();
        return nullptr;
    }
    std::string Saved(int slot) {
        return game::PlayerProgress::Instance().GetArsenalDrumWeaponAssetName(slot);
    }

    // The fixture shares ownership of the weapons, so comparing cards with their raw pointers
    // stays valid through the test.
    std::shared_ptr<game::WeaponConfigBase> gun, pod, bigPod;
    game::ArsenalMenuController* arsenal = nullptr;
    engine::GameObject* gunGeometry = nullptr;
    engine::GameObject* podGeometry = nullptr;
};

// With both slots empty, each takes a weapon that costs no stars. The player has 0, so Pod goes
// into the rocket slot and BigPod, at 6, does not.
TEST_F(ArsenalTest, AnEmptySaveTakesTheFreeWeaponsTheDroneAlreadyCarries) {
    Build();
    EXPECT_EQ(Saved(0), "Gun");
    EXPECT_EQ(Saved(1), "Pod");  // BigPod needs stars
    EXPECT_TRUE(gunGeometry->activeSelf());
    EXPECT_TRUE(podGeometry->activeSelf());
}

TEST_F(ArsenalTest, TheBaseTypeIsRefilledWhenItsSlotIsEmpty) {
    // Only the rocket slot is filled beforehand. The gun must be put back in slot 0 without
    // disturbing the choice in slot 1.
    game::PlayerProgress::Instance().SetArsenalDrumWeaponAssetName(1, "Pod");
    Build();
    EXPECT_EQ(Saved(0), "Gun");
    EXPECT_EQ(Saved(1), "Pod");
}

TEST_F(ArsenalTest, EquippingARocketIsSavedAndShownOnTheDroneAndUnequippingHidesIt) {
    // With a gun saved, the save no longer counts as empty, so the rocket slot stays free after
    // Build. Without this line Pod would already be equipped and there would be nothing to equip
    // below.
    game::PlayerProgress::Instance().SetArsenalDrumWeaponAssetName(0, "Gun");
    Build();
    EXPECT_TRUE(gunGeometry->activeSelf());
    EXPECT_FALSE(podGeometry->activeSelf());

    arsenal->OpenType(ProjectileType::Rocket);
    ASSERT_EQ(arsenal->SpawnedCards().size(), 3u);  // two rockets and the placeholder
    EXPECT_TRUE(arsenal->SpawnedCards().back()->IsPlaceholder());
    EXPECT_FALSE(arsenal->SpawnedCards().back()->statRoots[0]->activeSelf()) << "no captions without stats";
    EXPECT_TRUE(CardOf(pod.get())->statRoots[0]->activeSelf());
    // Clicking a card only views the weapon and marks its unlock as seen; the save changes when
    // the equip button is clicked.
    CardOf(pod.get())->HandleClick();
    EXPECT_TRUE(game::PlayerProgress::Instance().WasItemUnlockAcknowledged("Pod"));
    EXPECT_EQ(arsenal->infoNameText->text, "Pod display");
    ASSERT_TRUE(arsenal->equipButton->gameObject().activeSelf());
    EXPECT_FALSE(arsenal->blockedButton->gameObject().activeSelf());
    arsenal->equipButton->Click();
    EXPECT_EQ(Saved(1), "Pod");
    EXPECT_TRUE(podGeometry->activeSelf());
    EXPECT_TRUE(CardOf(pod.get())->equippedBadge->activeSelf());
    // Once the viewed weapon is equipped, offering to equip it again makes no sense and the button
    // goes.
    EXPECT_FALSE(arsenal->equipButton->gameObject().activeSelf());

    arsenal->unequipButton->Click();
    EXPECT_EQ(Saved(1), "");
    EXPECT_FALSE(podGeometry->activeSelf());
}

TEST_F(ArsenalTest, TheBaseWeaponCannotBeUnequipped) {
    game::PlayerProgress::Instance().SetArsenalDrumWeaponAssetName(0, "Gun");
    Build();
    arsenal->OpenType(ProjectileType::Bullet);
    ASSERT_EQ(arsenal->ViewedWeapon(), gun.get());  // the equipped weapon's card is selected
    EXPECT_FALSE(arsenal->unequipButton->gameObject().activeSelf());
    // The button is hidden, so the method is called directly to prove that it refuses by itself
    // and does not depend on the button's state.
    arsenal->UnequipViewedWeapon();
    EXPECT_EQ(Saved(0), "Gun");
}

TEST_F(ArsenalTest, ALockedWeaponOffersOnlyTheBlockedPopupWithTheStarsItNeeds) {
    // Two stars against a requirement of 6 leave 4 missing, the numbers expected in the popup.
    game::PlayerProgress::Instance().AddBonusStars(2);
    game::PlayerProgress::Instance().SetArsenalDrumWeaponAssetName(0, "Gun");
    Build();
    arsenal->OpenType(ProjectileType::Rocket);
    CardOf(bigPod.get())->HandleClick();
    // Viewing a locked weapon must not use up its notice, or the player would not be told when it
    // really opens.
    EXPECT_FALSE(game::PlayerProgress::Instance().WasItemUnlockAcknowledged("BigPod"));
    EXPECT_FALSE(arsenal->equipButton->gameObject().activeSelf());
    ASSERT_TRUE(arsenal->blockedButton->gameObject().activeSelf());
    arsenal->blockedButton->Click();
    ASSERT_NE(arsenal->BlockedPopup(), nullptr);
    EXPECT_EQ(arsenal->BlockedPopup()->descriptionText->text, "Зірок зібрано: 2 з 6.\nЩе потрібно: 4.");
    // Bypasses the hidden equip button: the method has to check the lock itself and leave the slot
    // as it was.
    arsenal->EquipViewedWeapon();
    EXPECT_EQ(Saved(1), "");
}

TEST_F(ArsenalTest, BeforeTutorialStageNineteenOpeningRocketsEmptiesTheirSlot) {
    game::PlayerProgress::Instance().SetArsenalDrumWeaponAssetName(1, "Pod");
    // Replaces the stage given in SetUp, and comes before Build so that the arsenal sees it from
    // the start. 18 is the last stage below the limit of 19.
    game::TutorialGlobal::SetTempTutorialStage(18);
    Build();
    // Building the arsenal alone leaves the saved Pod equipped; it is the opening of the rocket
    // list that clears it.
    EXPECT_TRUE(podGeometry->activeSelf());
    engine::GameObject& stats = engine::GameObject::Create("StatRow", &arsenal->transform());
    arsenal->infoStatRoots = {&stats};
    arsenal->OpenType(ProjectileType::Rocket);
    EXPECT_EQ(Saved(1), "");
    EXPECT_FALSE(podGeometry->activeSelf());
    EXPECT_EQ(arsenal->ViewedWeapon(), nullptr);
    // The screen agrees with the emptied slot: no card says equipped, and the panel asks for a choice rather
    // than showing a locked weapon's captions without values.
    EXPECT_FALSE(CardOf(pod.get())->equippedBadge->activeSelf());
    EXPECT_EQ(arsenal->infoNameText->text, arsenal->noSelectionInfoName);
    EXPECT_FALSE(stats.activeSelf());
    // With no weapon viewed there is nothing to equip, remove or unlock, so none of the three
    // buttons may show.
    for (engine::Button* b :
         {arsenal->equipButton.Get(), arsenal->unequipButton.Get(), arsenal->blockedButton.Get()})
        EXPECT_FALSE(b->gameObject().activeSelf());
    // A card tapped then shows its weapon with its stat rows.
    CardOf(pod.get())->HandleClick();
    EXPECT_EQ(arsenal->ViewedWeapon(), pod.get());
    EXPECT_TRUE(stats.activeSelf());
    EXPECT_TRUE(arsenal->equipButton->gameObject().activeSelf());
}

// The focus is global state that outlives the menu object. It goes from the default view to the
// opened weapon type, and switching the arsenal off must set it to idle so that it does not stay
// on a weapon.
TEST_F(ArsenalTest, TheShowroomFollowsTheArsenalsFocus) {
    Build();
    EXPECT_EQ(game::ArsenalCameraFocus::Current().Target, game::ArsenalCameraTarget::Default);
    arsenal->OpenType(ProjectileType::Rocket);
    EXPECT_EQ(game::ArsenalCameraFocus::Current().Target, game::ArsenalCameraTarget::WeaponType);
    EXPECT_EQ(game::ArsenalCameraFocus::Current().Type, ProjectileType::Rocket);
    arsenal->gameObject().SetActive(false);
    EXPECT_EQ(game::ArsenalCameraFocus::Current().Target, game::ArsenalCameraTarget::MenuIdle);
}

TEST(WeaponCardText, FireRateAndSplashAreTrimmed) {
    // At most two decimals are kept and trailing zeros are dropped: 1.333 becomes "1.33", 2.5
    // stays "2.5" and 10 has no point at all.
    const struct {
        float rate;
        const char* shown;
    } rates[] = {{10.f, "10"}, {2.5f, "2.5"}, {1.333f, "1.33"}, {0.5f, "0.5"}};
    for (const auto& c : rates) EXPECT_EQ(game::WeaponCardUI::FormatFireRate(c.rate), c.shown) << c.rate;
    game::RocketWeaponConfig w;
    w.enableSplash = true;
    w.splashRadius = 6.f;
    EXPECT_EQ(game::WeaponCardUI::FormatSplash(w), "6 м");
    w.splashRadius = 2.5f;
    EXPECT_EQ(game::WeaponCardUI::FormatSplash(w), "2.5 м");
    // The radius is still 2.5 here, so the switch alone decides whether a splash text is made.
    w.enableSplash = false;
    EXPECT_EQ(game::WeaponCardUI::FormatSplash(w), "");
    EXPECT_EQ(game::WeaponCardUI::TypeLabel(ProjectileType::GuidedRocket), "Керована");
}

// Uses the plain engine fixture, as the cameras need a scene but no saved progress.
class ShowroomRigTest : public testing_support::EngineTest {};

TEST_F(ShowroomRigTest, SwitchingCyclesAndNoneDropsEveryCamera) {
    engine::GameObject& go = engine::GameObject::Create("Rig");
    auto& rig = go.AddComponent<game::CameraRigSwitcher>();
    std::vector<game::ShowroomVirtualCamera*> cams;
    for (int i = 0; i < 3; ++i) {
        cams.push_back(&engine::GameObject::Create("Cam").AddComponent<game::ShowroomVirtualCamera>());
        rig.cameras.emplace_back(cams.back());
    }
    // Nothing has been selected yet, so the first step lands on index 0 and raises that camera's
    // priority to 10.
    rig.SwitchToNextCamera();
    EXPECT_EQ(rig.CurrentCameraIndex(), 0);
    EXPECT_EQ(cams[0]->priority, 10);
    rig.SwitchToCamera(2);
    // From index 2, the last of three, the next one wraps round to 0.
    rig.SwitchToNextCamera();
    EXPECT_EQ(rig.CurrentCameraIndex(), 0);
    // Selecting no camera lowers all of them to 0, yet it still counts as an explicit selection,
    // which keeps "none chosen on purpose" apart from "nothing chosen yet".
    rig.SwitchTo(nullptr);
    for (auto* c : cams) EXPECT_EQ(c->priority, 0);
    EXPECT_TRUE(rig.HasExplicitSelection());
}

}  // namespace
