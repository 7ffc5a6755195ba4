/*
 * Checks what the player sees when the last ally dies: an overlay naming the killer and a camera
 * that turns toward it. The allies' deaths start it through Health and the damage source.
 * DefeatKillerPresentation then fills the texts and takes the look control away from CameraOrbit,
 * while DefeatKillerCameraAim does the turning. The overlay closes after a fixed time, but the
 * camera goes on following the killer. Both run on real time, so slow motion must not stretch
 * them.
 */
#include "game/battle_ui/DefeatKillerPresentation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/EnemyKillerDisplay.h"
#include "game/battle/Health.h"
#include "game/battle/PlayerContext.h"
#include "game/time/TimeScaleOwner.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using engine::Vec3;

namespace {

// A tenth of a second per frame, so that frame counts read directly as time: 13 frames are 1.3 s.
constexpr double kDt = 0.1;

// A player rig whose look control holds the camera, looking along +z; a killer off to the right (+x).
class DefeatKillerPresentationTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject& rig = engine::GameObject::Create("Rig");
        rig.SetActive(false);
        auto& context = rig.AddComponent<PlayerContext>();
        orbit = &rig.AddComponent<CameraOrbit>();
        engine::GameObject& cam = engine::GameObject::Create("Camera", &rig.transform());
        camera = &cam.AddComponent<engine::render::Camera>();
        context.playerCamera = camera;
        rig.SetActive(true);

        engine::GameObject& go = engine::GameObject::Create("Defeat");
        go.SetActive(false);
        // The aim component sits on the same object as the presentation. Only the overlay and the
        // two texts are assigned by hand.
        aim = &go.AddComponent<DefeatKillerCameraAim>();
        overlay = &engine::GameObject::Create("Overlay", &go.transform());
        title = &engine::GameObject::Create("Title", &overlay->transform()).AddComponent<engine::Text>();
        subtitle =
            &engine::GameObject::Create("Subtitle", &overlay->transform()).AddComponent<engine::Text>();
        presentation = &go.AddComponent<DefeatKillerPresentation>();
        presentation->overlayRoot = overlay;
        presentation->killerTitleText = title;
        presentation->killerSubtitleText = subtitle;
        go.SetActive(true);

        killer = &engine::GameObject::Create("EnemyTank_03");
        killer->transform().SetPosition(Vec3(10.f, 0.f, 0.f));
        Step(1, kDt);
    }
    // Adds one living ally and returns its Health, through which the tests kill it. Tests step a
    // frame after adding allies and before killing them.
    Health& AddAlly() {
        engine::GameObject& go = engine::GameObject::Create("Ally");
        go.SetActive(false);
        auto& health = go.AddComponent<Health>();
        go.AddComponent<AllyUnit>();
        go.SetActive(true);
        return health;
    }
    // The damage source is what the presentation reports as the killer; null stands for a death
    // with no known cause.
    static void Kill(Health& h, engine::GameObject* by) {
        h.TakeDamage({.damage = 1000, .damageSource = by});
    }
    // Measures against the +x axis instead of the killer's position. That is the same direction
    // because the killer stands at (10, 0, 0) and the camera at the origin, so the angle starts at
    // 90 and goes to 0.
    float AngleToKiller() const {
        return engine::math::Angle(camera->transform().forward(), Vec3(1.f, 0.f, 0.f));
    }

    CameraOrbit* orbit = nullptr;
    engine::render::Camera* camera = nullptr;
    DefeatKillerCameraAim* aim = nullptr;
    DefeatKillerPresentation* presentation = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::GameObject* killer = nullptr;
    engine::Text* title = nullptr;
    engine::Text* subtitle = nullptr;
};

}  // namespace

TEST_F(DefeatKillerPresentationTest, OnlyTheLastAllysDeathStartsItAndTheViewTurnsInRealTime) {
    Health& first = AddAlly();
    Health& last = AddAlly();
    Step(1, kDt);
    EXPECT_FALSE(overlay->activeSelf());
    Kill(first, killer);
    EXPECT_FALSE(presentation->IsPresenting());

    TimeScaleOwner::BeginSlowMotion(0.2f, 0.004f);  // the last-kill slow motion does not slow the turn
    Kill(last, killer);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(title->text, "EnemyTank_03");  // no display: the object's name, no subtitle
    EXPECT_FALSE(subtitle->gameObject().activeSelf());
    EXPECT_FALSE(orbit->enabled());  // the player no longer turns the view

    Step(1, kDt);
    // 1 - exp(-8 x 0.1) of the 90-degree turn in the first 0.1 s of real time.
    EXPECT_NEAR(AngleToKiller(), 90.f * std::exp(-0.8f), 1.5f);
    // Fourteen frames, 1.4 s, since the death: the overlay is still up. Two more make 1.6 s, past
    // its end.
    Step(13, kDt);
    EXPECT_TRUE(overlay->activeSelf());
    Step(2, kDt);
    EXPECT_FALSE(overlay->activeSelf());  // 1.55 s of real time
    EXPECT_TRUE(aim->IsFocusing());       // the camera keeps following
    EXPECT_LT(AngleToKiller(), 1.f);
}

TEST_F(DefeatKillerPresentationTest, TheKillersDisplayNamesItAndAnUnknownKillerHasAFallback) {
    auto& display = killer->AddComponent<EnemyKillerDisplay>();
    display.displayTitle = "Важкий танк";
    display.displaySubtitle = "Колона з півночі";
    Health& ally = AddAlly();
    Step(1, kDt);
    Kill(ally, killer);
    EXPECT_EQ(title->text, "Важкий танк");
    EXPECT_EQ(subtitle->text, "Колона з півночі");
    EXPECT_TRUE(subtitle->gameObject().activeSelf());

    // Switching the presentation off and on readies it for another defeat, since it has already
    // played one. The first ally is dead, so the one added next is again the last.
    presentation->SetEnabled(false);
    presentation->SetEnabled(true);
    Health& another = AddAlly();
    Step(1, kDt);
    Kill(another, nullptr);
    EXPECT_EQ(title->text, "Невідомий ворог");
    EXPECT_FALSE(aim->IsFocusing());  // nothing to turn toward
}

TEST_F(DefeatKillerPresentationTest, AKillerDestroyedDuringTheTurnStopsItWhereItIs) {
    Health& ally = AddAlly();
    Step(1, kDt);
    Kill(ally, killer);
    // After 0.2 s about 90 x exp(-1.6) = 18 degrees remain. The turn has to be unfinished here, or
    // stopping it would make no visible difference.
    Step(2, kDt);
    const float reached = AngleToKiller();
    ASSERT_GT(reached, 5.f);
    engine::DestroyImmediate(killer);
    Step(5, kDt);
    EXPECT_FALSE(aim->IsFocusing());
    // Five more frames of turning would have brought the angle below one degree, so an unchanged
    // angle proves that the camera stopped.
    EXPECT_NEAR(AngleToKiller(), reached, 1e-3f);
}
