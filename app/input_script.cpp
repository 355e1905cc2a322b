/*
 * Turns JSON text into an InputScript sorted by time, then feeds its events to the running game
 * frame by frame. While parsing, the readers hand back an empty string for success or the reason
 * for failure, and their callers add where it happened. While playing, queue_due moves one cursor
 * through the list: messages are called on their receiver directly, the rest become input state
 * entries. Pointer events pass through position_of and then to_input, in that order, because the
 * first may read the last pointer place that the second updates.
 */
#include "app/input_script.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "menus/exit_popup.h"
#include "platform/describe.h"
#include "platform/screen_projection.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "runtime/scene/json_file.h"

namespace pf {

namespace {

using nlohmann::json;

// Names match whole and with exact case, so "Press" finds nothing. A new type needs its name here
// and in read_event's error text, and a branch in queue_due or to_input.
std::optional<ScriptEvent::Type> type_named(const std::string& s) {
    using T = ScriptEvent::Type;
    if (s == "press") return T::Press;
    if (s == "move") return T::Move;
    if (s == "release") return T::Release;
    if (s == "touch") return T::Touch;
    if (s == "key_down") return T::KeyDown;
    if (s == "key_up") return T::KeyUp;
    if (s == "message") return T::Message;
    if (s == "sensors") return T::Sensors;
    if (s == "scroll") return T::Scroll;
    return std::nullopt;
}

// An unknown name gives no phase, and read_event then refuses the touch, so a misspelt phase is
// not played as the default Began.
std::optional<input::TouchPhase> phase_named(const std::string& s) {
    using P = input::TouchPhase;
    if (s == "began") return P::Began;
    if (s == "moved") return P::Moved;
    if (s == "stationary") return P::Stationary;
    if (s == "ended") return P::Ended;
    if (s == "canceled") return P::Canceled;
    return std::nullopt;
}

// `n` numbers that each fit a float, into `out`.
bool number_list(const json& j, size_t n, float* out) {
    // A list that is too long is refused like one that is too short. If a later element fails,
    // `out` keeps the ones already written, so use it only after true.
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!json_to_float(j[i], out[i])) return false;
    return true;
}

// The presence test has to come first: operator[] on a const json object must not be given an
// absent key.
bool float_key(const json& j, const char* key, float& out) {
    return j.contains(key) && json_to_float(j[key], out);
}

// The methods the host may call on the game by name.
const pf::TypeInfo& host_messages() { return pf::type_info_of<WebViewHandler>(); }

std::string host_message_names() {
    std::string names;
    for (const pf::MethodDesc& m : host_messages().methods) names += (names.empty() ? "" : ", ") + m.name;
    return names;
}

std::string read_message(const json& j, ScriptEvent& e) {
    if (!j.contains("method") || !j["method"].is_string()) return "a message needs \"method\"";
    e.method = j["method"].get<std::string>();
    // Checked against the handler's method table while parsing, so a misspelt method stops the
    // script from loading instead of failing in the middle of a run.
    if (!host_messages().method(e.method))
        return "\"method\" must be a host message (" + host_message_names() + "), not '" + e.method + "'";
    if (j.contains("argument")) {
        if (!j["argument"].is_string()) return "\"argument\" must be a string";
        e.argument = j["argument"].get<std::string>();
    }
    return {};
}

// Reads one event; returns what is wrong, or an empty string.
std::string read_event(const json& j, ScriptEvent& e) {
    if (!j.is_object()) return "expected an object";
    // The time is required even when a "frame" decides when the event plays, because
    // parse_input_script sorts by it.
    if (!j.contains("at") || !json_to_double(j["at"], e.at) || e.at < 0) return "\"at\" must be seconds >= 0";
    auto type =
        j.contains("type") && j["type"].is_string() ? type_named(j["type"].get<std::string>()) : std::nullopt;
    if (!type)
        return "\"type\" must be press, move, release, touch, key_down, key_up, message, sensors or scroll";
    e.type = *type;
    // Read ahead of the branches by type, so every kind of event may carry a frame. Left unset
    // when missing, which makes queue_due go by time.
    if (j.contains("frame")) {
        int frame = 0;
        if (!json_to_int(j["frame"], frame) || frame < 0 || frame > k_max_frames)
            return "\"frame\" must be a frame number from 0 to " + std::to_string(k_max_frames);
        e.frame = frame;
    }
    using T = ScriptEvent::Type;
    // Messages, sensor readings, scrolls and keys return from their own branches; only press,
    // move, release and touch reach the button and position checks.
    if (e.type == T::Message) return read_message(j, e);
    if (e.type == T::Sensors) {
        float a[3], r[3];
        if (!j.contains("acceleration") || !number_list(j["acceleration"], 3, a) ||
            !j.contains("rotation_rate") || !number_list(j["rotation_rate"], 3, r))
            return "a sensors event needs \"acceleration\" and \"rotation_rate\", lists of 3 numbers";
        e.acceleration = {a[0], a[1], a[2]};
        e.rotation_rate = {r[0], r[1], r[2]};
        return {};
    }
    if (e.type == T::Scroll) {
        if (!float_key(j, "notches", e.notches)) return "a scroll needs \"notches\", a number";
        return {};
    }
    if (e.type == T::KeyDown || e.type == T::KeyUp) {
        if (!j.contains("key") || !j["key"].is_string()) return "a key event needs \"key\"";
        e.key = j["key"].get<std::string>();
        return {};
    }
    if (j.contains("button") && (!json_to_int(j["button"], e.button) || e.button < 0 || e.button > 2))
        return "\"button\" must be 0, 1 or 2";
    if (e.type == T::Touch) {
        auto phase = j.contains("phase") && j["phase"].is_string()
                         ? phase_named(j["phase"].get<std::string>())
                         : std::nullopt;
        if (!phase) return "a touch needs \"phase\": began, moved, stationary, ended or canceled";
        e.phase = *phase;
        if (j.contains("finger") && (!json_to_int(j["finger"], e.finger) || e.finger < 0))
            return "\"finger\" must be a whole number from 0 to 2147483647";
    }
    // One key of a pair is enough to choose the form, so a lone "x" is reported as an incomplete
    // point, not as a missing position.
    bool has_xy = j.contains("x") || j.contains("y");
    bool has_object = j.contains("object") || j.contains("camera");
    if (has_xy && has_object) return "give either \"x\" and \"y\" or \"object\"";
    if (has_xy) {
        Vec2 p;
        if (!float_key(j, "x", p.x) || !float_key(j, "y", p.y))
            return "\"x\" and \"y\" must both be numbers (within a float's range)";
        e.point = p;
    } else if (has_object) {
        if (!j.contains("object") || !j["object"].is_string() ||
            (j.contains("camera") && !j["camera"].is_string()))
            return "\"object\" (and \"camera\", when given) must name objects";
        e.object = j["object"].get<std::string>();
        if (j.contains("camera")) e.camera = j["camera"].get<std::string>();
        float offset[3];
        if (j.contains("offset")) {
            // A widget is aimed at by the centre of its screen rectangle, so an offset in world
            // units has nothing to act on without a camera.
            if (e.camera.empty()) return "\"offset\" goes with \"camera\"";
            if (!number_list(j["offset"], 3, offset))
                return "\"offset\" must be a list of 3 numbers (within a float's range)";
            e.offset = {offset[0], offset[1], offset[2]};
        }
    } else if (e.type != T::Release) {
        return "a position is needed: \"x\" and \"y\", or \"object\"";
    }
    // Catches an offset beside a plain point or a bare release, which the object branch does not
    // see.
    if (j.contains("offset") && e.object.empty()) return "\"offset\" goes with \"object\"";
    return {};
}

// Runs of [count, seconds]. A window's first frame may last no time at all.
std::string read_frame_times(const json& j, std::vector<FrameRun>& out) {
    if (!j.is_array()) return "expected a list of [count, seconds]";
    long total = 0;
    for (const json& run : j) {
        FrameRun r;
        int count = 0;
        double seconds = 0;
        // Written as !(seconds >= 0) so that NaN, for which every such comparison is false, would
        // be refused too.
        if (!run.is_array() || run.size() != 2 || !json_to_int(run[0], count) || count < 1 ||
            !json_to_double(run[1], seconds) || !(seconds >= 0) || !(seconds <= k_max_frame_time))
            return "each entry must be [count >= 1, seconds from 0 to " + std::to_string(k_max_frame_time) +
                   "]";
        // The limit applies to the sum, so two runs that are each within it can still be refused
        // together.
        total += count;
        if (total > k_max_frames) return "more than " + std::to_string(k_max_frames) + " frames";
        r.count = count;
        r.seconds = static_cast<float>(seconds);
        out.push_back(r);
    }
    return {};
}

}  // namespace

