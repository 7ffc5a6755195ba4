/*
 * Checks the aiming overlay: compass, tilt bar, crosshair pulse, hit marker, enemy arrows and the
 * boxes around units. AimCanvasLogicUI holds the widgets and places them, while AimCanvasUI looks
 * up the camera and the units each frame and drives it. Some tests call the view or the curve
 * function directly with plain numbers; others publish combat events or spawn units, step frames
 * and read the result from the view. Frames last 1/60 s by default, so frame counts translate
 * directly into animation times. Pause and buffs reach the overlay through the static
 * TimeScaleOwner and LevelBuffs.
 */
#include "game/battle_ui/AimCanvasUI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/UnitContourBounds.h"
#include "game/events/CombatEvents.h"
#include "game/events/EventRecords.h"
#include "game/progress/LevelBuffs.h"
#include "game/time/TimeScaleOwner.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;

namespace {

// Creates a named child with a RectTransform of the given size and returns the rect, ready to be
// assigned to one of the view's fields.
engine::RectTransform& Child(engine::Transform& parent, const char* name, Vec2 size) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent);
    auto& rect = engine::RectTransform::Ensure(go);
    rect.SetSizeDelta(size);
    return rect;
}

engine::ObjectTemplate MarkerTemplate(const char* name, bool withBars) {
    // The builder runs when a marker is spawned, after this function has returned, so withBars is
    // captured by value. Arrows get a bare rect; unit boxes also get the two health bars that
    // EnemyContourUI scales.
    return engine::ObjectTemplate(name, [withBars](engine::GameObject& root) {
        engine::RectTransform::Ensure(root);
        if (!withBars) return;
        auto& bars = root.AddComponent<EnemyContourUI>();
        bars.hpBarInstant = &Child(root.transform(), "Instant", Vec2(60.f, 6.f));
        bars.hpBarSmooth = &Child(root.transform(), "Smooth", Vec2(60.f, 6.f));
    });
}

