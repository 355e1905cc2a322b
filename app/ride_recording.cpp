/*
 * Turns a run into JSON from which it can be played back, and stored progress into JSON and back.
 * The constructor fixes how the run began, frame_played then adds each frame's events and length
 * in play order, and to_json joins the two. Joining changes nothing in the recorder, so a
 * recording can be written out in the middle of a run and then go on. restore_progress undoes
 * progress_snapshot when a playback is set up.
 */
#include "app/ride_recording.h"

#include <variant>

#include "app/json_output.h"
#include "platform/store.h"

namespace pf {

namespace {

using nlohmann::json;

const char* phase_name(input::TouchPhase p) {
    switch (p) {
        case input::TouchPhase::Began:
            return "began";
        case input::TouchPhase::Moved:
            return "moved";
        case input::TouchPhase::Stationary:
            return "stationary";
        case input::TouchPhase::Ended:
            return "ended";
        case input::TouchPhase::Canceled:
            return "canceled";
    }
    return "canceled";
}

json list(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// The event as an input-script event, with its place and time.
json script_event(const InputState::Event& event, long frame, double now) {
    json e = {{"at", now}, {"frame", frame}};
    // Called only for button, move and touch events; key, sensor and scroll events carry no x and
    // y.
    auto at = [&](Vec2 p) {
        e["x"] = p.x;
        e["y"] = p.y;
    };
    if (auto* b = std::get_if<InputState::MouseButton>(&event)) {
        e["type"] = b->pressed ? "press" : "release";
        // A press or release without "button" therefore means button 0.
        if (b->button != 0) e["button"] = b->button;
        at(b->position);
    } else if (auto* m = std::get_if<InputState::MouseMove>(&event)) {
        e["type"] = "move";
        at(m->position);
    } else if (auto* t = std::get_if<InputState::TouchEvent>(&event)) {
        e["type"] = "touch";
        e["finger"] = t->finger_id;
        e["phase"] = phase_name(t->phase);
        at(t->position);
    } else if (auto* k = std::get_if<InputState::KeyEvent>(&event)) {
        e["type"] = k->pressed ? "key_down" : "key_up";
        e["key"] = k->name;
    } else if (auto* s = std::get_if<InputState::Sensors>(&event)) {
        e["type"] = "sensors";
        e["acceleration"] = list(s->acceleration);
        e["rotation_rate"] = list(s->rotation_rate);
    } else if (auto* w = std::get_if<InputState::MouseScroll>(&event)) {
        e["type"] = "scroll";
        e["notches"] = w->notches.y;
    }
    return e;
}

}  // namespace

json progress_snapshot(const Store& progress) {
    // Starting from an object makes an empty store give {} and not null, which restore_progress
    // would refuse.
    json snapshot = json::object();
    for (const std::string& key : progress.keys())
        snapshot[key] =
            progress.is_string(key) ? json(progress.get_string(key)) : json(progress.get_int(key));
    return snapshot;
}

// Keys are set as they are read, so a failure leaves the earlier ones in `progress`, and keys the
// snapshot lacks keep their values. Pass an empty store, and drop it on false.
bool restore_progress(const json& snapshot, Store& progress, std::string& error) {
    if (!snapshot.is_object()) return error = "the saved progress must be an object of keys", false;
    for (const auto& [key, value] : snapshot.items()) {
        if (value.is_string()) {
            // The range is checked before the cast narrows the value: 2147483648 is refused, and
            // so is 2.0, which JSON holds as a float.
            progress.set_string(key, value.get<std::string>());
        } else if (value.is_number_integer() && value.get<long long>() >= INT32_MIN &&
                   value.get<long long>() <= INT32_MAX) {
            progress.set_int(key, static_cast<std::int32_t>(value.get<long long>()));
        } else {
            return error = "the saved key '" + key + "' holds neither text nor a 32-bit whole number", false;
        }
    }
    return true;
}

RideRecorder::RideRecorder(RecordingStart start, const Store& progress, Vec2 screen) : screen_(screen) {
    start_ = {
        {"scene", start.scene}, {"settings", start.settings}, {"progress", progress_snapshot(progress)}};
    if (start.seed) start_["seed"] = *start.seed;
}

void RideRecorder::frame_played(long frame, double now, float seconds,
                                const std::vector<InputState::Event>& applied) {
    for (const InputState::Event& e : applied) events_.push_back(script_event(e, frame, now));
    // Equal neighbouring lengths share one run, which starts at 0 and is counted up below: 0.02,
    // 0.02, 0.03 become [2, 0.02], [1, 0.03]. The comparison is exact, so no frame's length is
    // altered by the grouping.
    if (frames_.empty() || frames_.back().seconds != seconds) frames_.push_back({0, seconds});
    ++frames_.back().count;
}

json RideRecorder::to_json() const {
    json runs = json::array();
    for (const FrameRun& r : frames_) runs.push_back(json::array({r.count, r.seconds}));
    return {{"screen", json::array({screen_.x, screen_.y})},
            {"recorded", start_},
            {"frame_times", runs},
            {"events", events_}};
}

bool RideRecorder::write(const std::string& path, std::string& error) const {
    return write_json_file(path, to_json(), "recording", error);
}

}  // namespace pf
