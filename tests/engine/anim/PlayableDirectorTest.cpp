/*
 * Plays timelines through the frame loop and checks what reaches the bound objects: signals, clip
 * weights, active states and poses. Small recording types stand at the receiving end and keep what
 * the director delivers, so a test can compare it after the steps. Playback begins by itself on
 * the first frame, which evaluates time 0 without adding its delta; after n steps at scale 1 the
 * timeline is therefore at (n - 1) x 0.125 s, and the expected values here rest on that. The later
 * tests change or destroy the director while it is delivering a signal.
 */
#include "engine/anim/PlayableDirector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ActivationTrack.h"
#include "engine/anim/AnimationTrack.h"
#include "engine/anim/CustomTrack.h"
#include "engine/anim/ISignalReceiver.h"
#include "engine/anim/SignalReceiver.h"
#include "engine/anim/SignalTrack.h"
#include "engine/anim/TransformAnimationClip.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

constexpr double kDt = 0.125;  // exact in binary, so crossings land on known frames

// Records each signal with the frame it arrived on.
class SignalLog final : public Component, public ISignalReceiver {
public:
    struct Hit {
        std::string signal;
        std::uint64_t frame;
    };
    std::vector<Hit> hits;
    void OnSignal(std::string_view signal, PlayableDirector&) override {
        // The name is copied because the view may point into the timeline, which a reaction can
        // release while the log lives on.
        hits.push_back({std::string(signal), Time::FrameCount()});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.signal);
        return out;
    }
};

// Holds the counters outside the mixer, so that they add up over several playbacks and can be read
// after a mixer is gone. Row i of weights and entry i of bound come from the same ProcessFrame
// call. The struct is a local of the test and ends before TearDown, so a test must end playback
// itself: a stop during TearDown would write to it too late.
struct MixerCalls {
    int starts = 0;
    int stops = 0;
    std::vector<std::vector<float>> weights;
    std::vector<Object*> bound;
    Object* stopBound = nullptr;
};

class RecordingMixer final : public TrackMixer {
public:
    explicit RecordingMixer(MixerCalls& calls) : _calls(calls) {}
    void OnPlaybackStart(PlayableDirector&) override { ++_calls.starts; }
    void ProcessFrame(const MixerFrame& frame) override {
        // Each frame gets a row of its own, one weight per clip in the order the clips were added.
        _calls.weights.emplace_back(frame.weights.begin(), frame.weights.end());
        _calls.bound.push_back(frame.boundObject);
    }
    void OnPlaybackStop(PlayableDirector&, Object* bound) override {
        ++_calls.stops;
        _calls.stopBound = bound;
    }

private:
    MixerCalls& _calls;
};

// Gives the mixers it creates the same MixerCalls, which is how a replay shows up as a second
// start.
class RecordingTrack final : public CustomTrack {
public:
    explicit RecordingTrack(MixerCalls& calls) : _calls(calls) {}
    std::unique_ptr<TrackMixer> CreateMixer(PlayableDirector&) const override {
        return std::make_unique<RecordingMixer>(_calls);
    }

private:
    MixerCalls& _calls;
};

class PlayableDirectorTest : public ::testing::Test {
protected:
    void TearDown() override { FrameLoop::Shutdown(); }

    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) FrameLoop::Tick(kDt);
    }

    // A director on its own object, with a signal log on a bound unit object.
    PlayableDirector& MakeDirector(std::shared_ptr<TimelineAsset> asset, const SignalTrack* signals) {
        // The receiver gets an object apart from the director's, so a signal that ignored the
        // binding would not reach the log.
        GameObject& unit = GameObject::Create("Unit");
        log = &unit.AddComponent<SignalLog>();
        GameObject& go = GameObject::Create("Director");
        PlayableDirector& d = go.AddComponent<PlayableDirector>();
        // The asset is in place before the first step, when the queued auto-play looks for it.
        d.playableAsset = std::move(asset);
        if (signals) d.SetBinding(*signals, &unit);
        return d;
    }

    // Points at the log of the latest MakeDirector call and is valid until Shutdown removes the
    // scene; the tests that loop over cases make a new one per case.
    SignalLog* log = nullptr;
};

