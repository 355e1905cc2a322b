/*
 * Turns the loosely typed parameters of a tween request into a Tween with typed settings, and
 * compares parameter lists. Request normalizes the names once on construction, so the lookups that
 * follow can use plain string equality with lower-case keys. make_tween() reads the shared
 * settings through it, using defaults for absent ones, and logs unknown parameter, ease and loop
 * names instead of failing.
 */
#include "runtime/tween/args.h"

#include <algorithm>
#include <iterator>
#include <variant>

#include "platform/log.h"

namespace pf::tween {

namespace {

// Entries are compared with normalized names, so a new one must be lower case without '-', '_' or
// spaces, or its parameter would be reported as unknown.
constexpr std::string_view k_known_names[] = {"time",
                                              "delay",
                                              "easetype",
                                              "looptype",
                                              "islocal",
                                              "ignoretimescale",
                                              "space",
                                              "includechildren",
                                              "onstart",
                                              "onstarttarget",
                                              "onstartparams",
                                              "onupdate",
                                              "onupdatetarget",
                                              "onupdateparams",
                                              "oncomplete",
                                              "oncompletetarget",
                                              "oncompleteparams",
                                              "position",
                                              "x",
                                              "y",
                                              "z",
                                              "rotation",
                                              "scale",
                                              "amount",
                                              "a",
                                              "alpha",
                                              "volume",
                                              "from",
                                              "to",
                                              "path",
                                              "orienttopath",
                                              "movetopath"};

void warn_unknown_names(const Request& request) {
    for (const auto& [name, value] : request.args())
        if (std::find(std::begin(k_known_names), std::end(k_known_names), name) == std::end(k_known_names))
            request.warn("unknown parameter '" + name + "' ignored");
}

// The name is normalized first, so "Ping-Pong" selects PingPong. An absent parameter means no
// loop, without a warning.
LoopType read_loop(const Request& request) {
    const Value* v = request.find("looptype");
    if (!v) return LoopType::None;
    const std::string name = normalized_name(v->to_string());
    if (name == "loop") return LoopType::Loop;
    if (name == "pingpong") return LoopType::PingPong;
    if (name != "none") request.warn("unknown looptype '" + v->to_string() + "', no loop");
    return LoopType::None;
}

// An absent ease gives ease_out_expo, but an unrecognised one gives linear and a warning.
EaseFn read_ease(const Request& request) {
    const Value* v = request.find("easetype");
    if (!v) return ease_out_expo;
    if (EaseFn ease = find_ease(v->to_string())) return ease;
    request.warn("unknown easetype '" + v->to_string() + "', linear instead");
    return ease_linear;
}

// Looks up three parameters built from the event name: "onstart" leads to "onstart",
// "onstartparams" and "onstarttarget". Without a target parameter, the target is the request's own
// object.
Callback read_callback(const Request& request, std::string_view event) {
    const std::string key(event);
    Callback c;
    if (const Value* method = request.find(key)) c.method = method->to_string();
    if (const Value* params = request.find(key + "params")) c.arg = *params;
    c.target = request.object();
    if (const Value* target = request.find(key + "target")) {
        // An explicit target replaces the object even when it has the wrong type, so a mistyped
        // target does not fall back to the tweened object.
        c.target = target->to_object();
        if (!target->is<Handle<Object>>()) request.warn(key + "target is not an object; no " + key + " call");
    }
    return c;
}

// Declared ahead because lists compare their elements with same_value(), which in turn visits with
// SameAlternative.
bool same_value(const Value& a, const Value& b);

// Values of different types are unequal without any conversion: the int 1 does not match the float
// 1.0. Lists match when length, order and elements agree.
struct SameAlternative {
    template <class T, class U>
    bool operator()(const T& a, const U& b) const {
        if constexpr (!std::is_same_v<T, U>)
            return false;
        else if constexpr (std::is_same_v<T, Value::List>)
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_value);
        else if constexpr (std::is_same_v<T, std::monostate>)
            return true;
        else
            return a == b;
    }
};

bool same_value(const Value& a, const Value& b) { return std::visit(SameAlternative{}, a.data, b.data); }

}  // namespace

Request::Request(std::string_view name, Object* object, const Args& args)
    : name_(name), object_(object), args_(args) {
    for (auto& arg : args_) arg.first = normalized_name(arg.first);
}

// Returns a pointer into args_, so it must not outlive the Request. If two spellings normalize to
// one name, such as "easeType" and "ease_type", the first in the list wins.
const Value* Request::find(std::string_view key) const {
    for (const auto& [name, value] : args_)
        if (name == key) return &value;
    return nullptr;
}

// Ints are accepted as well as floats; text such as "2" is not parsed.
float Request::number(std::string_view key, float fallback) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if (v->is<float>() || v->is<int>()) return v->to_float();
    warn("'" + std::string(key) + "' is not a number; using " + std::to_string(fallback));
    return fallback;
}

bool Request::flag(std::string_view key, bool fallback) const {
    const Value* v = find(key);
    return v ? v->to_bool(fallback) : fallback;
}

void Request::warn(std::string_view problem) const {
    const std::string on = object_ ? " on '" + object_->name() + "'" : "";
    log_warning("tween " + name_ + on + ": " + std::string(problem));
}

bool Request::fail(std::string_view problem) const {
    warn(problem);
    return false;
}

// The request must have an object, since its name is copied into the tween.
std::unique_ptr<Tween> make_tween(const Request& request, Kind kind) {
    warn_unknown_names(request);
    auto t = std::make_unique<Tween>();
    t->kind = kind;
    t->request = request.name();
    t->args = request.args();
    t->object = request.object();
    t->object_name = request.object()->name();
    // Negative durations are clamped, so a time of -2 becomes 0; an absent time means 1.
    t->timing.time = std::max(0.0f, request.number("time", 1));
    t->timing.delay = std::max(0.0f, request.number("delay", 0));
    t->timing.ease = read_ease(request);
    t->timing.loop = read_loop(request);
    t->timing.ignore_timescale = request.flag("ignoretimescale", false);
    t->on_start = read_callback(request, "onstart");
    t->on_update = read_callback(request, "onupdate");
    t->on_complete = read_callback(request, "oncomplete");
    return t;
}

// Names are compared as they stand, so both lists must come from a Request or be normalized
// beforehand.
bool same_args(const Args& a, const Args& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [name, value] : a) {
        // Captured by name: clang 14 cannot capture structured bindings.
        auto match = [&name = name, &value = value](const auto& other) {
            return other.first == name && same_value(other.second, value);
        };
        if (std::none_of(b.begin(), b.end(), match)) return false;
    }
    return true;
}

}  // namespace pf::tween