long InputScript::recorded_frames() const {
    long total = 0;
    for (const FrameRun& r : frame_times) total += r.count;
    return total;
}

// Walks the runs, taking each one's count off `frame` until it falls inside one. With runs of 3
// frames at 0.02 and 2 at 0.01, frame 4 becomes 1 in the second run and gives 0.01; frame 5 runs
// past both and gives `otherwise`.
float InputScript::frame_seconds(long frame, float otherwise) const {
    for (const FrameRun& r : frame_times) {
        if (frame < r.count) return r.seconds;
        frame -= r.count;
    }
    return otherwise;
}

std::optional<InputScript> parse_input_script(const std::string& text, std::string& error) {
    auto parsed = parse_json(text, error);
    if (!parsed) return std::nullopt;
    const json& doc = *parsed;
    InputScript script;
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = "expected {\"screen\": [w, h], \"events\": [...]}";
        return std::nullopt;
    }
    if (doc.contains("screen")) {
        float screen[2];
        // The lower bound of 1 also protects position_of, which divides by these two sides.
        if (!number_list(doc["screen"], 2, screen) || !(screen[0] >= 1) || !(screen[1] >= 1) ||
            screen[0] > k_max_script_screen || screen[1] > k_max_script_screen) {
            error = "\"screen\" must be [width, height] in pixels, each from 1 to " +
                    std::to_string(static_cast<int>(k_max_script_screen));
            return std::nullopt;
        }
        script.screen = {screen[0], screen[1]};
    }
    if (doc.contains("frame_times")) {
        std::string why = read_frame_times(doc["frame_times"], script.frame_times);
        if (!why.empty()) {
            error = "\"frame_times\": " + why;
            return std::nullopt;
        }
    }
    if (doc.contains("recorded")) {
        if (!doc["recorded"].is_object()) {
            error = "\"recorded\" must be an object";
            return std::nullopt;
        }
        script.recorded = doc["recorded"];
    }
    for (size_t i = 0; i < doc["events"].size(); ++i) {
        ScriptEvent e;
        std::string why = read_event(doc["events"][i], e);
        if (!why.empty()) {
            // Numbered from 1 in the order of the file, since sorting comes later: a mistake in
            // the second entry reads "event 2: ...".
            error = "event " + std::to_string(i + 1) + ": " + why;
            return std::nullopt;
        }
        script.events.push_back(std::move(e));
    }
    // The sort must be stable: a press and a release with the same "at" have to keep the order
    // they were written in.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return script;
}