TEST_F(PlayableDirectorTest, SignalsFireOnceAtTheirTimesUnderTimeScale) {
    struct Case {
        float timeScale;
        std::vector<std::uint64_t>
            expectedFrames;  // frames (1-based Tick count) of the keys at 0.5 s and 1 s
    };
    // Playback starts on frame 1 at time 0; each later frame adds kDt x scale.
    const Case cases[] = {{1.f, {5, 9}}, {0.5f, {9, 17}}, {0.f, {}}};
    // At full speed 0.5 s is four steps after frame 1, so frame 5. At half speed a step is 0.0625
    // s, which takes eight steps and lands on frame 9. At zero the keys are never reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        auto asset = std::make_shared<TimelineAsset>();
        auto& track = asset->AddTrack<SignalTrack>("signals");
        track.AddSignal(0.5, "move_start").AddSignal(1.0, "shoot");
        asset->fixedDuration = 3.0;
        PlayableDirector& d = MakeDirector(asset, &track);
        Time::SetTimeScale(c.timeScale);
        // At full speed 40 frames run to 4.875 s, beyond the 3 s duration, so a signal fired again
        // during the hold would raise the count.
        Step(40);
        ASSERT_EQ(log->hits.size(), c.expectedFrames.size());
        for (std::size_t i = 0; i < c.expectedFrames.size(); ++i) {
            EXPECT_EQ(log->hits[i].frame, c.expectedFrames[i]) << log->hits[i].signal;
        }
        if (c.timeScale == 0.f) {
            EXPECT_EQ(d.time(), 0.0);
        }
        // The frame count has to begin again at 1, or the next case's expected frame numbers would
        // not match.
        FrameLoop::Shutdown();
    }
}

TEST_F(PlayableDirectorTest, LargeDeltaFiresEveryCrossedKeyInOrderAndKeyAtZero) {
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<SignalTrack>("signals");
    track.AddSignal(0.0, "a").AddSignal(0.1, "b").AddSignal(0.2, "c").AddSignal(0.25, "d");
    asset->fixedDuration = 1.0;
    MakeDirector(asset, &track);
    FrameLoop::Tick(kDt);  // starts at 0: "a"
    EXPECT_EQ(log->Names(), std::vector<std::string>{"a"});
    FrameLoop::Tick(0.3);  // one frame jumps over b, c and d
    EXPECT_EQ(log->Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Ten more frames carry the time past the 1 s duration, where it is held.
    Step(10);
    EXPECT_EQ(log->hits.size(), 4u);  // Hold: nothing fires twice
}

TEST_F(PlayableDirectorTest, WrapModes) {
    struct Case {
        DirectorWrapMode mode;
        int frames;
        std::vector<std::string> signals;
        PlayState state;
        double time;
    };
    // Duration 1 s, keys at 0.25 and 1.0; 20 frames of 0.125 s reach t = 2.375 when looping.
    const Case cases[] = {
        {DirectorWrapMode::Hold, 20, {"q", "end"}, PlayState::Playing, 1.0},
        {DirectorWrapMode::Loop, 20, {"q", "end", "q", "end", "q"}, PlayState::Playing, 0.375},
        {DirectorWrapMode::None, 20, {"q", "end"}, PlayState::Stopped, 0.0},
    };
    // Looping crosses 0.25, 1.0, 1.25, 2.0 and 2.25, five signals in all, and 2.375 less two full
    // loops leaves 0.375. Hold stays in the Playing state at the end, while None stops, goes back
    // to time 0 and raises the stopped event once.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto asset = std::make_shared<TimelineAsset>();
        auto& track = asset->AddTrack<SignalTrack>("signals");
        track.AddSignal(0.25, "q").AddSignal(1.0, "end");
        // No fixed duration is set, so the length comes from the last key, at 1.0.
        PlayableDirector& d = MakeDirector(asset, &track);
        d.extrapolationMode = c.mode;
        int stoppedEvents = 0;
        d.stopped += [&stoppedEvents](PlayableDirector&) { ++stoppedEvents; };
        Step(c.frames);
        EXPECT_EQ(log->Names(), c.signals);
        EXPECT_EQ(d.state(), c.state);
        EXPECT_DOUBLE_EQ(d.time(), c.time);
        EXPECT_EQ(stoppedEvents, c.mode == DirectorWrapMode::None ? 1 : 0);
        // Shutting down inside the loop body keeps stoppedEvents alive for as long as the handler
        // that refers to it.
        FrameLoop::Shutdown();
    }
}

