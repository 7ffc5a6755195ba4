/*
 * Turns a text script into a sorted list of events and replays it, frame by frame, through Input's
 * Inject functions. LoadFile bounds a file's size and line count and passes the text to Parse,
 * which stops at the first bad line with an error that quotes it. Step then sends the releases
 * left over from the last frame, moves running gestures on through Advance, and hands newly due
 * events to Fire. Fire injects at once and may leave a release or a gesture for later Steps.
 * Gestures refer to events by index, so the list must keep its order once parsed.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/ParseFloat.h"
#include "engine/input/Screen.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

struct NamedKey {
    std::string_view name;
    KeyCode key;
};
// Names match exactly, case included, and two may share a key: "Back" gives Escape and "Enter"
// gives Return.
constexpr NamedKey kKeyNames[] = {
    {"W", KeyCode::W},
    {"A", KeyCode::A},
    {"S", KeyCode::S},
    {"D", KeyCode::D},
    {"Q", KeyCode::Q},
    {"E", KeyCode::E},
    {"R", KeyCode::R},
    {"P", KeyCode::P},
    {"Up", KeyCode::Up},
    {"Down", KeyCode::Down},
    {"Left", KeyCode::Left},
    {"Right", KeyCode::Right},
    {"Escape", KeyCode::Escape},
    {"Back", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},
    {"Tab", KeyCode::Tab},
    {"Backspace", KeyCode::Backspace},
    {"Backquote", KeyCode::Backquote},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F4", KeyCode::F4},
};

// Whole numbers only: no sign, no fraction, no exponent, within an int.
bool ParseCount(std::string_view s, int& out) {
    // from_chars would accept a leading '-', so the first character must be a digit.
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // "12x" stops at the x and a number past int's range sets ec, so both fail here.
    return ec == std::errc() && ptr == end;
}

bool ParseCoord(std::string_view s, InputScript::Coord& out) {
    // "25%" is stored as 25 with percent set. A lone "%" fails, because nothing is left to parse;
    // negative values and values over 100% pass.
    out.percent = !s.empty() && s.back() == '%';
    if (out.percent) s.remove_suffix(1);
    return ParseFloat(s, out.value);
}

bool ParseDuration(std::string_view s, InputScript::Duration& out) {
    out.frames = !s.empty() && s.back() == 'f';
    // The suffix is cut first because ParseFloat takes no trailing letters. A negative duration
    // fails, while 0 passes and is handled in Advance.
    if (!s.empty() && (s.back() == 'f' || s.back() == 's')) s.remove_suffix(1);
    return ParseFloat(s, out.value) && out.value >= 0.f;
}

// The bad line as the error quotes it: short, and printable whatever bytes the file held.
std::string Excerpt(std::string_view line) {
    constexpr std::size_t kMax = 80;
    std::string out;
    // Works byte by byte, so a character of several bytes becomes several '?'.
    for (char c : line.substr(0, kMax)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (line.size() > kMax) out += "...";
    return out;
}

float Resolve(const InputScript::Coord& c, int extent) {
    return c.percent ? c.value * 0.01f * static_cast<float>(extent) : c.value;
}

// Reads the screen size at the time of the call. Advance calls this again each frame, so a running
// gesture given in percentages follows a resize: 50% is x 640 at width 1280 and 960 at width 1920.
Vec2 Point(const InputScript::Coord& x, const InputScript::Coord& y) {
    return {Resolve(x, Screen::width()), Resolve(y, Screen::height())};
}

}  // namespace

std::optional<KeyCode> InputScript::KeyFromName(std::string_view name) {
    for (const NamedKey& k : kKeyNames)
        if (k.name == name) return k.key;
    return std::nullopt;
}

Result<InputScript> InputScript::Parse(std::string_view text) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so errors give the line's number in
        // the whole text.
        ++lineNumber;
        // A '#' starts a comment even inside a word. The cut is made in raw itself, so the line
        // quoted by fail lacks the comment too.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            return Result<InputScript>::Fail("input script line " + std::to_string(lineNumber) + ": " + why +
                                             " in \"" + Excerpt(raw) + "\"");
        };
        // The shortest valid line has three words, as in "frame 400 quit"; past this check w[0] to
        // w[2] exist.
        if (w.size() < 3) return fail("expected WHEN and a command");
        Event e;
        e.line = lineNumber;
        if (w[0] == "frame") {
            if (!ParseCount(w[1], e.frame))
                return fail("bad frame number (a whole number from 0 to " +
                            std::to_string(std::numeric_limits<int>::max()) + ")");
            e.atFrame = true;
        } else if (w[0] == "time") {
            float t = 0.f;
            std::string_view ts = w[1];
            if (!ts.empty() && ts.back() == 's') ts.remove_suffix(1);
            if (!ParseFloat(ts, t) || t < 0.f) return fail("bad time");
            e.atFrame = false;
            e.time = t;
        } else {
            return fail("WHEN must be \"frame N\" or \"time T\"");
        }
        const std::string& cmd = w[2];
        const std::size_t argc = w.size() - 3;
        // The index is not checked here, so each command tests argc before it reads an argument,
        // and the || chains below depend on running left to right.
        auto arg = [&](std::size_t i) -> std::string_view { return w[3 + i]; };
        auto coords = [&](std::size_t first, std::size_t count) {
            Coord* slots[] = {&e.x0, &e.y0, &e.x1, &e.y1};
            for (std::size_t i = 0; i < count; ++i)
                if (!ParseCoord(arg(first + i), *slots[i])) return false;
            return true;
        };
        auto button = [&](std::size_t index) {
            // A missing button passes and leaves the event's default, 0.
            if (argc <= index) return true;
            int b = -1;
            // ParseCount has refused negatives, so the upper bound alone keeps the button within
            // 0..2.
            if (!ParseCount(arg(index), b) || b > 2) return false;
            e.button = b;
            return true;
        };
        if (cmd == "tap" || cmd == "click" || cmd == "mousedown" || cmd == "mouseup" || cmd == "mousemove") {
            const bool takesButton = cmd != "tap" && cmd != "mousemove";
            // For tap and mousemove the limit of two arguments means button(2) finds nothing to
            // read and returns true.
            if (argc < 2 || argc > (takesButton ? 3u : 2u) || !coords(0, 2) || !button(2))
                return fail("expected X Y" + std::string(takesButton ? " [BUTTON]" : ""));
            e.kind = cmd == "tap"         ? Kind::Tap
                     : cmd == "click"     ? Kind::Click
                     : cmd == "mousedown" ? Kind::MouseDown
                     : cmd == "mouseup"   ? Kind::MouseUp
                                          : Kind::MouseMove;
        } else if (cmd == "hold") {
            if (argc != 3 || !coords(0, 2) || !ParseDuration(arg(2), e.duration))
                return fail("expected X Y DURATION");
            e.kind = Kind::Hold;
        } else if (cmd == "drag" || cmd == "mousedrag") {
            const bool mouse = cmd == "mousedrag";
            if (argc < 5 || argc > (mouse ? 6u : 5u) || !coords(0, 4) || !ParseDuration(arg(4), e.duration) ||
                !button(5))
                return fail("expected X0 Y0 X1 Y1 DURATION" + std::string(mouse ? " [BUTTON]" : ""));
            e.kind = mouse ? Kind::MouseDrag : Kind::Drag;
        } else if (cmd == "scroll") {
            if (argc != 1 || !ParseFloat(arg(0), e.scroll)) return fail("expected DY");
            e.kind = Kind::Scroll;
        } else if (cmd == "key") {
            if (argc != 2) return fail("expected down|up|press NAME");
            if (arg(0) == "down")
                e.keyAction = KeyAction::Down;
            else if (arg(0) == "up")
                e.keyAction = KeyAction::Up;
            else if (arg(0) == "press")
                e.keyAction = KeyAction::Press;
            else
                return fail("key action must be down, up or press");
            auto key = KeyFromName(arg(1));
            if (!key) return fail("unknown key \"" + Excerpt(arg(1)) + "\"");
            e.key = *key;
            e.kind = Kind::Key;
        } else if (cmd == "stick") {
            // x0 and y0 carry the stick's axes here, not a position: "50%" is refused, and Fire
            // reads the values without scaling them to the screen.
            if (argc != 2 || !ParseFloat(arg(0), e.x0.value) || !ParseFloat(arg(1), e.y0.value))
                return fail("expected X Y");
            e.kind = Kind::Stick;
        } else if (cmd == "quit") {
            if (argc != 0) return fail("quit takes no arguments");
            e.kind = Kind::Quit;
        } else {
            return fail("unknown command \"" + Excerpt(cmd) + "\"");
        }
        script._events.push_back(e);
    }
    // Stable: events of one moment keep their file order.
    std::stable_sort(script._events.begin(), script._events.end(), [](const Event& a, const Event& b) {
        // A "time 0" line written above a "frame 0" line therefore still fires after it, since
        // Step walks the list in this order.
        if (a.atFrame != b.atFrame) return a.atFrame;  // frames first; within a frame, time events follow
        return a.atFrame ? a.frame < b.frame : a.time < b.time;
    });
    script._fired.assign(script._events.size(), false);
    return script;
}

Result<InputScript> InputScript::LoadFile(const std::filesystem::path& path) {
    const auto fail = [&](const std::string& why) {
        return Result<InputScript>::Fail("input script " + path.string() + ": " + why);
    };
    // Opened without waiting and read only if it is a regular file: /dev/zero or a FIFO would never end.
    std::string text;
    const StorageStatus read = AtomicFile::Read(path, text, kMaxFileBytes);
    // Tested before the general failure so that the message can name the limit.
    if (read.error == StorageError::TooLarge)
        return fail("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    if (!read) {
        // These two cases are recognised by the wording of AtomicFile's message; any other wording
        // falls through to the general error below.
        if (read.message.find("is a directory") != std::string::npos)
            return fail("is a directory, not a file");
        if (read.message.find("not a regular file") != std::string::npos)
            return fail("is not a regular file");
        return fail("cannot be read (" + read.message + ")");
    }
    // A last line without a newline counts too: two lines give 2 whether or not the text ends in a
    // newline.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              (!text.empty() && text.back() != '\n' ? 1 : 0);
    if (lines > kMaxLines) return fail("has more than " + std::to_string(kMaxLines) + " lines");
    auto script = Parse(text);
    if (!script) return Result<InputScript>::Fail(path.string() + ": " + script.ErrorMessage());
    return script;
}

// The lowest id no touch and no running gesture holds. The ids in use are gathered once a frame, so a frame
// that begins many touches stays linear in their number.
int InputScript::AllocateFinger() {
    if (!_fingersGathered) {
        int highest = -1;
        for (const Touch& t : Input::touches()) highest = std::max(highest, t.fingerId);
        for (const Gesture& g : _gestures)
            if (!g.done) highest = std::max(highest, g.fingerId);
        // The extra slot past the highest id is free. With ids 0 and 2 in use the size is 4, and
        // successive calls return 1, 3 and then 4, the last by growing the vector.
        _fingerUsed.assign(static_cast<std::size_t>(highest + 2), false);
        for (const Touch& t : Input::touches())
            if (t.fingerId >= 0) _fingerUsed[static_cast<std::size_t>(t.fingerId)] = true;
        for (const Gesture& g : _gestures)
            if (!g.done && g.fingerId >= 0) _fingerUsed[static_cast<std::size_t>(g.fingerId)] = true;
        _lowestFreeFinger = 0;
        _fingersGathered = true;
    }
    while (_lowestFreeFinger < _fingerUsed.size() && _fingerUsed[_lowestFreeFinger]) ++_lowestFreeFinger;
    if (_lowestFreeFinger == _fingerUsed.size()) _fingerUsed.push_back(false);
    // Marked by hand, because the set is not gathered again until the next Step.
    _fingerUsed[_lowestFreeFinger] = true;
    return static_cast<int>(_lowestFreeFinger++);
}

void InputScript::Fire(const Event& e) {
    switch (e.kind) {
        case Kind::Tap:
        case Kind::Hold:
        case Kind::Drag:
        case Kind::MouseDrag: {
            Gesture g;
            // `e` must be an element of _events, as its index comes from its address. An index,
            // unlike a pointer, stays valid when the script object is copied or moved.
            g.eventIndex = static_cast<std::size_t>(&e - _events.data());
            g.startTime = _time;
            if (e.kind != Kind::MouseDrag) {
                g.fingerId = AllocateFinger();
                Input::InjectTouch(g.fingerId, TouchPhase::Began, Point(e.x0, e.y0));
            } else {
                Input::InjectMousePosition(Point(e.x0, e.y0));
                Input::InjectMouseButton(e.button, true);
            }
            _gestures.push_back(g);
            break;
        }
        case Kind::Click:
            Input::InjectMousePosition(Point(e.x0, e.y0));
            Input::InjectMouseButton(e.button, true);
            // Released by the next Step, so the button is seen held for a frame; a key press
            // queues its release the same way.
            _nextFrameMouseUps.push_back(e.button);
            break;
        case Kind::MouseDown:
            Input::InjectMousePosition(Point(e.x0, e.y0));
            Input::InjectMouseButton(e.button, true);
            break;
        case Kind::MouseUp:
            Input::InjectMousePosition(Point(e.x0, e.y0));
            Input::InjectMouseButton(e.button, false);
            break;
        case Kind::MouseMove:
            Input::InjectMousePosition(Point(e.x0, e.y0));
            break;
        case Kind::Scroll:
            Input::InjectScroll(Vec2(0.f, e.scroll));
            break;
        case Kind::Key:
            if (e.keyAction == KeyAction::Up) {
                Input::InjectKey(e.key, false);
            } else {
                Input::InjectKey(e.key, true);
                if (e.keyAction == KeyAction::Press) _nextFrameKeyUps.emplace_back(e.key, false);
            }
            break;
        case Kind::Stick:
            Input::InjectLeftStick(Vec2(e.x0.value, e.y0.value));
            break;
        case Kind::Quit:
            Input::RequestQuit();
            break;
    }
}

// One frame of a running touch or mouse gesture, from the frame after it began.
void InputScript::Advance(Gesture& g) {
    const Event& e = _events[g.eventIndex];
    // Raised before use, so the first call, one frame after Fire, sees 1.
    ++g.framesRun;
    const bool mouse = e.kind == Kind::MouseDrag;
    auto move = [&](Vec2 p) {
        if (mouse)
            Input::InjectMousePosition(p);
        else
            Input::InjectTouch(g.fingerId, TouchPhase::Moved, p);
    };
    auto lift = [&](Vec2 p) {
        if (mouse) {
            // The position goes first so that the release happens at the gesture's own point.
            Input::InjectMousePosition(p);
            Input::InjectMouseButton(e.button, false);
        } else {
            Input::InjectTouch(g.fingerId, TouchPhase::Ended, p);
        }
        g.done = true;
    };
    if (e.kind == Kind::Tap) {
        lift(Point(e.x0, e.y0));
        return;
    }
    const float elapsed =
        e.duration.frames ? static_cast<float>(g.framesRun) : static_cast<float>(_time - g.startTime);
    const bool over = elapsed >= e.duration.value;
    if (e.kind == Kind::Hold) {
        // With a duration of 0 this lifts on the first call, like a tap.
        if (over) lift(Point(e.x0, e.y0));
        return;
    }
    const Vec2 from = Point(e.x0, e.y0), to = Point(e.x1, e.y1);
    // The end point is reached on one frame and the finger lifts on the next, as a real drag would.
    if (g.arrived) {
        lift(to);
        return;
    }
    // A zero duration would divide by zero, so it jumps straight to the end. A drag from x 100 to
    // 900 over 4f gives 300, 500, 700 and 900, then lifts on the fifth frame.
    const float t = e.duration.value > 0.f ? std::min(1.f, elapsed / e.duration.value) : 1.f;
    move(from + (to - from) * t);
    g.arrived = over;
}

void InputScript::Step(float frameDelta) {
    // The first call ignores its delta, which keeps frame 0 at time 0.
    if (_started) {
        _time += frameDelta;
        ++_frame;
    }
    _started = true;
    _fingersGathered = false;
    // Releases go out before new events fire: a key pressed on frame 10 and again on frame 11 goes
    // up and then down. In the other order the old release would end the new press.
    for (auto [key, down] : _nextFrameKeyUps) Input::InjectKey(key, down);
    _nextFrameKeyUps.clear();
    for (int b : _nextFrameMouseUps) Input::InjectMouseButton(b, false);
    _nextFrameMouseUps.clear();
    // Runs before the events fire, so a new gesture is first advanced on the next frame. Otherwise
    // a tap would begin and end in one.
    for (Gesture& g : _gestures)
        if (!g.done) Advance(g);
    std::erase_if(_gestures, [](const Gesture& g) { return g.done; });
    for (std::size_t i = 0; i < _events.size(); ++i) {
        // The scan cannot stop at the first event not yet due, because time events sort behind all
        // frame events: "time 1" may be due while "frame 400" ahead of it is not.
        if (_fired[i]) continue;
        const Event& e = _events[i];
        // The small tolerance lets a sum of deltas that ends a rounding error short of T count as
        // reached.
        const bool due = e.atFrame ? e.frame <= _frame : e.time <= _time + 1e-9;
        if (!due) continue;
        // An event stays due on every later frame, so this flag is what limits it to one firing.
        _fired[i] = true;
        Fire(e);
    }
}

bool InputScript::Finished() const {
    // Queued releases count as unfinished, so a key press on frame 100 as the last event gives
    // true only after frame 101. A script without events is finished from the start.
    return _gestures.empty() && _nextFrameKeyUps.empty() && _nextFrameMouseUps.empty() &&
           std::all_of(_fired.begin(), _fired.end(), [](bool f) { return f; });
}

}  // namespace engine
