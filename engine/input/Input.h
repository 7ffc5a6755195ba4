#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the touch screen this frame. Positions are drawable pixels, origin bottom left, y up.
struct Touch {
    int fingerId = 0;  // small and stable while the finger is down; freed ids are reused
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.f};
    Vec2 deltaPosition{0.f};  // movement since the previous frame
    Vec2 pressPosition{0.f};
};

enum class KeyCode {
    W,
    A,
    S,
    D,
    Q,
    E,
    R,
    P,
    Up,
    Down,
    Left,
    Right,
    Escape,  // the phone's back key arrives as Escape
    Space,
    Return,
    Tab,
    Backspace,
    Backquote,
    F1,
    F2,
    F3,
    F4,
    Count
};

class InputScript;

namespace detail {
struct InputButtonState {
    bool held = false;
    bool down = false;
    bool up = false;
    bool releasePending = false;  // pressed and released in one frame: held ends next frame
};
}  // namespace detail

// The input state of the current frame: touches, mouse, keys and the gamepad's left stick. PumpEvents fills
// it once per frame (the FrameLoop Input hook, see Install) from SDL's events and from a scripted source.
// SDL's top-left window coordinates are converted here, once, to bottom-left drawable pixels.
class Input {
public:
    // Plugs PumpEvents into FrameLoop::Hook::Input at slot 0 and sets SDL's hints so that touches and mouse
    // never pose as each other.
    static void Install();
    // Starts a frame: rolls last frame's edges over, reads SDL events (when SDL's event system is up), then
    // feeds the scripted source. Returns false once a quit was requested.
    static bool PumpEvents();
    static bool QuitRequested() { return _quitRequested; }
    static void RequestQuit() { _quitRequested = true; }
    // True for the frame in which the window changed size (Screen holds the new size).
    static bool ScreenResized() { return _screenResized; }

    // Touches.
    static int touchCount() { return static_cast<int>(_touches.size()); }
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches() { return _touches; }
    static bool touchSupported();

    // Mouse: buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);  // held
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition() { return _mousePosition; }
    static Vec2 mouseDelta() { return _mouseDelta; }
    static Vec2 mouseScrollDelta() { return _scroll; }
    static bool mousePresent() { return _mousePresent; }

    // Keys.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool keyboardPresent() { return _keyboardPresent; }

    // Gamepad: left stick in -1..1 with up and right positive; zero inside a small dead zone.
    static Vec2 GetLeftStick() { return _leftStick; }
    static bool gamepadConnected() { return _gamepadConnected || _scriptStick; }

    // Scripted input (--input-script). Logs and returns false when the file cannot be read or parsed.
    static bool LoadScriptFile(const std::filesystem::path& path);
    static void SetScript(InputScript script);
    static bool HasScript();
    static bool ScriptFinished();

    // The sources' entry points: SDL events, the script and tests feed the state through these.
    static void BeginFrame();
    static void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void InjectMousePosition(Vec2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectScroll(Vec2 delta);
    static void InjectKey(KeyCode key, bool down);
    static void InjectLeftStick(Vec2 value);
    static void SetTouchSupported(bool value) { _touchForced = value; }

    // Forgets all state and the script (tests; also a static-reset hook).
    static void Reset();

private:
    using ButtonState = detail::InputButtonState;
    static void Press(ButtonState& s, bool down);
    static void RollOver(ButtonState& s);

    static inline std::vector<Touch> _touches;
    static inline std::vector<int> _pendingTouchEnds;
    static inline ButtonState _mouse[3];
    static inline ButtonState _keys[static_cast<int>(KeyCode::Count)];
    static inline Vec2 _mousePosition{0.f};
    static inline Vec2 _mouseDelta{0.f};
    static inline Vec2 _scroll{0.f};
    static inline Vec2 _leftStick{0.f};
    static inline bool _mousePresent = true;
    static inline bool _keyboardPresent = true;
    static inline bool _gamepadConnected = false;
    static inline bool _scriptStick = false;
    static inline bool _touchForced = false;
    static inline bool _quitRequested = false;
    static inline bool _screenResized = false;
};

}  // namespace engine