TEST_F(PlayableDirectorTest, LoopDeltaSpanningSeveralLoopsFiresEachCrossing) {
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<SignalTrack>("signals");
    track.AddSignal(0.05, "k");
    asset->fixedDuration = 0.1;
    PlayableDirector& d = MakeDirector(asset, &track);
    d.extrapolationMode = DirectorWrapMode::Loop;
    FrameLoop::Tick(kDt);    // t = 0
    FrameLoop::Tick(0.325);  // three wraps and a bit: the key is crossed three times
    // Unwrapped, the key lies at 0.05, 0.15 and 0.25, all before 0.325; three loops of 0.1 leave
    // 0.025.
    EXPECT_EQ(log->hits.size(), 3u);
    EXPECT_NEAR(d.time(), 0.025, 1e-6);
}

TEST_F(PlayableDirectorTest, UnboundSignalTrackSendsToTheDirectorsObjectAndSignalReceiverReacts) {
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<SignalTrack>("signals");
    track.AddSignal(0.25, "activate").AddSignal(0.5, "other");
    GameObject& go = GameObject::Create("Director");
    auto& receiver = go.AddComponent<SignalReceiver>();
    int activations = 0;
    receiver.AddReaction("activate", [&activations] { ++activations; });
    // No binding is set, so the director's own object is the target. The signal "other" has no
    // reaction there and passes without effect.
    go.AddComponent<PlayableDirector>().playableAsset = asset;
    Step(8);
    EXPECT_EQ(activations, 1);
}

TEST_F(PlayableDirectorTest, SignalsReachReceiversOnAnInactiveObject) {
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<SignalTrack>("signals");
    track.AddSignal(0.25, "enable_object");
    PlayableDirector& d = MakeDirector(asset, &track);
    // Deactivated before the first step, so the signal at 0.25 has to find the log on an object
    // that is already inactive. A timeline can thus switch on the very object it addresses.
    log->gameObject().SetActive(false);
    Step(4);
    EXPECT_EQ(log->Names(), std::vector<std::string>{"enable_object"});
    (void)d;
}

TEST_F(PlayableDirectorTest, CustomTrackGetsClipWeightsWithEasesAndStartStopCalls) {
    MixerCalls calls;
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<RecordingTrack>(calls);
    TimelineClip& first = track.AddClip(0.25, 1.0);
    // The eases are set before the next AddClip, so this reference is not used after the clip list
    // has grown.
    first.easeInDuration = 0.5;
    first.easeOutDuration = 0.25;
    // The second clip runs from 1.5 to 2.0 and so sets the length of the timeline. It has no
    // eases, so its weight jumps straight to 1 at frame 12.
    track.AddClip(1.5, 0.5);
    GameObject& bound = GameObject::Create("Bound");
    GameObject& go = GameObject::Create("Director");
    auto& d = go.AddComponent<PlayableDirector>();
    d.playableAsset = asset;
    d.extrapolationMode = DirectorWrapMode::None;
    d.SetBinding(track, &bound);

    Step(1);
    EXPECT_EQ(calls.starts, 1);
    // Frame 17 reaches 2.0 and stops playback; three more frames follow, and a repeated stop call
    // would show in the counter.
    Step(19);  // t runs 0 .. 2.0 and stops at the duration
    EXPECT_EQ(calls.stops, 1);
    EXPECT_EQ(calls.stopBound, &bound);
    // One call per evaluated frame: t = 0, 0.125, ..., 1.875 (the frame reaching 2.0 stops instead).
    ASSERT_EQ(calls.weights.size(), 16u);
    struct Expect {
        std::size_t frame;  // t = frame x 0.125
        float first;
        float second;
    };
    // The first clip covers 0.25 to 1.25: it rises until 0.75, holds, and falls from 1.0. Frame 4
    // is t = 0.5, so (0.5 - 0.25) / 0.5 = 0.5; frame 10 is t = 1.25, the clip's end, where the
    // weight is 0 again.
    const Expect expected[] = {
        {0, 0.f, 0.f},  {2, 0.f, 0.f},   // t = 0.25: the clip's start, ease-in from 0
        {4, 0.5f, 0.f},                  // halfway up the 0.5 s ease-in
        {6, 1.f, 0.f},  {9, 0.5f, 0.f},  // t = 1.125: halfway down the ease-out
        {10, 0.f, 0.f}, {12, 0.f, 1.f}, {15, 0.f, 1.f},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.frame);
        ASSERT_EQ(calls.weights[e.frame].size(), 2u);
        EXPECT_NEAR(calls.weights[e.frame][0], e.first, 1e-6);
        EXPECT_NEAR(calls.weights[e.frame][1], e.second, 1e-6);
        EXPECT_EQ(calls.bound[e.frame], &bound);
    }
    EXPECT_EQ(d.state(), PlayState::Stopped);
}