// A screen-space overlay at 1280x720 with every widget, a player camera at the origin looking along +z,
// and the driver reading the registries.
class AimCanvasTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject& rig = engine::GameObject::Create("Rig");
        // Both the rig and the overlay root are built inactive and switched on only when their
        // references are set, so that neither starts with a missing camera or widget.
        rig.SetActive(false);
        auto& context = rig.AddComponent<PlayerContext>();
        engine::GameObject& cam = engine::GameObject::Create("Camera", &rig.transform());
        camera = &cam.AddComponent<engine::render::Camera>();
        context.playerCamera = camera;
        rig.SetActive(true);

        engine::GameObject& canvasObject = engine::GameObject::Create("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        engine::RectTransform::Ensure(canvasObject);
        engine::GameObject& root = engine::GameObject::Create("Aim", &canvasObject.transform());
        root.SetActive(false);
        engine::RectTransform::Ensure(root).Stretch();
        view = &root.AddComponent<AimCanvasLogicUI>();
        driver = &root.AddComponent<AimCanvasUI>();
        driver->logicUI = view;
        view->crosshair = &Child(root.transform(), "Crosshair", Vec2(80.f));
        auto& marker = Child(root.transform(), "HitMarker", Vec2(64.f));
        marker.gameObject().AddComponent<engine::Image>();
        view->damageIndicatorRect = &marker;
        auto& tiltParent = Child(root.transform(), "TiltTrack", Vec2(10.f, 400.f));
        auto& tilt = Child(tiltParent.transform(), "Tilt", Vec2(0.f));
        // Stretched to its parent, the bar's offsetMax().y is the distance of its top from the
        // track's top: 0 when full, -400 when it has sunk by the whole track height.
        tilt.Stretch();
        view->cameraVerticalTilt = &tilt;
        view->compassN = &Child(root.transform(), "N", Vec2(20.f));
        view->compassE = &Child(root.transform(), "E", Vec2(20.f));
        view->compassS = &Child(root.transform(), "S", Vec2(20.f));
        view->compassW = &Child(root.transform(), "W", Vec2(20.f));
        // The three ruler pieces are 600 px wide, and the compass test expects them 600 px apart,
        // so they join without gaps.
        view->bottomLineSegment0 = &Child(root.transform(), "R0", Vec2(600.f, 10.f));
        view->bottomLineSegment1 = &Child(root.transform(), "R1", Vec2(600.f, 10.f));
        view->bottomLineSegment2 = &Child(root.transform(), "R2", Vec2(600.f, 10.f));
        auto& arrows = Child(root.transform(), "Arrows", Vec2(600.f, 40.f));
        view->enemyCompassContainer = &arrows;
        view->enemyCompassArrowTemplate = MarkerTemplate("Arrow", false);
        auto& enemies = Child(root.transform(), "EnemyBoxes", Vec2(0.f));
        enemies.Stretch();
        auto& allies = Child(root.transform(), "AllyBoxes", Vec2(0.f));
        allies.Stretch();
        view->enemyDetectionContainer = &enemies;
        view->allyDetectionContainer = &allies;
        view->enemyContourTemplate = MarkerTemplate("EnemyBox", true);
        view->allyContourTemplate = MarkerTemplate("AllyBox", true);
        view->enemyDetectionRadiusFactor = 0.5f;  // 300 px around the centre
        view->allyDetectionRadiusFactor = 0.5f;
        root.SetActive(true);
        // One frame runs before the test body, so the tests begin with an overlay that has already
        // been updated once.
        Step();
    }

    // Creates a unit of the given type with its own Health. The maximum is set while the object is
    // inactive, so the unit wakes up with the intended value; zero is allowed and used by one
    // test.
    template <typename Unit>
    Unit& Spawn(const char* name, Vec3 at, int maxHealth = 100) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.SetActive(false);
        go.transform().SetPosition(at);
        go.AddComponent<Health>().maxHealth = maxHealth;
        auto& unit = go.AddComponent<Unit>();
        go.SetActive(true);
        return unit;
    }

    engine::render::Camera* camera = nullptr;
    AimCanvasLogicUI* view = nullptr;
    AimCanvasUI* driver = nullptr;
};

}  // namespace

TEST_F(AimCanvasTest, CompassLettersAndRulerFollowTheYawAndWrap) {
    // A quarter turn is 300 px, so a letter sits at (its bearing - yaw) x 300 / 90: at yaw 45, N
    // is at -150 and E at 150. At yaw 90, W would reach -600 and is wrapped to 600 instead. The
    // ruler pieces only shift by the same amount without wrapping in this range, so the third one
    // goes from -600 to -900.
    const struct {
        float yaw;
        float n, e, s, w;
        float r0, r1, r2;
    } cases[] = {
        {0.f, 0.f, 300.f, 600.f, -300.f, 0.f, 600.f, -600.f},
        {45.f, -150.f, 150.f, 450.f, -450.f, -150.f, 450.f, -750.f},
        {90.f, -300.f, 0.f, 300.f, 600.f, -300.f, 300.f, -900.f},
    };
    for (const auto& c : cases) {
        view->SetCompassYaw(c.yaw);
        EXPECT_NEAR(view->compassN->anchoredPosition().x, c.n, 1e-3f) << c.yaw;
        EXPECT_NEAR(view->compassE->anchoredPosition().x, c.e, 1e-3f) << c.yaw;
        EXPECT_NEAR(view->compassS->anchoredPosition().x, c.s, 1e-3f) << c.yaw;
        EXPECT_NEAR(view->compassW->anchoredPosition().x, c.w, 1e-3f) << c.yaw;
        EXPECT_NEAR(view->bottomLineSegment0->anchoredPosition().x, c.r0, 1e-3f) << c.yaw;
        EXPECT_NEAR(view->bottomLineSegment1->anchoredPosition().x, c.r1, 1e-3f) << c.yaw;
        EXPECT_NEAR(view->bottomLineSegment2->anchoredPosition().x, c.r2, 1e-3f) << c.yaw;
    }
}