std::optional<InputScript> load_input_script(const std::string& path, std::string& error) {
    auto text = read_regular_file(path, k_max_data_file_bytes, error);
    auto script = text ? parse_input_script(*text, error) : std::nullopt;
    // Reached both when the file cannot be read and when its text does not parse, so either error
    // names the path.
    if (!script) error = path + ": " + error;
    return script;
}

bool ScriptPlayer::queue_due(double now, std::string& error) {
    // Counts calls, including those with nothing due, so a second call in one frame would shift
    // every later "frame" number.
    const long frame = frame_++;
    // The small allowance covers rounding: 0.1 added eight times gives 0.7999999999999999, and an
    // event at 0.8 is still due then.
    auto due = [&](const ScriptEvent& e) { return e.frame ? *e.frame <= frame : e.at <= now + 1e-9; };
    // Stops at the first event that is not due, so one with a frame number still waits for those
    // ahead of it in time order.
    while (next_ < script_.events.size() && due(script_.events[next_])) {
        // The cursor moves on before the event is handled, so an event that fails is not tried
        // again; those queued before it stay queued.
        const ScriptEvent& e = script_.events[next_++];
        if (e.type == ScriptEvent::Type::Sensors) {
            input_state().queue(InputState::Sensors{e.acceleration, e.rotation_rate});
            continue;
        }
        if (e.type == ScriptEvent::Type::Message) {
            if (!deliver(e, error)) return false;
            continue;
        }
        if (e.type == ScriptEvent::Type::Scroll) {
            input_state().queue(InputState::MouseScroll{{0, e.notches}});
            continue;
        }
        // Key events come this way too. They have neither point nor object, so they get the last
        // pointer place, which to_input leaves out.
        std::optional<Vec2> at = position_of(e, error);
        if (!at) return false;
        if (auto event = to_input(e, *at)) input_state().queue(std::move(*event));
    }
    return true;
}

