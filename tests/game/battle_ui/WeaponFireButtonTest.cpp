/*
 * Fires weapons through HUD buttons on a real player rig and counts PlayerWeaponFiredEvent. A test
 * adds slots to an inactive block with AddSlot, finishes their settings, and calls StartBlock,
 * which wakes the block so that weapons are resolved from the saved drum, the star locks and each
 * button's own config. Input then arrives as injected keys and touches or as direct calls to Fire,
 * and time is stepped in known amounts so that shot counts can be worked out from the fire rate.
 * The save object must be filled before StartBlock, since the choice of weapons depends on it.
 */
#include "game/battle_ui/WeaponFireButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/battle/WeaponSystem.h"
#include "game/battle_ui/WeaponButtonsBlockUI.h"
#include "game/events/CombatEvents.h"
#include "game/progress/PlayerProgress.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/game/progress/ProgressTestSupport.h"

using namespace game;

namespace {

// The projectile template behind the name TestShot; each test weapon refers to it by that name, so
// it has to be registered before a shot is fired.
void BuildTestShot(engine::GameObject& root) { root.AddComponent<Projectile>(); }

// Makes a gun or a rocket config from the same values. The asset name matters: it is what the
// saved drum uses to refer to a weapon. With stars left at 0 the weapon is free.
template <typename T>
std::shared_ptr<T> Weapon(const char* name, float fireRate, int stars = 0) {
    auto w = std::make_shared<T>();
    w->SetAssetName(name);
    w->projectileTemplate = "TestShot";
    w->projectileSpeed = 0.1f;
    w->fireRate = fireRate;
    w->starsRequiredToUnlock = stars;
    return w;
}

// A player rig (context, weapon system, camera with its orbit) and a HUD canvas with a block of slots.
class WeaponFireButtonTest : public ui_test::UiTest {
protected:
    // The save is installed before the rig exists, and the rig stays inactive until all its
    // components and the camera child are attached, so they wake together and can find one
    // another.
    void SetUp() override {
        UiTest::SetUp();
        PlayerProgress::SetInstance(save);
        TemplateLibrary::Register("TestShot", &BuildTestShot);
        engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
        rig.SetActive(false);
        rig.AddComponent<PlayerContext>();
        rig.AddComponent<WeaponSystem>();
        rig.AddComponent<AmmoInventory>();
        engine::GameObject& cam = engine::GameObject::Create("Camera", &rig.transform());
        cam.AddComponent<engine::render::Camera>();
        orbit = &cam.AddComponent<CameraOrbit>();
        rig.AddComponent<PlayerController>();
        rig.SetActive(true);
        Step();
        // The returned subscription is kept in subs for the life of the test, and the counter it
        // feeds rises once per round fired, whichever weapon or input caused it.
        subs.push_back(CombatEvents::Subscribe<PlayerWeaponFiredEvent>(
            [this](const PlayerWeaponFiredEvent&) { ++shots; }));
    }

    // A slot centred at `position` on the HUD with its button; the block is built inactive so the caller
    // finishes authoring before it wakes.
    WeaponFireButton& AddSlot(engine::Vec2 position, std::shared_ptr<const WeaponConfigBase> own) {
        engine::Image& image = MakeImage(blockObject().transform(), "Slot", position, {200.f, 200.f});
        // Slots are recorded in the order they are added, so slots[1] is the second button's
        // rectangle both in the checks and in the block.
        slots.push_back(image.GetComponent<engine::RectTransform>());
        image.gameObject().AddComponent<engine::Button>();
        auto& button = image.gameObject().AddComponent<WeaponFireButton>();
        button.weapon = std::move(own);
        return button;
    }
    engine::GameObject& blockObject() {
        // Created on first use, so a test can add any number of slots, and they all land in one
        // block that stays inactive until StartBlock.
        if (!_block) {
            engine::Canvas& canvas = MakeCanvas("Hud");
            // The block stretches over the whole canvas, so slot positions are offsets from the
            // screen centre. With the centre at (640, 360), a slot at (500, -250) is touched at
            // (1140, 110).
            auto& rt = MakeRect(canvas.transform(), "WeaponBlock", engine::Vec2(0.f), engine::Vec2(1.f),
                                engine::Vec2(0.5f), engine::Vec2(0.f), engine::Vec2(0.f));
            _block = &rt.gameObject();
            _block->SetActive(false);
        }
        return *_block;
    }
    // Call it once, after the last AddSlot: it hands over the slots gathered so far, and waking
    // the block is what resolves the weapons. Slots added later would not be in its list.
    WeaponButtonsBlockUI& StartBlock() {
        auto& block = blockObject().AddComponent<WeaponButtonsBlockUI>();
        for (engine::RectTransform* s : slots) block.weaponButtonSlots.emplace_back(s);
        blockObject().SetActive(true);
        Step();
        return block;
    }

