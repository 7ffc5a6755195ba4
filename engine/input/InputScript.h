#pragma once
// Scripted input for end-to-end runs (korvanth --input-script FILE). A plain text file, one event a line:
//
//     # a comment; blank lines are ignored
//     frame 30  tap 640 360                  # touch down at frame 30, up at frame 31
//     time 1.5  drag 100 300 900 300 0.5     # touch from (100,300) to (900,300) over 0.5 s, then lift
//     frame 90  click 50% 50%                # left mouse button down and up at the screen's centre
//     frame 100 key press Escape             # down this frame, up the next
//     time 3    key down W                   # held until a later "key up W"
//     frame 200 stick 0 1                    # gamepad left stick until changed ("stick 0 0" lets go)
//     frame 400 quit
//
// WHEN is "frame N" (N counted from 0, the first frame the script runs) or "time T" (seconds of unscaled
// time since that frame; the event fires on the first frame at or after T). Lines may come in any order;
// events of one frame apply in file order.
// Positions are drawable pixels with the origin at the bottom left, y up, or a percentage of the screen's
// width / height ("25%"), read when the event fires. Durations are seconds ("0.5" or "0.5s") or frames
// ("12f"). Commands:
//     tap X Y                          touch down, up on the next frame
//     hold X Y DURATION                touch down, held still, up after DURATION
//     drag X0 Y0 X1 Y1 DURATION        touch down at the start, moved each frame, up at the end
//     click X Y [BUTTON]               mouse button (0 left, 1 right, 2 middle) down, up on the next frame
//     mousedown X Y [BUTTON] / mouseup X Y [BUTTON] / mousemove X Y
//     mousedrag X0 Y0 X1 Y1 DURATION [BUTTON]
//     scroll DY
//     key down|up|press NAME           NAME: W A S D Q E R P Up Down Left Right Escape Space Return Tab
//                                      Backspace Backquote F1 F2 F3 F4
//     stick X Y
//     quit                             asks the app to stop, as closing the window would
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/input/Input.h"

namespace engine {

class InputScript {
public:
    enum class Kind {
        Tap,
        Hold,
        Drag,
        Click,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseDrag,
        Scroll,
        Key,
        Stick,
        Quit
    };
    enum class KeyAction { Down, Up, Press };

    // A coordinate: pixels, or a fraction of the screen's extent along its axis.
    struct Coord {
        float value = 0.f;
        bool percent = false;
    };
    struct Duration {
        float value = 0.f;
        bool frames = false;
    };
    struct Event {
        int line = 0;
        bool atFrame = true;
        int frame = 0;
        double time = 0.0;
        Kind kind = Kind::Tap;
        Coord x0, y0, x1, y1;
        Duration duration;
        int button = 0;
        KeyCode key = KeyCode::W;
        KeyAction keyAction = KeyAction::Press;
        float scroll = 0.f;
    };

    // A script file past either bound is refused unread (a hand-written script is a few hundred lines).
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    static constexpr std::size_t kMaxLines = 100000;

    [[nodiscard]] static Result<InputScript> Parse(std::string_view text);
    // Reads only a regular file, within the bounds above.
    [[nodiscard]] static Result<InputScript> LoadFile(const std::filesystem::path& path);
    static std::optional<KeyCode> KeyFromName(std::string_view name);

    const std::vector<Event>& events() const { return _events; }

    // Feeds this frame's input through Input's Inject functions. `frameDelta` is the frame's unscaled delta;
    // the first call is frame 0 at time 0.
    void Step(float frameDelta);
    // All events fired and every gesture ended.
    bool Finished() const;
    int framesRun() const { return _frame; }

private:
    struct Gesture {
        std::size_t eventIndex = 0;
        int fingerId = -1;
        int framesRun = 0;
        double startTime = 0.0;
        bool arrived = false;
        bool done = false;
    };
    void Fire(const Event& e);
    void Advance(Gesture& g);
    int AllocateFinger();

    std::vector<Event> _events;
    std::vector<bool> _fired;
    std::vector<Gesture> _gestures;
    std::vector<std::pair<KeyCode, bool>> _nextFrameKeyUps;
    std::vector<int> _nextFrameMouseUps;
    std::vector<bool> _fingerUsed;  // this frame's finger ids, gathered on the first touch it begins
    std::size_t _lowestFreeFinger = 0;
    bool _fingersGathered = false;
    int _frame = 0;
    double _time = 0.0;
    bool _started = false;
};

}  // namespace engine