TEST_F(PlayableDirectorTest, CustomTrackIsEvaluatedAtTimeScaleZeroAndToldOfStopAndReplay) {
    MixerCalls calls;
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<RecordingTrack>(calls);
    track.AddClip(0.0, 1.0);
    GameObject& go = GameObject::Create("Director");
    auto& d = go.AddComponent<PlayableDirector>();
    d.playableAsset = asset;
    Time::SetTimeScale(0.f);
    Step(3);
    EXPECT_EQ(calls.weights.size(), 3u);  // held, but still evaluated every frame
    // A track without a binding is still processed, with null as its bound object, so mixers have
    // to expect that.
    EXPECT_EQ(calls.bound.back(), nullptr);
    // The mixer hears of the stop during the call itself, with no step needed.
    d.Stop();
    EXPECT_EQ(calls.stops, 1);
    d.Play();
    // The step comes before the check, so that the replay has had a frame to run in.
    Step(1);
    EXPECT_EQ(calls.starts, 2);
    // This also ends playback while calls still exists, as its mixers hold a reference to it.
    go.SetActive(false);  // disabling stops playback
    EXPECT_EQ(calls.stops, 2);
}

TEST_F(PlayableDirectorTest, ActivationTrackAndPostPlaybackStates) {
    struct Case {
        PostPlaybackState post;
        bool initiallyActive;
        bool afterStop;
    };
    const Case cases[] = {
        {PostPlaybackState::Active, false, true},    {PostPlaybackState::Inactive, true, false},
        {PostPlaybackState::Revert, true, true},     {PostPlaybackState::Revert, false, false},
        {PostPlaybackState::LeaveAsIs, true, false},  // left as the frame after the clip left it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.post));
        auto asset = std::make_shared<TimelineAsset>();
        auto& track = asset->AddTrack<ActivationTrack>("act");
        track.postPlaybackState = c.post;
        track.AddClip(0.5, 0.5);
        // The timeline goes on past the clip's end at 1.0, so the target can be seen inactive
        // there while playback is still running and the state after Stop can be told apart.
        asset->fixedDuration = 1.5;
        GameObject& target = GameObject::Create("Target");
        // Set before playback starts, because this is the state that Revert has to bring back.
        target.SetActive(c.initiallyActive);
        GameObject& go = GameObject::Create("Director");
        auto& d = go.AddComponent<PlayableDirector>();
        d.playableAsset = asset;
        d.SetBinding(track, &target);
        Step(1);  // t = 0
        // The track rules the object outside its clips too: a target that began active is switched
        // off from the first frame.
        EXPECT_FALSE(target.activeSelf());
        Step(4);  // t = 0.5
        EXPECT_TRUE(target.activeSelf());
        Step(3);  // t = 0.875
        EXPECT_TRUE(target.activeSelf());
        // A clip includes its start but not its end: active at 0.5, inactive at exactly 1.0.
        Step(1);  // t = 1.0: the clip's end
        EXPECT_FALSE(target.activeSelf());
        d.Stop();
        // LeaveAsIs keeps the inactive state just seen, while Revert returns to initiallyActive,
        // tried with both values.
        EXPECT_EQ(target.activeSelf(), c.afterStop);
        FrameLoop::Shutdown();
    }
}