    // The fixture shares this object with PlayerProgress, so a test can set the saved drum
    // directly through it.
    std::shared_ptr<testing_support::MemoryProgressSave> save =
        std::make_shared<testing_support::MemoryProgressSave>();
    std::shared_ptr<BulletWeaponConfig> gun = Weapon<BulletWeaponConfig>("MachineGun", 5.f);
    std::shared_ptr<RocketWeaponConfig> rockets = Weapon<RocketWeaponConfig>("HydraRockets", 1.f);
    // Needs 12 stars, which makes it the one locked weapon here.
    std::shared_ptr<BulletWeaponConfig> heavyGun = Weapon<BulletWeaponConfig>("HeavyGun", 5.f, 12);
    std::vector<engine::RectTransform*> slots;
    CameraOrbit* orbit = nullptr;
    std::vector<std::shared_ptr<IDisposable>> subs;
    int shots = 0;

private:
    engine::GameObject* _block = nullptr;
};

}  // namespace

TEST_F(WeaponFireButtonTest, AHeldKeyFiresTheResolvedWeaponAtItsInterval) {
    WeaponFireButton& button = AddSlot({0.f, 0.f}, gun);
    button.fireKey = engine::KeyCode::Space;
    StartBlock();
    ASSERT_EQ(button.WeaponConfig(), gun.get());

    // Five rounds a second: one second of held key in frames of 0.05 s gives the first shot and four more.
    engine::Input::InjectKey(engine::KeyCode::Space, true);
    // The first frame fires and the next rounds follow every four frames, on frames 5, 9, 13 and
    // 17; the sixth would come on frame 21.
    Step(20, 0.05);
    EXPECT_EQ(shots, 5);
    PointerFrame([] { engine::Input::InjectKey(engine::KeyCode::Space, false); });
    Step(20, 0.05);
    // A further second with the key up adds nothing, so the repeat depends on the key and not on a
    // timer left running.
    EXPECT_EQ(shots, 5);
}

// Puts the three ways a slot can resolve side by side: a drum slot with its own gun behind it, a
// drum slot with no weapon of its own, and a fixed weapon that is still locked.
TEST_F(WeaponFireButtonTest, TheArsenalSlotDecidesAndRejectedWeaponsHideTheirSlots) {
    // The saved drum: rockets in slot 1; nothing for slot 0, so that button falls back to its own gun.
    save->drum = {{1, "HydraRockets"}};
    WeaponFireButton& gunButton = AddSlot({-300.f, 0.f}, gun);
    gunButton.useArsenalSelection = true;
    gunButton.arsenalDrumSlotIndex = 0;
    // The button has no config of its own, and the rockets are not offered by any other button, so
    // the saved name has nothing to resolve to.
    WeaponFireButton& rocketButton = AddSlot({0.f, 0.f}, nullptr);
    rocketButton.useArsenalSelection = true;
    rocketButton.arsenalDrumSlotIndex = 1;
    WeaponFireButton& lockedButton = AddSlot({300.f, 0.f}, heavyGun);  // 12 stars, none earned
    WeaponButtonsBlockUI& block = StartBlock();
    (void)block;

    EXPECT_EQ(rocketButton.WeaponConfig(), nullptr);  // rockets are no button's own: never restored
    // A button left without a weapon loses its whole slot object, not just its picture, so no
    // empty button stays on the HUD.
    EXPECT_FALSE(slots[1]->gameObject().activeSelf());
    EXPECT_EQ(lockedButton.WeaponConfig(), nullptr);
    EXPECT_FALSE(slots[2]->gameObject().activeSelf());
    // With no usable saved name, the free weapons fill the drum and the filter allows exactly those.
    EXPECT_TRUE(ArsenalWeaponSelection::LoadoutFilterActive());
    EXPECT_EQ(gunButton.WeaponConfig(), gun.get());
    EXPECT_TRUE(slots[0]->gameObject().activeSelf());
}

