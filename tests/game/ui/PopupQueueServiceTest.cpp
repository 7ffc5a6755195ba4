/*
 * Drives a popup queue through hand-made show actions and checks who gets the screen next, and
 * when. A show action receives a hidden callback; the popup holds its turn until that callback
 * runs, and the report lets the next waiting action run. The fixture notes the order of showing in
 * `shown` and keeps the callbacks in `callbacks`, so a test ends a turn with Close. Later tests
 * end turns in other ways: an exception, a destroyed watched object, an explicit abandon or a time
 * limit.
 */
#include "game/ui/PopupQueueService.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using game::PopupPriority;
using game::PopupQueueService;

namespace {

// Records which popups showed, and keeps each one's hidden callback so the test can close it.
class PopupQueueServiceTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Created after the base SetUp. The component belongs to its GameObject, so `queue` is a
        // plain pointer that owns nothing.
        engine::GameObject& go = engine::GameObject::Create("PopupQueue");
        queue = &go.AddComponent<PopupQueueService>();
    }
    // The name is captured by value because the action may run long after this call, when a
    // temporary string passed in is gone. The action never reports by itself: the popup stays up
    // until Close. Reusing a name would overwrite the earlier callback.
    PopupQueueService::ShowAction Popup(const std::string& name) {
        return [this, name](PopupQueueService::HiddenCallback hidden) {
            shown.push_back(name);
            callbacks[name] = std::move(hidden);
        };
    }
    // The entry stays in the map after the call, so a test can report twice for one popup. Closing
    // a name that has not been shown throws std::out_of_range.
    void Close(const std::string& name) { callbacks.at(name)(); }

    PopupQueueService* queue = nullptr;
    std::vector<std::string> shown;
    std::map<std::string, PopupQueueService::HiddenCallback> callbacks;
};

}  // namespace

TEST_F(PopupQueueServiceTest, ShowsOneAtATimeByPriorityThenArrival) {
    ASSERT_EQ(PopupQueueService::Instance(), queue);
    queue->Enqueue(PopupPriority::Normal, Popup("R1"));
    queue->Enqueue(PopupPriority::Normal, Popup("R2"));
    queue->Enqueue(PopupPriority::Normal, Popup("R3"));
    EXPECT_EQ(shown, (std::vector<std::string>{"R1"}));
    queue->Enqueue(PopupPriority::High, Popup("H"));
    // The popup on screen is not counted: H, R2 and R3 wait while R1 shows. H does not interrupt
    // R1, but goes ahead of the two that arrived before it.
    EXPECT_EQ(queue->QueueLength(), 3);

    Close("R1");
    EXPECT_EQ(shown, (std::vector<std::string>{"R1", "H"}));
    Close("H");
    Close("R2");
    EXPECT_EQ(shown, (std::vector<std::string>{"R1", "H", "R2", "R3"}));
    Close("R3");
    EXPECT_FALSE(queue->IsShowingPopup());
    EXPECT_TRUE(log.Contains("[PopupQueueService] Trying to show next popup. Queue length: 2"));
    EXPECT_TRUE(log.Contains("[PopupQueueService] Trying to show next popup. Queue length: 0"));
}

TEST_F(PopupQueueServiceTest, APopupThatClosesAtOnceLetsTheNextShowInTheSameCall) {
    queue->Enqueue(PopupPriority::Normal, Popup("R1"));
    queue->Enqueue(PopupPriority::Normal, [this](PopupQueueService::HiddenCallback hidden) {
        shown.push_back("skipped");
        hidden();  // decided not to show
    });
    queue->Enqueue(PopupPriority::Normal, Popup("R3"));
    // One report moves the queue two places: the middle action reports from inside its own call,
    // and R3 is up before Close returns.
    Close("R1");
    EXPECT_EQ(shown, (std::vector<std::string>{"R1", "skipped", "R3"}));
    EXPECT_TRUE(queue->IsShowingPopup());
}

