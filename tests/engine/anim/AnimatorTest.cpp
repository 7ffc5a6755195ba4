/*
 * Drives an Animator through small state machines built in code and checks which state is current
 * and where its clip puts the object. The tests set parameters, step the frame loop by hand at a
 * fixed 0.125 s, then read the state name and the local x position. Each state's clip has its own
 * x values, so the position shows which pose is applied and how far it has run. Parameters take
 * effect on the next tick, not when they are set.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so eight steps add up to exactly 1 s and the exit time
// falls on a known frame.
constexpr double kDt = 0.125;

// Moves x in a straight line over the given seconds and holds y and z at 0. An empty path drives
// the animator's own object; "Arm" drives the child of that name.
std::shared_ptr<TransformAnimationClip> MoveX(float from, float to, float seconds, bool loop,
                                              const std::string& path = "") {
    auto clip = std::make_shared<TransformAnimationClip>();
    clip->loop = loop;
    clip->SetPosition(path, AnimationCurve::Linear(0.f, from, seconds, to), AnimationCurve::Constant(0.f),
                      AnimationCurve::Constant(0.f));
    return clip;
}

// Idle (x stays 0) -> Shoot (x 0 -> 1 over 1 s, once) on the "Shoot" trigger; back to Idle when Shoot ends.
std::shared_ptr<AnimatorController> SoldierController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Shoot");
    c->AddBool("Dead");
    const int idle = c->AddState({"Idle", MoveX(0.f, 0.f, 1.f, true), 1.f});
    const int shoot = c->AddState({"Shoot", MoveX(0.f, 1.f, 1.f, false), 1.f});
    const int dead = c->AddState({"Dead", MoveX(5.f, 5.f, 1.f, false), 1.f});
    c->AddTransition(idle, shoot).conditions.push_back({"Shoot", AnimatorConditionMode::If, 0.f});
    // There is no condition on the way back, so only the exit time can end Shoot.
    auto& back = c->AddTransition(shoot, idle);
    back.hasExitTime = true;
    back.exitTime = 1.f;
    c->AddAnyStateTransition(dead).conditions.push_back({"Dead", AnimatorConditionMode::If, 0.f});
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The frame loop is shared by the process, so it is shut down before the next test creates its
    // objects.
    void TearDown() override { FrameLoop::Shutdown(); }
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) FrameLoop::Tick(kDt);
    }
};

// The frame that enters Shoot shows it at 0 s. Four more frames reach 4 x 0.125 = 0.5 s and x =
// 0.5, and the next four reach the exit time at 1 s.
TEST_F(AnimatorTest, TriggerStartsTheStateOnceAndExitTimeReturns) {
    GameObject& go = GameObject::Create("Soldier");
    Animator& a = go.AddComponent<Animator>();
    a.controller = SoldierController();
    Step(2);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    a.SetTrigger("Shoot");
    Step(1);
    EXPECT_EQ(a.CurrentStateName(), "Shoot");
    Step(4);  // half a second into Shoot
    EXPECT_NEAR(go.transform().localPosition().x, 0.5f, 1e-5);
    Step(4);  // the exit time is reached
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    Step(4);
    EXPECT_EQ(a.CurrentStateName(), "Idle");  // the trigger was consumed, so Shoot does not repeat
}

// A trigger that is reset before a frame runs must leave no trace. Dead holds x at 5, a value no
// other state produces, so the position proves that its clip is playing.
TEST_F(AnimatorTest, AnyStateTransitionOnBoolAndResetTrigger) {
    GameObject& go = GameObject::Create("Soldier");
    Animator& a = go.AddComponent<Animator>();
    a.controller = SoldierController();
    Step(1);
    a.SetTrigger("Shoot");
    a.ResetTrigger("Shoot");
    Step(2);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    a.SetBool("Dead", true);
    Step(1);
    EXPECT_EQ(a.CurrentStateName(), "Dead");
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 5.f);
    Step(3);
    EXPECT_EQ(a.CurrentStateName(), "Dead");  // no self-transition restarts it
}

// The fade starts at weight 0 on the frame that meets the condition. After 0.25 s of 0.5 s the
// weight is 0.5, which puts x halfway between 0 and 4.
TEST_F(AnimatorTest, CrossFadeBlendsPosesAndFloatConditions) {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Speed");
    const int a0 = c->AddState({"Still", MoveX(0.f, 0.f, 1.f, true), 1.f});
    const int a1 = c->AddState({"Away", MoveX(4.f, 4.f, 1.f, true), 1.f});
    auto& t = c->AddTransition(a0, a1);
    t.conditions.push_back({"Speed", AnimatorConditionMode::Greater, 0.5f});
    t.duration = 0.5f;
    GameObject& go = GameObject::Create("Thing");
    Animator& an = go.AddComponent<Animator>();
    an.controller = c;
    an.SetFloat("Speed", 0.25f);
    Step(2);
    EXPECT_FALSE(an.IsInTransition());
    an.SetFloat("Speed", 1.f);
    Step(1);
    EXPECT_TRUE(an.IsInTransition());
    Step(2);  // 0.25 s of the 0.5 s fade
    EXPECT_NEAR(go.transform().localPosition().x, 2.f, 1e-4);
    Step(2);
    EXPECT_FALSE(an.IsInTransition());
    EXPECT_EQ(an.CurrentStateName(), "Away");
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 4.f);
}

// Rest has no clip, so the arm moves only through Swing. After re-enabling, the state is Rest and
// stays there, since the first frame already used up the Go trigger.
TEST_F(AnimatorTest, DisabledAnimatorHoldsAndReenablingRestartsAtDefault) {
    GameObject& go = GameObject::Create("Soldier");
    GameObject& arm = GameObject::Create("Arm", &go.transform());
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Go");
    const int rest = c->AddState({"Rest", nullptr, 1.f});
    const int swing = c->AddState({"Swing", MoveX(0.f, 2.f, 1.f, true, "Arm"), 1.f});
    c->AddTransition(rest, swing).conditions.push_back({"Go", AnimatorConditionMode::If, 0.f});
    Animator& a = go.AddComponent<Animator>();
    a.controller = c;
    a.SetTrigger("Go");
    Step(5);  // Swing entered on the first frame, 0.5 s in
    EXPECT_NEAR(arm.transform().localPosition().x, 1.f, 1e-4);
    a.SetEnabled(false);
    Step(4);
    EXPECT_NEAR(arm.transform().localPosition().x, 1.f, 1e-4);
    a.SetEnabled(true);
    Step(1);
    EXPECT_EQ(a.CurrentStateName(), "Rest");
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterIsLoggedAndIgnored) {
    testing_support::LogCapture log;
    GameObject& go = GameObject::Create("Soldier");
    Animator& a = go.AddComponent<Animator>();
    a.controller = SoldierController();
    a.SetTrigger("Nope");
    // Were the wrong type accepted, this would set off the Shoot transition and the state check
    // below would fail.
    a.SetFloat("Shoot", 1.f);  // wrong type
    Step(2);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    EXPECT_FALSE(a.HasParameter("Nope"));
    EXPECT_TRUE(log.Contains("Animator 'Soldier': parameter 'Nope' does not exist"));
    EXPECT_TRUE(log.Contains("Animator 'Soldier': parameter 'Shoot' has another type"));
}

}  // namespace
}  // namespace engine