TEST_F(WeaponFireButtonTest, AWeaponTheLoadoutDoesNotAllowIsNeverFired) {
    WeaponFireButton& gunButton = AddSlot({-300.f, 0.f}, gun);
    WeaponFireButton& rocketButton = AddSlot({0.f, 0.f}, rockets);
    rocketButton.fireKey = engine::KeyCode::E;
    // The rocket button does have a valid, free weapon, so it is the loadout alone that refuses
    // it.
    save->drum = {{0, "MachineGun"}};  // the player took only the gun
    StartBlock();
    ASSERT_EQ(gunButton.WeaponConfig(), gun.get());
    EXPECT_EQ(rocketButton.WeaponConfig(), nullptr);
    EXPECT_FALSE(slots[1]->gameObject().activeSelf());

    // Tried both ways, by a direct call and by the held key, because hiding the slot stops only
    // input and a direct call still reaches the component.
    rocketButton.Fire();
    engine::Input::InjectKey(engine::KeyCode::E, true);
    Step(10, 0.05);
    EXPECT_EQ(shots, 0);
    gunButton.Fire();
    // The gun fires on the same rig, which shows that the zero above comes from the refusal and
    // not from a rig unable to shoot.
    EXPECT_EQ(shots, 1);
}

TEST_F(WeaponFireButtonTest, ATapOnAButtonFiresAndShrinksItButNeverTurnsTheView) {
    WeaponFireButton& button = AddSlot({500.f, -250.f}, gun);  // centred at (1140, 110)
    auto& press = button.gameObject().AddComponent<WeaponFireScale>();
    // Wired to the click as well as to the press, so a tap reaches the button twice: once when the
    // finger lands and once when it lifts. It must still fire one round.
    button.GetComponent<engine::Button>()->onClick += {&button, &WeaponFireButton::Fire};
    StartBlock();

    const engine::Vec2 onButton(1140.f, 110.f);
    PointerFrame([&] { engine::Input::InjectTouch(0, engine::TouchPhase::Began, onButton); });
    // The scale eases toward its target, so a few frames pass before the size is read.
    Step(3, 0.05);
    EXPECT_FLOAT_EQ(press.targetScale, 0.9f);
    EXPECT_LT(button.transform().localScale().x, 0.99f);
    PointerFrame([&] {
        // A move of (30, 20) stays inside the 200 by 200 button, so the lift still counts as a
        // click, while being enough of a drag to turn the view if the orbit took it.
        engine::Input::InjectTouch(0, engine::TouchPhase::Moved, onButton + engine::Vec2(30.f, 20.f));
    });
    Step();
    PointerFrame([&] {
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, onButton + engine::Vec2(30.f, 20.f));
    });
    Step(10, 0.05);
    EXPECT_EQ(shots, 1);
    EXPECT_FLOAT_EQ(press.targetScale, 1.f);
    EXPECT_NEAR(button.transform().localScale().x, 1.f, 0.01f);
    // Exact zero is expected: the touch began on a button, so the orbit must ignore its whole
    // path.
    EXPECT_EQ(orbit->targetRotationX, 0.f);
    EXPECT_EQ(orbit->targetRotationY, 0.f);
}