TEST_F(PlayableDirectorTest, AnimationTrackMovesTheBoundTransformAndEasesFromItsRestPose) {
    auto clip = std::make_shared<TransformAnimationClip>();
    clip->SetPosition("", AnimationCurve::Linear(0.f, 0.f, 1.f, 10.f), AnimationCurve::Constant(2.f),
                      AnimationCurve::Constant(0.f));
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<AnimationTrack>("move");
    TimelineClip& c = track.AddClip(0.0, 1.0, clip);
    c.easeInDuration = 0.5;
    GameObject& target = GameObject::Create("Target");
    // The rest height of 4 differs from the clip's 2, so the blend shows in y as well as in x.
    target.transform().SetLocalPosition(Vec3(0.f, 4.f, 0.f));
    GameObject& go = GameObject::Create("Director");
    auto& d = go.AddComponent<PlayableDirector>();
    d.playableAsset = asset;
    d.SetBinding(track, &target.transform());
    Step(3);  // t = 0.25: weight 0.5 between rest (0, 4, 0) and the clip's (2.5, 2, 0)
    EXPECT_NEAR(target.transform().localPosition().x, 1.25f, 1e-4);
    // The mix is (4 + 2) / 2 = 3 because the rest pose is the one from before playback. Blending
    // from the previous frame's pose instead would give 2.75, since t = 0.125 had already lowered
    // y to 3.5.
    EXPECT_NEAR(target.transform().localPosition().y, 3.f, 1e-4);
    Step(4);  // t = 0.75: full weight
    EXPECT_NEAR(target.transform().localPosition().x, 7.5f, 1e-4);
    EXPECT_NEAR(target.transform().localPosition().y, 2.f, 1e-4);
}

TEST_F(PlayableDirectorTest, PauseHoldsTimeAndResumeContinues) {
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<SignalTrack>("signals");
    track.AddSignal(0.5, "x");
    PlayableDirector& d = MakeDirector(asset, &track);
    Step(2);
    d.Pause();
    Step(10);
    EXPECT_DOUBLE_EQ(d.time(), 0.125);
    EXPECT_TRUE(log->hits.empty());
    d.Play();  // resumes from a pause
    // The resumed frames all add their delta: 0.125 + 3 x 0.125 = 0.5, which just reaches the key.
    // A restart would spend its first frame at 0 and end at 0.25.
    Step(3);
    EXPECT_DOUBLE_EQ(d.time(), 0.5);
    EXPECT_EQ(log->hits.size(), 1u);
}

TEST_F(PlayableDirectorTest, ReceiverThatStopsPlaybackEndsTheFrameSafely) {
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<SignalTrack>("signals");
    track.AddSignal(0.1, "stop").AddSignal(0.2, "after");
    GameObject& go = GameObject::Create("Director");
    auto& receiver = go.AddComponent<SignalReceiver>();
    auto& d = go.AddComponent<PlayableDirector>();
    d.playableAsset = asset;
    int after = 0;
    // The stop arrives while the director is still working through the keys crossed in this frame,
    // and has to drop those that remain.
    receiver.AddReaction("stop", [&d] { d.Stop(); });
    receiver.AddReaction("after", [&after] { ++after; });
    FrameLoop::Tick(kDt);
    FrameLoop::Tick(0.3);  // crosses both keys; the first stops playback
    EXPECT_EQ(d.state(), PlayState::Stopped);
    EXPECT_EQ(after, 0);
}

TEST_F(PlayableDirectorTest, ReceiverThatDestroysTheDirectorsObjectAtOnceIsSafe) {
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<SignalTrack>("signals");
    track.AddSignal(0.1, "boom").AddSignal(0.2, "later");
    GameObject& go = GameObject::Create("Director");
    auto& first = go.AddComponent<SignalReceiver>();
    auto& second = go.AddComponent<SignalReceiver>();
    go.AddComponent<PlayableDirector>().playableAsset = asset;
    int later = 0;
    // Destroys the director, both receivers and the object they share in the middle of a delivery.
    // Nothing may use these references afterwards, which is why the checks below read a local
    // counter alone.
    first.AddReaction("boom", [&go] { DestroyImmediate(&go); });
    // The same signal is due at this receiver after the first one, but by then the receiver is
    // gone, so the counter stays at 0 for both names.
    second.AddReaction("boom", [&later] { ++later; });
    second.AddReaction("later", [&later] { ++later; });
    FrameLoop::Tick(kDt);
    FrameLoop::Tick(0.3);
    // Further frames would bring out any reference to the destroyed director left in the loop.
    Step(3);
    EXPECT_EQ(later, 0);
}