bool ScriptPlayer::deliver(const ScriptEvent& e, std::string& error) {
    if (!WebViewHandler::instance) {
        error = "input script: event at " + std::to_string(e.at) + " s: the message " + e.method +
                " has no receiver: no WebViewHandler is running (the start-up scene makes one)";
        return false;
    }
    WebViewHandler::instance->object().send_message(e.method, Value(e.argument));
    return true;
}

// Gives a place on the real screen. Objects are looked up when the event plays, not when the
// script loads, so they have to be there at that moment.
std::optional<Vec2> ScriptPlayer::position_of(const ScriptEvent& e, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<Vec2> {
        error = "input script: event at " + std::to_string(e.at) + " s: " + why;
        return std::nullopt;
    };
    if (e.point) {
        Vec2 real = input_state().screen_size_;
        if (real == script_.screen) return e.point;  // exactly where it was recorded
        // Each axis scales by itself: with a 1280x720 script on a 1920x1080 screen, (640, 100)
        // becomes (960, 150).
        return Vec2{e.point->x * real.x / script_.screen.x, e.point->y * real.y / script_.screen.y};
    }
    if (e.object.empty()) return last_pointer_;  // a release where the pointer is
    World& world = World::current();
    Object* target = world.find(e.object);
    if (!target) return fail("no active object '" + e.object + "'");
    if (e.camera.empty()) {
        const UiRect* widget = target->get_component<UiRect>();
        if (!widget)
            return fail("'" + e.object +
                        "' is no interface widget; name a \"camera\" to aim at a scene object");
        return widget->screen_rect().center();
    }
    Object* camera = world.find(e.camera);
    if (!camera) return fail("no active camera object '" + e.camera + "'");
    bool starts = e.type == ScriptEvent::Type::Press ||
                  (e.type == ScriptEvent::Type::Touch && e.phase == input::TouchPhase::Began);
    // Later moves keep the place noted at the start. If a handle pressed at height 1 has followed
    // the pointer to 2, an offset of 2 still aims at 3; using its present place would aim at 4 and
    // run ahead of the drag.
    if (starts || anchor_object_ != e.object) {
        anchor_object_ = e.object;
        anchor_position_ = target->position();
    }
    auto seen = world_to_screen(*camera, anchor_position_ + e.offset);
    if (!seen) return fail("'" + e.object + "' cannot be seen through '" + e.camera + "'");
    return seen;
}

std::optional<InputState::Event> ScriptPlayer::to_input(const ScriptEvent& e, Vec2 at) {
    using T = ScriptEvent::Type;
    // Remembered for a later release that names no position. Touches and keys leave it alone, so a
    // finger does not move where the mouse lets go.
    if (e.type == T::Press || e.type == T::Move || e.type == T::Release) last_pointer_ = at;
    switch (e.type) {
        case T::Press:
            return InputState::MouseButton{e.button, true, at};
        case T::Release:
            return InputState::MouseButton{e.button, false, at};
        case T::Move:
            return InputState::MouseMove{at};
        case T::Touch:
            return InputState::TouchEvent{e.finger, e.phase, at};
        case T::KeyDown:
            return InputState::KeyEvent{e.key, true};
        case T::KeyUp:
            return InputState::KeyEvent{e.key, false};
        case T::Message:
        case T::Sensors:
        case T::Scroll:
            break;
    }
    return std::nullopt;
}

}  // namespace pf