TEST_F(WeaponFireButtonTest, AFingerHeldOnAButtonFiresAtTheWeaponsIntervalUntilItLifts) {
    WeaponFireButton& button = AddSlot({500.f, -250.f}, gun);  // centred at (1140, 110)
    button.GetComponent<engine::Button>()->onClick += {&button, &WeaponFireButton::Fire};
    WeaponFireButton& other = AddSlot({-500.f, -250.f}, rockets);  // centred at (140, 110)
    other.GetComponent<engine::Button>()->onClick += {&other, &WeaponFireButton::Fire};
    StartBlock();

    // Five rounds a second: a 3 s hold fires the first round at the touch and one per 0.2 s after it; the
    // click of the lift fires nothing more.
    const engine::Vec2 onButton(1140.f, 110.f);
    PointerFrame([&] { engine::Input::InjectTouch(0, engine::TouchPhase::Began, onButton); });
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(button.IsHeld());
    Step(60, 0.05);
    // One round at the touch, then 3 s / 0.2 s = 15 more.
    EXPECT_EQ(shots, 16);
    PointerFrame([&] { engine::Input::InjectTouch(0, engine::TouchPhase::Ended, onButton); });
    Step(20, 0.05);
    EXPECT_EQ(shots, 16);
    EXPECT_FALSE(button.IsHeld());

    // A finger that slides off while held keeps firing until it lifts, where no click follows.
    shots = 0;
    PointerFrame([&] { engine::Input::InjectTouch(1, engine::TouchPhase::Began, onButton); });
    PointerFrame([&] {
        // Moves to x = 740, while the button spans 1040 to 1240 and the other 40 to 240, so the
        // finger rests on neither.
        engine::Input::InjectTouch(1, engine::TouchPhase::Moved, onButton - engine::Vec2(400.f, 0.f));
    });
    Step(20, 0.05);
    // One round at the touch and five in the following second, the same as for a finger that never
    // moved.
    EXPECT_EQ(shots, 6);
    PointerFrame([&] {
        engine::Input::InjectTouch(1, engine::TouchPhase::Ended, onButton - engine::Vec2(400.f, 0.f));
    });
    Step(20, 0.05);
    EXPECT_EQ(shots, 6);

    // A greyed-out button takes no press; the other button's finger is its own.
    shots = 0;
    button.GetComponent<engine::Button>()->interactable = false;
    PointerFrame([&] { engine::Input::InjectTouch(2, engine::TouchPhase::Began, onButton); });
    Step(20, 0.05);
    EXPECT_EQ(shots, 0);
    EXPECT_FALSE(button.IsHeld());
    // The finger lifts before the button is enabled again, so the refused touch cannot turn into a
    // press afterwards.
    PointerFrame([&] { engine::Input::InjectTouch(2, engine::TouchPhase::Ended, onButton); });
    button.GetComponent<engine::Button>()->interactable = true;
    PointerFrame(
        [&] { engine::Input::InjectTouch(3, engine::TouchPhase::Began, engine::Vec2(140.f, 110.f)); });
    Step(20, 0.05);
    EXPECT_TRUE(other.IsHeld());
    EXPECT_FALSE(button.IsHeld());
    // One round at the touch and the next a full second later; the gun, with no finger on it, adds
    // none.
    EXPECT_EQ(shots, 2);  // one rocket a second
}

TEST_F(WeaponFireButtonTest, TheCooldownOverlayAndTintFollowTheReload) {
    WeaponFireButton& button = AddSlot({0.f, 0.f}, rockets);  // one round a second
    auto* graphic = button.GetComponent<engine::Image>();
    // Starts from white so that the tint can be read straight from the colour's red channel.
    graphic->color = engine::Vec4(1.f);
    engine::GameObject& overlay = engine::GameObject::Create("Overlay", &button.transform());
    overlay.SetActive(false);
    auto& fill = engine::GameObject::Create("Fill", &overlay.transform()).AddComponent<engine::Image>();
    auto& visual = button.gameObject().AddComponent<WeaponFireButtonCooldownVisual>();
    visual.cooldownOverlayRoot = &overlay;
    visual.cooldownFillImage = &fill;
    StartBlock();
    EXPECT_FALSE(overlay.activeSelf());

    button.Fire();
    Step(1, 0.25);
    EXPECT_TRUE(overlay.activeSelf());
    // A quarter of the one-second reload has passed, so three quarters of the fill remain.
    EXPECT_NEAR(fill.fillAmount, 0.75f, 0.02f);
    // The button darkens by half the remaining fill: at 0.75 the channel is 1 - 0.375 = 0.625, and
    // it brightens as the reload runs down.
    EXPECT_NEAR(graphic->color.x, 1.f - 0.5f * fill.fillAmount, 1e-4f);
    // Brings the total to 1.25 s, past the end of the reload, where the overlay must hide and the
    // original colour return exactly.
    Step(4, 0.25);
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_FLOAT_EQ(graphic->color.x, 1.f);
}
