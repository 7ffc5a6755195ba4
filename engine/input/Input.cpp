/*
 * Builds one frame's input state from SDL events, the gamepad and an optional script. PumpEvents
 * runs the frame: BeginFrame clears the last frame's edges and deltas, HandleSdlEvent translates
 * the queued events, the stick is read, and the script steps last. Events and script share the
 * Inject methods, so the rules for presses and touches live in one place. The script, the finger
 * ids, the open controller and the touch slots sit in accessor functions beside Input's static
 * members, and TouchSlots has to be kept matching _touches whenever that list shrinks or grows.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Fraction of full tilt, compared with the length of the stick vector rather than with each axis.
constexpr float kStickDeadZone = 0.12f;

std::unique_ptr<InputScript>& Script() {
    static std::unique_ptr<InputScript> script;
    return script;
}

// SDL finger ids are wide and arbitrary; the game sees small ones.
std::map<SDL_FingerID, int>& FingerMap() {
    static std::map<SDL_FingerID, int> map;
    return map;
}

SDL_GameController*& Controller() {
    static SDL_GameController* controller = nullptr;
    return controller;
}

// Set before the first attempt, so a failed gamepad start is logged once and not retried every
// frame.
bool& ControllerSubsystemTried() {
    static bool tried = false;
    return tried;
}

// Where each finger's touch sits in Input's list, so a frame with thousands of touches stays linear in them.
std::unordered_map<int, std::size_t>& TouchSlots() {
    static std::unordered_map<int, std::size_t> slots;
    return slots;
}

// Rebuilds the whole index. Needed after an erase, since the touches behind the erased one shift
// to lower slots.
void IndexTouches(const std::vector<Touch>& touches) {
    auto& slots = TouchSlots();
    slots.clear();
    for (std::size_t i = 0; i < touches.size(); ++i) slots[touches[i].fingerId] = i;
}

// Checks the touch list as well as the finger map: a finger lifted this frame has left the map,
// but its touch is still listed, so its id stays taken until BeginFrame drops it. With ids 0 and 2
// in use the result is 1.
int LowestFreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Touch& t : Input::touches()) used = used || t.fingerId == id;
        for (const auto& [sdl, mapped] : FingerMap()) used = used || mapped == id;
        if (!used) return id;
    }
}

// Scancodes stand for physical positions, so W, A, S and D keep their places on other keyboard
// layouts. Keys without an entry give nullopt and are ignored.
std::optional<KeyCode> KeyFromScancode(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W:
            return KeyCode::W;
        case SDL_SCANCODE_A:
            return KeyCode::A;
        case SDL_SCANCODE_S:
            return KeyCode::S;
        case SDL_SCANCODE_D:
            return KeyCode::D;
        case SDL_SCANCODE_Q:
            return KeyCode::Q;
        case SDL_SCANCODE_E:
            return KeyCode::E;
        case SDL_SCANCODE_R:
            return KeyCode::R;
        case SDL_SCANCODE_P:
            return KeyCode::P;
        case SDL_SCANCODE_UP:
            return KeyCode::Up;
        case SDL_SCANCODE_DOWN:
            return KeyCode::Down;
        case SDL_SCANCODE_LEFT:
            return KeyCode::Left;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::Right;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::Backquote;
        case SDL_SCANCODE_F1:
            return KeyCode::F1;
        case SDL_SCANCODE_F2:
            return KeyCode::F2;
        case SDL_SCANCODE_F3:
            return KeyCode::F3;
        case SDL_SCANCODE_F4:
            return KeyCode::F4;
        default:
            return std::nullopt;
    }
}

// Window coordinates (points, top left) to drawable pixels (bottom left).
Vec2 WindowToScreen(Uint32 windowId, float x, float y) {
    // Stays 1 when the window is unknown or reports no size. In an 800x600 window with a 1600x1200
    // drawable both scales are 2, so with a Screen height of 1200, y = 100 becomes 1200 - 200 =
    // 1000.
    float sx = 1.f, sy = 1.f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            sx = static_cast<float>(dw) / static_cast<float>(ww);
            sy = static_cast<float>(dh) / static_cast<float>(wh);
        }
    }
    return {x * sx, static_cast<float>(Screen::height()) - y * sy};
}

// SDL's normalised finger coordinates (0..1, top left) to drawable pixels (bottom left).
Vec2 FingerToScreen(float x, float y) {
    return {x * static_cast<float>(Screen::width()), (1.f - y) * static_cast<float>(Screen::height())};
}

// Does nothing while a gamepad is open. That also absorbs the added events SDL sends for devices
// that PumpEvents has already opened itself.
void OpenController(int deviceIndex) {
    if (Controller() || !SDL_IsGameController(deviceIndex)) return;
    Controller() = SDL_GameControllerOpen(deviceIndex);
    if (!Controller()) return;
    const char* name = SDL_GameControllerName(Controller());
    LogTo(LogLevel::Info, "input", std::string("Gamepad connected: ") + (name ? name : "unknown"));
}

Vec2 ReadStick() {
    SDL_GameController* c = Controller();
    if (!c) return Vec2(0.f);
    const float x = static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.f;
    // SDL reports down as positive, so y is negated. An axis can read -32768, a little past -1
    // after the division, hence the clamp below.
    const float y = -static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.f;
    Vec2 v(std::clamp(x, -1.f, 1.f), std::clamp(y, -1.f, 1.f));
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len < kStickDeadZone) return Vec2(0.f);
    // Rescale so that the edge of the dead zone reads 0 and full tilt still reads 1.
    const float scaled = std::min(1.f, (len - kStickDeadZone) / (1.f - kStickDeadZone));
    // v / len is the direction and scaled the new length: a tilt of 0.56 gives 0.44 / 0.88 = 0.5.
    // A corner tilt of (1, 1) has length 1.41 and comes out with length 1. len is at least 0.12
    // here, so the division is defined.
    return v * (scaled / len);
}

void HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            Input::RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                if (SDL_Window* window = SDL_GetWindowFromID(e.window.windowID)) {
                    int dw = 0, dh = 0;
                    SDL_GL_GetDrawableSize(window, &dw, &dh);
                    if (dw <= 0 || dh <= 0) SDL_GetWindowSize(window, &dw, &dh);
                    // SDL can send both size events for one change; the comparison drops the
                    // second.
                    if (dw != Screen::width() || dh != Screen::height()) {
                        Screen::SetSize(dw, dh);
                        LogTo(LogLevel::Info, "input",
                              "Screen resized to " + std::to_string(dw) + "x" + std::to_string(dh));
                    }
                }
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (auto key = KeyFromScancode(e.key.keysym.scancode))
                Input::InjectKey(*key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            // Skips mouse events that SDL made from touches; the finger events already cover them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectMousePosition(WindowToScreen(e.motion.windowID, static_cast<float>(e.motion.x),
                                                      static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            // The pointer moves before the button changes, so the press is recorded with the
            // click's own position in place. Buttons other than the three known ones only move the
            // pointer.
            Input::InjectMousePosition(WindowToScreen(e.button.windowID, static_cast<float>(e.button.x),
                                                      static_cast<float>(e.button.y)));
            if (button >= 0) Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectScroll(Vec2(e.wheel.preciseX, e.wheel.preciseY));
            break;
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const int id = LowestFreeFingerId();
            FingerMap()[e.tfinger.fingerId] = id;
            Input::InjectTouch(id, TouchPhase::Began, FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = FingerMap().find(e.tfinger.fingerId);
            // A finger with no mapping, such as one still down when Reset cleared the map, is
            // ignored until it goes down again.
            if (it == FingerMap().end()) break;
            Input::InjectTouch(it->second, TouchPhase::Moved, FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = FingerMap().find(e.tfinger.fingerId);
            if (it == FingerMap().end()) break;
            Input::InjectTouch(it->second, TouchPhase::Ended, FingerToScreen(e.tfinger.x, e.tfinger.y));
            FingerMap().erase(it);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, which holds a joystick instance id, while for an arrival it is a
            // device index. So the open controller's instance id is the one to compare.
            if (Controller() &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller())) == e.cdevice.which) {
                SDL_GameControllerClose(Controller());
                Controller() = nullptr;
                LogTo(LogLevel::Info, "input", "Gamepad disconnected");
            }
            break;
        default:
            break;
    }
}

// Before the first scene: clear the state but keep a script the app may have loaded already.
void ResetHook() {
    // Reset destroys the loaded script, so it is moved out first. SetScript then also restores the
    // forced touch support that Reset cleared.
    std::unique_ptr<InputScript> script = std::move(Script());
    Input::Reset();
    if (script) Input::SetScript(std::move(*script));
}

}  // namespace

void Input::Install() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as a key event, which KeyFromScancode maps to Escape.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Lets Install run more than once while the reset hook is registered a single time.
    static bool resetRegistered = false;
    if (!resetRegistered) {
        StaticResetHooks::Register(&ResetHook);
        resetRegistered = true;
    }
    // The hook drops PumpEvents' result; a quit stays readable through QuitRequested.
    FrameLoop::SetHook(FrameLoop::Hook::Input, 0, [] { PumpEvents(); });
}

bool Input::PumpEvents() {
    // Must come first: it clears the edges and deltas that the events below then fill in.
    BeginFrame();
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        if (!ControllerSubsystemTried()) {
            ControllerSubsystemTried() = true;
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
                for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
            } else {
                LogTo(LogLevel::Warning, "input", std::string("No gamepad support: ") + SDL_GetError());
            }
        }
        // Compared across the whole pump, so a size that changes and returns within one frame
        // reports no resize.
        const int oldWidth = Screen::width(), oldHeight = Screen::height();
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleSdlEvent(e);
        _screenResized = Screen::width() != oldWidth || Screen::height() != oldHeight;
        _gamepadConnected = Controller() != nullptr;
        // Once a script has set the stick, the hardware no longer overwrites it.
        if (!_scriptStick) _leftStick = ReadStick();
    }
    // Runs after SDL's events, so when both move the pointer in one frame the script's position
    // stands.
    if (auto& script = Script()) script->Step(Time::UnscaledDeltaTime());
    return !_quitRequested;
}

// The reference points into the touch list and holds only until that list next changes.
const Touch& Input::GetTouch(int index) {
    ENGINE_ASSERT(index >= 0 && index < touchCount(), "touch index out of range");
    return _touches[static_cast<std::size_t>(index)];
}

bool Input::touchSupported() {
    if (_touchForced) return true;
    return SDL_WasInit(SDL_INIT_EVENTS) && SDL_GetNumTouchDevices() > 0;
}

bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < 3 && _mouse[button].down; }
bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && _mouse[button].held; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < 3 && _mouse[button].up; }
bool Input::GetKey(KeyCode key) { return key < KeyCode::Count && _keys[static_cast<int>(key)].held; }
bool Input::GetKeyDown(KeyCode key) { return key < KeyCode::Count && _keys[static_cast<int>(key)].down; }
bool Input::GetKeyUp(KeyCode key) { return key < KeyCode::Count && _keys[static_cast<int>(key)].up; }

bool Input::LoadScriptFile(const std::filesystem::path& path) {
    auto script = InputScript::LoadFile(path);
    if (!script) {
        LogTo(LogLevel::Error, "input", script.ErrorMessage());
        return false;
    }
    LogTo(LogLevel::Info, "input",
          "Input script " + path.string() + ": " + std::to_string(script->events().size()) + " events");
    // Taken out as an rvalue so that the script is moved rather than copied; the event count above
    // has to be read before this.
    SetScript(std::move(script).Value());
    return true;
}

// A script that touches makes the game see a touch screen, as it would on the phone.
void Input::SetScript(InputScript script) {
    for (const InputScript::Event& e : script.events()) {
        const auto k = e.kind;
        if (k == InputScript::Kind::Tap || k == InputScript::Kind::Hold || k == InputScript::Kind::Drag)
            _touchForced = true;
    }
    Script() = std::make_unique<InputScript>(std::move(script));
}
bool Input::HasScript() { return Script() != nullptr; }
bool Input::ScriptFinished() { return !Script() || Script()->Finished(); }

// Ends the edges of the last frame, then delivers a postponed release. A key pressed and released
// in frame 1 reads held and down there, up in frame 2, and nothing in frame 3.
void Input::RollOver(ButtonState& s) {
    s.down = false;
    s.up = false;
    if (s.releasePending) {
        s.releasePending = false;
        s.held = false;
        s.up = true;
    }
}

// Pressing a button that is already held or releasing an idle one changes nothing, so an edge
// stands for a real change of state.
void Input::Press(ButtonState& s, bool down) {
    if (down) {
        if (s.held && !s.releasePending) return;
        // Press, release, press within one frame: the new press cancels the postponed release and
        // the button stays held.
        s.releasePending = false;
        s.held = true;
        s.down = true;
    } else {
        if (!s.held) return;
        if (s.down) {
            // Pressed and released within one frame: the press is seen this frame, the release the next.
            s.releasePending = true;
        } else {
            s.held = false;
            s.up = true;
        }
    }
}

void Input::BeginFrame() {
    // Ended touches had their one visible frame and go now, before the postponed ends below are
    // applied; in the other order those would vanish unseen.
    std::erase_if(_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    IndexTouches(_touches);
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.f);
    }
    for (int id : _pendingTouchEnds) {
        if (auto slot = TouchSlots().find(id); slot != TouchSlots().end())
            _touches[slot->second].phase = TouchPhase::Ended;
    }
    _pendingTouchEnds.clear();
    for (ButtonState& s : _mouse) RollOver(s);
    for (ButtonState& s : _keys) RollOver(s);
    _mouseDelta = Vec2(0.f);
    _scroll = Vec2(0.f);
    _screenResized = false;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vec2 position) {
    const auto slot = TouchSlots().find(fingerId);
    const auto it = slot == TouchSlots().end() ? _touches.end()
                                               : _touches.begin() + static_cast<std::ptrdiff_t>(slot->second);
    if (phase == TouchPhase::Began) {
        const bool restarted = it != _touches.end();
        if (restarted && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled) {
            LogTo(LogLevel::Warning, "input",
                  "Touch " + std::to_string(fingerId) + " began twice; restarted");
            _touches.erase(it);
        } else if (restarted) {
            _touches.erase(it);
        }
        Touch t;
        t.fingerId = fingerId;
        t.phase = TouchPhase::Began;
        t.position = position;
        t.pressPosition = position;
        if (restarted) IndexTouches(_touches);  // the touches after the erased one moved up
        _touches.push_back(t);
        TouchSlots()[fingerId] = _touches.size() - 1;
        return;
    }
    // Moves and ends for a finger that is not in the list are dropped.
    if (it == _touches.end()) return;
    Touch& t = *it;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
    const Vec2 previous = t.position;
    // Adds up, since several moves can arrive in one frame: x going from 0 to 5 to 12 gives a
    // delta of 12, not 7.
    t.deltaPosition += position - previous;
    t.position = position;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        // Began survives moves in the same frame, so the start of a touch is not hidden by its
        // first motion.
        if (t.phase == TouchPhase::Stationary && position != previous) t.phase = TouchPhase::Moved;
        return;
    }
    // Ended or Canceled: a touch that began this frame keeps Began now and ends on the next frame.
    if (t.phase == TouchPhase::Began) {
        _pendingTouchEnds.push_back(fingerId);
    } else {
        t.phase = phase;
    }
}

void Input::InjectMousePosition(Vec2 position) {
    _mouseDelta += position - _mousePosition;
    _mousePosition = position;
}

void Input::InjectMouseButton(int button, bool down) {
    if (button < 0 || button >= 3) return;
    Press(_mouse[button], down);
}

void Input::InjectScroll(Vec2 delta) { _scroll += delta; }

void Input::InjectKey(KeyCode key, bool down) {
    if (key >= KeyCode::Count) return;
    Press(_keys[static_cast<int>(key)], down);
}

void Input::InjectLeftStick(Vec2 value) {
    // Clamped per axis and without a dead zone, so (1, 1) stays a corner value, unlike in
    // ReadStick.
    _leftStick = Vec2(std::clamp(value.x, -1.f, 1.f), std::clamp(value.y, -1.f, 1.f));
    _scriptStick = true;
}

// Leaves the gamepad open and the Screen size untouched. TouchSlots is cleared together with
// _touches, or it would point at slots that no longer exist.
void Input::Reset() {
    _touches.clear();
    TouchSlots().clear();
    _pendingTouchEnds.clear();
    for (ButtonState& s : _mouse) s = {};
    for (ButtonState& s : _keys) s = {};
    _mousePosition = _mouseDelta = _scroll = _leftStick = Vec2(0.f);
    _scriptStick = false;
    _touchForced = false;
    _quitRequested = false;
    _screenResized = false;
    FingerMap().clear();
    Script().reset();
}

}  // namespace engine