TEST_F(AimCanvasTest, TiltBarTopSinksWithThePitchAndTheDriverReadsTheCamera) {
    // Looking down is negative here. The top sinks by angle / 90 of the 400 px track, so -45 gives
    // -200. Looking up is held at 0, which keeps the bar from growing past its track.
    view->SetCameraVerticalTiltAngle(-45.f);
    EXPECT_NEAR(view->cameraVerticalTilt->offsetMax().y, -200.f, 1e-3f);
    view->SetCameraVerticalTiltAngle(10.f);
    EXPECT_NEAR(view->cameraVerticalTilt->offsetMax().y, 0.f, 1e-6f);

    // The driver: pitch from the camera's forward, straight down moves the top by the full parent height.
    camera->transform().SetRotation(engine::math::Euler(90.f, 0.f, 0.f));
    Step();
    EXPECT_NEAR(view->cameraVerticalTilt->offsetMax().y, -400.f, 0.5f);
}

TEST_F(AimCanvasTest, ImpactCurvePeaksHalfwayAndOutBackStaysAtRestAtTheEnds) {
    for (auto easing : {ShotImpactEasing::Quadratic, ShotImpactEasing::OutBack, ShotImpactEasing::Elastic,
                        ShotImpactEasing::Bounce}) {
        // Halfway the pulse is at full strength whatever the easing, so changing the easing alters
        // the shape of the pulse but not its peak.
        EXPECT_NEAR(ShotImpactCurve(easing, 0.5f), 1.f, 1e-6f);
        EXPECT_NEAR(ShotImpactCurve(easing, 0.f), 0.f, 1e-5f);
    }
    // OutBack is at or below zero early in its run, so after clamping the crosshair is still at
    // rest at 0.3. At 0.4 the curve is above zero and the pulse has become visible.
    EXPECT_LE(std::clamp(ShotImpactCurve(ShotImpactEasing::OutBack, 0.3f), 0.f, 1.f), 0.f);
    EXPECT_GT(ShotImpactCurve(ShotImpactEasing::OutBack, 0.4f), 0.f);
}

TEST_F(AimCanvasTest, AShotPulsesTheCrosshairAndThePauseFreezesIt) {
    view->shotImpactEasing = ShotImpactEasing::Quadratic;
    CombatEvents::Publish(PlayerWeaponFiredEvent(PlayerShotEventId::BulletShot));
    // Four frames are 0.067 s, close to the peak, so the 80 px crosshair must have grown clearly.
    Step(4);  // about half of the 0.12 s pulse
    EXPECT_GT(view->crosshair->sizeDelta().x, 90.f);

    TimeScaleOwner::SetPaused(true);
    const Vec2 frozen = view->crosshair->sizeDelta();
    // Thirty frames are 0.5 s, several times the pulse length. An animation running on unscaled
    // time would have finished by now and changed the size.
    Step(30);
    EXPECT_EQ(view->crosshair->sizeDelta(), frozen);
    TimeScaleOwner::SetPaused(false);
    // After the pause the pulse runs on from where it stopped and must end at exactly the original
    // size, with no leftover growth.
    Step(30);
    EXPECT_EQ(view->crosshair->sizeDelta(), Vec2(80.f));
}

TEST_F(AimCanvasTest, HitMarkerTakesTheKillColourAndFadesOut) {
    CombatEvents::Publish(PlayerDealtDamageEvent(30, false));
    CombatEvents::Publish(PlayerDealtDamageEvent(60, true));  // the later event decides the colour
    // Twenty frames are 0.33 s. The marker has finished growing, so scale and alpha are both 1.
    // Forty more bring the total to 1 s, by which time it has faded out completely.
    Step(20);                                                 // appear 0.2 s, into the hold
    const engine::Vec4 shown = view->damageIndicatorImage->color;
    EXPECT_NEAR(shown.x, 1.f, 1e-6f);
    EXPECT_NEAR(shown.y, 0.2f, 1e-6f);
    EXPECT_NEAR(shown.w, 1.f, 1e-6f);
    EXPECT_NEAR(view->damageIndicatorRect->transform().localScale().x, 1.f, 1e-6f);
    Step(40);
    EXPECT_NEAR(view->damageIndicatorImage->color.w, 0.f, 1e-6f);
}

