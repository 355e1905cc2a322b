#pragma once
// A timed script of input events for headless runs, in JSON:
//
//   {"screen": [1280, 720],
//    "events": [
//      {"at": 0.5, "type": "press", "x": 640, "y": 100},
//      {"at": 0.6, "type": "move", "object": "Controls/Handle", "camera": "Camera", "offset": [0, 2, 0]},
//      {"at": 0.7, "type": "release"},
//      {"at": 1.0, "type": "touch", "finger": 0, "phase": "began", "x": 10, "y": 10},
//      {"at": 2.0, "type": "key_down", "key": "escape"}, {"at": 2.1, "type": "key_up", "key": "escape"},
//      {"at": 2.5, "type": "scroll", "notches": -3},
//      {"at": 3.0, "type": "message", "method": "OpenLink", "argument": "com.example.app"}]}
//
// "at" is seconds from the start of the run. Positions are pixels of the stated screen, origin bottom
// left, scaled to the real screen; or the point where an object appears through a camera object,
// optionally offset in world units; or, for an interface widget named without a camera, the centre
// of its rectangle on the screen at that moment ({"type": "press", "object": "Menu/Play"}). A move
// or release (or touch) through a camera that names the object of the gesture's press aims from
// where that object was at the press, so "press on the handle, move to the handle 2 units up" drags
// it by 2 units even though the handle follows the pointer.
//
// A message is what the host sends the game: a method of the host-message receiver (`WebViewHandler`)
// called by name with one string argument ("argument", empty when left out), delivered just before
// the frame it is due in. Escape is the back key. A scroll turns the mouse wheel by "notches" (above
// 0 away from the player, scrolling up) where the pointer is.
//
// A recorded ride (--record) is a script too. Its events also name the frame they came in
// ("frame": 0 is the run's first frame), which then decides when they are due instead of "at"; a
// "sensors" event carries the motion sensors' reading ("acceleration", "rotation_rate"); and the
// lengths of the frames played, as runs of equal frames ("frame_times": [[count, seconds], ...]),
// which a headless replay steps in place of --frame-time, on the recorded screen. The run it came
// from is noted under "recorded" (scene, seed, settings, the saved progress it began with); --replay
// starts from that, while --input leaves the start to the command line.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "runtime/input/input_state.h"

namespace pf {

struct ScriptEvent {
    enum class Type { Press, Move, Release, Touch, KeyDown, KeyUp, Message, Sensors, Scroll };
    double at = 0;
    std::optional<long> frame;  // due at the start of this frame of the run, when given
    Type type = Type::Press;
    int button = 0;
    int finger = 0;
    input::TouchPhase phase = input::TouchPhase::Began;
    std::string key;
    std::string method, argument;  // a message
    float notches = 0;             // a scroll
    // A screen point, an object seen through a camera, or a widget (an object and no camera); a
    // release may have none.
    std::optional<Vec2> point;
    std::string object, camera;
    Vec3 offset;
    Vec3 acceleration, rotation_rate;  // a sensors reading
};

// `count` frames of `seconds` each.
struct FrameRun {
    long count = 0;
    float seconds = 0;
};

// The largest screen side a script may state, in pixels.
constexpr float k_max_script_screen = 100000;

struct InputScript {
    Vec2 screen{1280, 720};
    std::vector<ScriptEvent> events;    // in time order
    std::vector<FrameRun> frame_times;  // a recording's frames; empty otherwise
    nlohmann::json recorded;            // a recording's start (see above); null otherwise

    long recorded_frames() const;
    // The length of frame `frame` of a recording, or `otherwise` past its end.
    float frame_seconds(long frame, float otherwise) const;
};

// Parses a script; on failure returns nothing and sets `error` (naming the event).
std::optional<InputScript> parse_input_script(const std::string& text, std::string& error);
std::optional<InputScript> load_input_script(const std::string& path, std::string& error);

// Queues the events that are due by `now` into the input state of the current world.
class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
    // Queues the events due at the start of the next frame, played at `now`; called once a frame,
    // the first call being the run's frame 0. False, with `error` set, when an event names an object
    // or camera that cannot be aimed at, or a message comes while no receiver runs.
    bool queue_due(double now, std::string& error);
    const InputScript& script() const { return script_; }
    bool finished() const { return next_ >= script_.events.size(); }

private:
    std::optional<Vec2> position_of(const ScriptEvent& e, std::string& error);
    std::optional<InputState::Event> to_input(const ScriptEvent& e, Vec2 at);
    bool deliver(const ScriptEvent& e, std::string& error);

    InputScript script_;
    size_t next_ = 0;
    long frame_ = 0;  // the frame the next call queues for
    Vec2 last_pointer_;
    std::string anchor_object_;  // the object the last press or touch began on
    Vec3 anchor_position_;
};

}  // namespace pf