TEST_F(PopupQueueServiceTest, AThrowingShowActionIsLoggedAndSkipped) {
    queue->Enqueue(PopupPriority::Normal,
                   [](PopupQueueService::HiddenCallback) { throw std::runtime_error("no template"); });
    EXPECT_TRUE(
        log.Contains("[PopupQueueService] Popup show action threw an exception, skipping to next popup in "
                     "queue: no template"));
    EXPECT_FALSE(queue->IsShowingPopup());

    queue->Enqueue(PopupPriority::Normal, Popup("R1"));
    // An int is not a std::exception, so a handler for that type alone would let it escape through
    // Close.
    queue->Enqueue(PopupPriority::Normal, [](PopupQueueService::HiddenCallback) { throw 42; });
    queue->Enqueue(PopupPriority::Normal, Popup("R3"));
    Close("R1");
    EXPECT_EQ(shown, (std::vector<std::string>{"R1", "R3"}));

    // One that reports and then throws must not end the turn of the popup that its report let in.
    queue->Enqueue(PopupPriority::Normal, [](PopupQueueService::HiddenCallback hidden) {
        hidden();
        throw std::runtime_error("late");
    });
    queue->Enqueue(PopupPriority::Normal, Popup("R5"));
    Close("R3");
    EXPECT_EQ(shown.back(), "R5");
    EXPECT_TRUE(queue->IsShowingPopup());
    // R6 is the probe: had the late exception ended R5's turn, R6 would show at once instead of
    // waiting.
    queue->Enqueue(PopupPriority::Normal, Popup("R6"));
    EXPECT_EQ(shown.back(), "R5");
}

TEST_F(PopupQueueServiceTest, ASecondHiddenReportIsIgnored) {
    queue->Enqueue(PopupPriority::Normal, Popup("R1"));
    queue->Enqueue(PopupPriority::Normal, Popup("R2"));
    queue->Enqueue(PopupPriority::Normal, Popup("R3"));
    auto first = callbacks.at("R1");
    first();
    first();  // R2 is showing: this must not let R3 in beside it
    EXPECT_EQ(shown, (std::vector<std::string>{"R1", "R2"}));
    EXPECT_TRUE(log.Contains("Ignoring a hidden report from a popup that is no longer showing"));
    Close("R2");
    EXPECT_EQ(shown, (std::vector<std::string>{"R1", "R2", "R3"}));
}

TEST_F(PopupQueueServiceTest, APopupThatNeverReportsDoesNotHoldTheQueueForEver) {
    // Watched object destroyed (its scene went away) without a report.
    engine::GameObject& popup = engine::GameObject::Create("Popup");
    queue->Enqueue(PopupPriority::Normal, Popup("Watched"), &popup);
    queue->Enqueue(PopupPriority::Normal, Popup("R2"));
    Step(2);
    EXPECT_EQ(shown.size(), 1u);  // alive and active: it keeps its turn
    engine::Destroy(&popup);
    Step(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"Watched", "R2"}));
    // R2 is now showing with nothing behind it, so accepting this stale report would leave no
    // popup showing.
    Close("Watched");  // a late report changes nothing
    EXPECT_TRUE(queue->IsShowingPopup());

    // Explicit abandon.
    queue->Enqueue(PopupPriority::Normal, Popup("R3"));
    queue->AbandonCurrentPopup();
    EXPECT_EQ(shown.back(), "R3");

    // A bounded wait, when one is set.
    queue->maxShowSeconds = 0.5f;
    queue->Enqueue(PopupPriority::Normal, Popup("R4"));
    Close("R3");
    // At 60 frames a second, 20 frames are about 0.33 s, under the 0.5 s limit; the 15 after them
    // bring the total to about 0.58 s, past it.
    Step(20);
    EXPECT_EQ(shown.back(), "R4");
    Step(15);
    EXPECT_FALSE(queue->IsShowingPopup());
    EXPECT_TRUE(log.Contains("did not report that it was hidden in time"));
}

TEST_F(PopupQueueServiceTest, OneServicePerProcessSurvivingSceneLoads) {
    engine::GameObject& second = engine::GameObject::Create("SecondQueue");
    auto& other = second.AddComponent<PopupQueueService>();
    // Taken while the object is alive, since the reference can't be used to ask about it once it
    // is destroyed.
    const engine::ObjectHandle secondHandle = second.Handle();
    EXPECT_EQ(PopupQueueService::Instance(), queue);
    other.Enqueue(PopupPriority::Normal, Popup("R1"));  // handed to the one service
    // Counts the popup whether it is waiting or already on screen; the sum is 1 when the request
    // reached `queue` exactly once.
    EXPECT_EQ(queue->QueueLength() + (queue->IsShowingPopup() ? 1 : 0), 1);
    Step(1);
    EXPECT_FALSE(engine::Object::IsAlive(secondHandle));
    EXPECT_EQ(queue->gameObject().scene(), &engine::SceneManager::PersistentScene());

    engine::SceneManager::RegisterScene("PopupQueueNext", 900, [](engine::Scene&) {});
    (void)engine::SceneManager::LoadSceneAsync("PopupQueueNext");
    Step(3);
    EXPECT_EQ(PopupQueueService::Instance(), queue);
}