TEST_F(AimCanvasTest, AnEnemyBehindAndToTheRightGetsAnArrowPointingRight) {
    Spawn<EnemyUnit>("Behind", Vec3(20.f, 0.f, -20.f));  // behind the camera, to its right
    Step();
    ASSERT_EQ(view->ArrowCount(), 1u);
    const float angle = engine::math::EulerAngles(view->Arrow(0)->transform().localRotation()).z;
    // The z angle comes back within one turn, so a small tilt below zero reads as nearly 360. Both
    // sides of zero have to be accepted.
    EXPECT_TRUE(angle < 10.f || angle > 350.f) << angle;
    // The arrow exists from the first frame, but its alpha needs time to rise to its final value.
    Step(30);
    EXPECT_NEAR(view->ArrowAlpha(0), 1.f, 1e-6f);  // far from the aim: fully shown
    EXPECT_TRUE(view->HasEnyActiveArrows());
}

TEST_F(AimCanvasTest, TheLastEnemyDyingHidesTheArrowsButKeepsThem) {
    auto& enemy = Spawn<EnemyUnit>("Enemy", Vec3(30.f, 0.f, 20.f));
    Step(30);
    ASSERT_TRUE(view->HasEnyActiveArrows());
    // Well above the default maximum of 100, so the single hit is sure to kill.
    enemy.Health()->TakeDamage({.damage = 500});
    Step();
    // Only the container is switched off. The arrows below it stay alive with their last alpha,
    // which is why both queries that follow still answer true.
    EXPECT_FALSE(view->enemyCompassContainer->gameObject().activeSelf());
    EXPECT_TRUE(view->HasEnyArrows());
    EXPECT_TRUE(view->HasEnyActiveArrows());  // the last alphas, until enemies come again
}

TEST_F(AimCanvasTest, EnemyBoxesNeedTheOutlineBuffAllyBoxesAlwaysShow) {
    // Both units stand half a unit off the view axis at the same distance, so both are within the
    // detection zone and only the buff makes the difference.
    Spawn<EnemyUnit>("Enemy", Vec3(0.5f, 0.f, 20.f));
    Spawn<AllyUnit>("Ally", Vec3(-0.5f, 0.f, 20.f));
    Step();
    EXPECT_EQ(view->EnemyContourCount(), 0u);
    EXPECT_EQ(view->AllyContourCount(), 1u);

    LevelBuffs::SetEnemyOutlineEnabled(true);
    // The buff is read while the mission runs: the enemy already standing there gets its box in
    // the next frame, without being spawned again.
    Step();
    ASSERT_EQ(view->EnemyContourCount(), 1u);
    EXPECT_NEAR(view->EnemyContourAlpha(0), 3.f / 60.f, 1e-5f);  // fades in at 3 per second
    // With the first frame this makes 21 x 0.05 = 1.05, so the alpha is also checked to stop at 1.
    Step(20);
    EXPECT_NEAR(view->EnemyContourAlpha(0), 1.f, 1e-6f);
    EXPECT_GT(view->EnemyContour(0)->sizeDelta().x, 16.f);  // frames the 2x2x2 box plus the padding
}

