#pragma once
#include <string>

#include "tests/support/EngineFixture.h"

namespace testing_support {

// The game started in-process as the app starts it: a screen of the given size, input, the interface, the
// game's services and every scene registered. Torn down as a process would end it: the frame loop shut, its
// hooks cleared, input and the event system reset.
class GameTest : public EngineTest {
protected:
    explicit GameTest(int screenWidth = 1280, int screenHeight = 720)
        : _screenWidth(screenWidth), _screenHeight(screenHeight) {}
    void SetUp() override;
    void TearDown() override;

    // Ends the game and starts it again as a fresh process would: nothing of the last run is left (static
    // state, parked effects, input, the event system); the data folder, the stored preferences and the
    // test's own frame hooks stay.
    void RestartAsAFreshProcess();
    // The active scene's name, empty when none is.
    static std::string ActiveScene();

private:
    void Start();
    void End();

    int _screenWidth, _screenHeight;
};

}  // namespace testing_support