// Signal lists are reused from one delivery to the next; a reaction may deliver another director's signal,
// rewire its receiver or replace the playing asset (the last holder of the signal's name) mid-delivery.
TEST_F(PlayableDirectorTest, ReactionsThatDeliverRewireOrReplayLeaveTheSignalWhole) {
    // A name too long for in-place storage lives on the heap, so a view of it kept after its
    // timeline is released would point at freed memory.
    const std::string name = "a signal name longer than any short string keeps in place";
    auto inner = std::make_shared<TimelineAsset>();
    inner->AddTrack<SignalTrack>("signals").AddSignal(0.05, "inner");
    GameObject& nestedGo = GameObject::Create("Nested");
    auto& nestedLog = nestedGo.AddComponent<SignalLog>();
    auto& nested = nestedGo.AddComponent<PlayableDirector>();
    // In manual mode the frame loop does not advance this director; its time moves just through
    // the Tick calls here, so "inner" is sent exactly inside the reaction.
    nested.timeUpdateMode = DirectorUpdateMode::Manual;
    nested.playableAsset = inner;
    nested.Play();
    nested.Tick(0.0);  // its first evaluation shows the start

    GameObject& go = GameObject::Create("Director");
    auto& receiver = go.AddComponent<SignalReceiver>();
    auto& d = go.AddComponent<PlayableDirector>();
    {
        auto outer = std::make_shared<TimelineAsset>();
        outer->AddTrack<SignalTrack>("signals").AddSignal(0.1, name);
        d.playableAsset = std::move(outer);  // the director holds it alone
    }
    auto& after = go.AddComponent<SignalLog>();  // hears the signal once the reactions have run
    int added = 0;
    receiver.AddReaction(name, [&] {
        // Crosses the inner key at 0.05, which starts a second delivery while the outer one is
        // still under way.
        nested.Tick(0.1);
        // Grows the list of reactions to the very signal being handled.
        receiver.AddReaction(name, [&added] { ++added; });
        // Swaps out the outer timeline, and with it the last owner of the signal's name, before
        // the log further down has heard it.
        d.Play(inner);
    });
    FrameLoop::Tick(kDt);
    FrameLoop::Tick(kDt);
    EXPECT_EQ(nestedLog.Names(), std::vector<std::string>{"inner"});
    ASSERT_FALSE(after.hits.empty());
    // The first hit is the one compared, as the log shares the director's object and could also
    // hear the replayed timeline.
    EXPECT_EQ(after.hits.front().signal, name);
    EXPECT_EQ(added, 0) << "a reaction added during a signal waits for the next one";
    // The original reaction and one addition make two; a reaction run twice would have left three.
    EXPECT_EQ(receiver.ReactionCount(name), 2);
    EXPECT_EQ(d.playableAsset, inner);
}

// A scene that holds a play-on-awake timeline back (stopping it in its first Start) must keep it
// stopped: the auto-play that the enable queued is cancelled, not run on the next step.
TEST_F(PlayableDirectorTest, StopBeforeTheFirstStepCancelsTheAutoPlay) {
    auto asset = std::make_shared<TimelineAsset>();
    auto& track = asset->AddTrack<SignalTrack>("signals");
    track.AddSignal(0.0, "start");
    asset->fixedDuration = 2.0;
    PlayableDirector& d = MakeDirector(asset, &track);
    d.Stop();
    // Twenty frames would carry a started timeline past its 2 s, so a late auto-play could not go
    // unnoticed.
    Step(20);
    EXPECT_EQ(d.state(), PlayState::Stopped);
    EXPECT_TRUE(log->hits.empty());
    // The earlier stop cancels the queued start alone: an explicit Play still works and sends the
    // key at time 0 on its first step.
    d.Play();
    Step(1);
    EXPECT_EQ(d.state(), PlayState::Playing);
    EXPECT_EQ(log->Names(), std::vector<std::string>{"start"});
    // Enabled again later, play-on-awake holds as before.
    d.Stop();
    d.gameObject().SetActive(false);
    // Enabling queues a new auto-play, which the Stop before it does not cancel.
    d.gameObject().SetActive(true);
    Step(1);
    EXPECT_EQ(d.state(), PlayState::Playing);
}

TEST_F(PlayableDirectorTest, PlayWithoutAssetLogsAndStaysStopped) {
    // Set up before Play, since the message is logged during that call.
    testing_support::LogCapture capture;
    GameObject& go = GameObject::Create("Director");
    auto& d = go.AddComponent<PlayableDirector>();
    d.Play();
    EXPECT_EQ(d.state(), PlayState::Stopped);
    // The message carries the object's name, so the director at fault can be found in a scene with
    // several.
    EXPECT_TRUE(capture.Contains("PlayableDirector 'Director': no timeline to play"));
}

}  // namespace
}  // namespace engine