TEST_F(AimCanvasTest, AUnitDestroyedUnderItsBoxIsDroppedNotRead) {
    LevelBuffs::SetEnemyOutlineEnabled(true);
    auto& near = Spawn<EnemyUnit>("Near", Vec3(0.f, 0.f, 20.f), 100);
    auto& far = Spawn<EnemyUnit>("Far", Vec3(1.f, 0.f, 20.f), 100);
    // Leaves 60 of 100, a bar scale of 0.6. The near enemy stays at 1, so a box that still showed
    // the previous unit's health would be noticed.
    far.Health()->TakeDamage({.damage = 40});
    Step(30);
    ASSERT_EQ(view->EnemyContourCount(), 2u);
    EXPECT_TRUE(driver->IsEnemyInCrosshair(0.f));

    // Destroyed between frames: the crosshair question still has last frame's list and must not read it.
    engine::DestroyImmediate(&near.gameObject());
    EXPECT_FALSE(driver->IsEnemyInCrosshair(0.f));
    Step();
    ASSERT_EQ(view->EnemyContourCount(), 1u);
    // Box 0 now serves the other enemy, and its trailing bar jumps to that enemy's health at once.
    auto* bars = view->EnemyContour(0)->GetComponent<EnemyContourUI>();
    // Only one frame has passed since the box changed units. A trailing bar that eased from 1
    // toward 0.6 would still be well above 0.6 here.
    EXPECT_NEAR(bars->SmoothScaleX(), 0.6f, 1e-6f);
    EXPECT_NEAR(bars->hpBarInstant->transform().localScale().x, 0.6f, 1e-6f);
}

TEST_F(AimCanvasTest, AUnitWithoutHealthOrWithZeroMaximumShowsFullBars) {
    engine::GameObject& bare = engine::GameObject::Create("Bare");
    // Has contour bounds but no Health component, so the bars have no values to work with and must
    // fall back to full.
    auto& component = bare.AddComponent<UnitContourBounds>();
    engine::GameObject& boxObject = engine::Spawn(MarkerTemplate("Box", true));
    auto* bars = boxObject.GetComponent<EnemyContourUI>();
    bars->RefreshFromTarget(&component);
    EXPECT_EQ(bars->hpBarInstant->transform().localScale().x, 1.f);

    // With a maximum of 0 the health share would be a division by zero; a full bar is expected in
    // its place.
    auto& zero = Spawn<EnemyUnit>("Zero", Vec3(0.f, 0.f, 50.f), 0);
    bars->RefreshFromTarget(&zero);
    EXPECT_EQ(bars->hpBarInstant->transform().localScale().x, 1.f);
    EXPECT_EQ(bars->SmoothScaleX(), 1.f);
}

TEST_F(AimCanvasTest, AContourOutOfUseWaitsForTheNextUnitInsteadOfBeingRemade) {
    LevelBuffs::SetEnemyOutlineEnabled(true);
    Spawn<EnemyUnit>("First", Vec3(0.f, 0.f, 20.f));
    auto& second = Spawn<EnemyUnit>("Second", Vec3(1.f, 0.f, 20.f));
    Step(30);
    ASSERT_EQ(view->EnemyContourCount(), 2u);
    // Remembers the second box so that the test can tell later whether the same object was used
    // again or another was made.
    engine::RectTransform* spareBox = view->EnemyContour(1);

    engine::DestroyImmediate(&second.gameObject());
    Step();
    ASSERT_EQ(view->EnemyContourCount(), 1u);
    ASSERT_TRUE(engine::Object::IsAlive(spareBox->Handle())) << "the box out of use was destroyed";
    // The spare box is inactive and left out of EnemyContourCount, yet it stays alive for the next
    // unit.
    EXPECT_FALSE(spareBox->gameObject().activeSelf());

    // The next unit in the zone gets the same box back, fading in from nothing like a new one.
    Spawn<EnemyUnit>("Third", Vec3(-1.f, 0.f, 20.f));
    Step();
    ASSERT_EQ(view->EnemyContourCount(), 2u);
    EXPECT_EQ(view->EnemyContour(1), spareBox);
    EXPECT_TRUE(spareBox->gameObject().activeSelf());
    // The box had reached full alpha before it was put aside. Reading 0.05 after one frame shows
    // that the alpha is reset on reuse and the new unit's box does not pop in at full strength.
    EXPECT_NEAR(view->EnemyContourAlpha(1), 3.f / 60.f, 1e-5f);
}
