#include "app/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/screen_projection.h"
#include "platform/world.h"

namespace pf {

namespace {

using nlohmann::json;

std::optional<ScriptEvent::Type> type_named(const std::string& s) {
    using T = ScriptEvent::Type;
    if (s == "press") return T::Press;
    if (s == "move") return T::Move;
    if (s == "release") return T::Release;
    if (s == "touch") return T::Touch;
    if (s == "key_down") return T::KeyDown;
    if (s == "key_up") return T::KeyUp;
    return std::nullopt;
}

std::optional<input::TouchPhase> phase_named(const std::string& s) {
    using P = input::TouchPhase;
    if (s == "began") return P::Began;
    if (s == "moved") return P::Moved;
    if (s == "stationary") return P::Stationary;
    if (s == "ended") return P::Ended;
    if (s == "canceled") return P::Canceled;
    return std::nullopt;
}

bool number_list(const json& j, size_t n) {
    return j.is_array() && j.size() == n &&
           std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); });
}

// Reads one event; returns what is wrong, or an empty string.
std::string read_event(const json& j, ScriptEvent& e) {
    if (!j.is_object()) return "expected an object";
    if (!j.contains("at") || !j["at"].is_number() || j["at"].get<double>() < 0)
        return "\"at\" must be seconds >= 0";
    e.at = j["at"].get<double>();
    auto type =
        j.contains("type") && j["type"].is_string() ? type_named(j["type"].get<std::string>()) : std::nullopt;
    if (!type) return "\"type\" must be press, move, release, touch, key_down or key_up";
    e.type = *type;
    using T = ScriptEvent::Type;
    if (e.type == T::KeyDown || e.type == T::KeyUp) {
        if (!j.contains("key") || !j["key"].is_string()) return "a key event needs \"key\"";
        e.key = j["key"].get<std::string>();
        return {};
    }
    if (j.contains("button")) {
        if (!j["button"].is_number_integer() || j["button"].get<int>() < 0 || j["button"].get<int>() > 2)
            return "\"button\" must be 0, 1 or 2";
        e.button = j["button"].get<int>();
    }
    if (e.type == T::Touch) {
        auto phase = j.contains("phase") && j["phase"].is_string()
                         ? phase_named(j["phase"].get<std::string>())
                         : std::nullopt;
        if (!phase) return "a touch needs \"phase\": began, moved, stationary, ended or canceled";
        e.phase = *phase;
        if (j.contains("finger") && !j["finger"].is_number_integer())
            return "\"finger\" must be a whole number";
        e.finger = j.value("finger", 0);
    }
    bool has_xy = j.contains("x") || j.contains("y");
    bool has_object = j.contains("object") || j.contains("camera");
    if (has_xy && has_object) return "give either \"x\" and \"y\" or \"object\" and \"camera\"";
    if (has_xy) {
        if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
            return "\"x\" and \"y\" must both be numbers";
        e.point = Vec2{j["x"].get<float>(), j["y"].get<float>()};
    } else if (has_object) {
        if (!j.contains("object") || !j["object"].is_string() || !j.contains("camera") ||
            !j["camera"].is_string())
            return "\"object\" and \"camera\" must both name objects";
        e.object = j["object"].get<std::string>();
        e.camera = j["camera"].get<std::string>();
        if (j.contains("offset")) {
            if (!number_list(j["offset"], 3)) return "\"offset\" must be a list of 3 numbers";
            e.offset = {j["offset"][0].get<float>(), j["offset"][1].get<float>(),
                        j["offset"][2].get<float>()};
        }
    } else if (e.type != T::Release) {
        return "a position is needed: \"x\" and \"y\", or \"object\" and \"camera\"";
    }
    if (j.contains("offset") && e.object.empty()) return "\"offset\" goes with \"object\"";
    return {};
}

}  // namespace

std::optional<InputScript> parse_input_script(const std::string& text, std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error = std::string("unreadable JSON: ") + e.what();
        return std::nullopt;
    }
    InputScript script;
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = "expected {\"screen\": [w, h], \"events\": [...]}";
        return std::nullopt;
    }
    if (doc.contains("screen")) {
        if (!number_list(doc["screen"], 2) || doc["screen"][0].get<float>() <= 0 ||
            doc["screen"][1].get<float>() <= 0) {
            error = "\"screen\" must be [width, height] in pixels";
            return std::nullopt;
        }
        script.screen = {doc["screen"][0].get<float>(), doc["screen"][1].get<float>()};
    }
    for (size_t i = 0; i < doc["events"].size(); ++i) {
        ScriptEvent e;
        std::string why = read_event(doc["events"][i], e);
        if (!why.empty()) {
            error = "event " + std::to_string(i + 1) + ": " + why;
            return std::nullopt;
        }
        script.events.push_back(std::move(e));
    }
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return script;
}

std::optional<InputScript> load_input_script(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    auto script = parse_input_script(s.str(), error);
    if (!script) error = path + ": " + error;
    return script;
}

bool ScriptPlayer::queue_due(double now, std::string& error) {
    while (next_ < script_.events.size() && script_.events[next_].at <= now + 1e-9) {
        const ScriptEvent& e = script_.events[next_++];
        std::optional<Vec2> at = position_of(e, error);
        if (!at) return false;
        if (auto event = to_input(e, *at)) input_state().queue(std::move(*event));
    }
    return true;
}

std::optional<Vec2> ScriptPlayer::position_of(const ScriptEvent& e, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<Vec2> {
        error = "input script: event at " + std::to_string(e.at) + " s: " + why;
        return std::nullopt;
    };
    if (e.point) {
        Vec2 real = input_state().screen_size_;
        return Vec2{e.point->x * real.x / script_.screen.x, e.point->y * real.y / script_.screen.y};
    }
    if (e.object.empty()) return last_pointer_;  // a release where the pointer is
    World& world = World::current();
    Object* target = world.find(e.object);
    Object* camera = world.find(e.camera);
    if (!target) return fail("no active object '" + e.object + "'");
    if (!camera) return fail("no active camera object '" + e.camera + "'");
    bool starts = e.type == ScriptEvent::Type::Press ||
                  (e.type == ScriptEvent::Type::Touch && e.phase == input::TouchPhase::Began);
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
    if (e.type != T::Touch && e.type != T::KeyDown && e.type != T::KeyUp) last_pointer_ = at;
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
    }
    return std::nullopt;
}

}  // namespace pf
