/*
 * Turns animation JSON into clips and controllers and hooks that loading into the resource system
 * under one folder. A request runs from the per-kind loader to the file read, then to the parser
 * and to a reader object that walks the document and collects errors as it goes. The reader
 * carries on past a bad entry, so one pass shows as many mistakes as possible, and at the end a
 * single error is enough to withhold the asset. A controller's transitions are read last, since
 * they look up names among its parameters and states.
 */
#include "runtime/animation/animation_files.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "runtime/scene/json_file.h"
#include "runtime/scene/json_value.h"
#include "runtime/scene/scene_reader.h"

namespace pf {

namespace {

using nlohmann::json;

class AnimationReader {
public:
    AnimationReader(Resources& resources, std::string label)
        : resources_(resources), label_(std::move(label)) {}

    AnimationRead read(const json& doc, const std::string& name);

private:
    // Keeps the list bounded. Once it holds k_max_scene_errors entries, the next error adds the
    // closing note, which takes the size past the limit, so that error and the ones after it are
    // dropped. The note appears once, as the last entry.
    void error(std::string path, std::string field, std::string message) {
        if (errors_.size() == k_max_scene_errors)
            errors_.push_back({label_, "", "", "more errors follow; fix these first"});
        if (errors_.size() > k_max_scene_errors) return;
        errors_.push_back({label_, std::move(path), std::move(field), std::move(message)});
    }
    void allow_keys(const json& j, std::initializer_list<const char*> keys, const std::string& path);
    std::optional<float> number(const json& j, const char* key, const std::string& path, float min);
    std::unique_ptr<AnimationClip> clip(const json& j, const std::string& name);
    std::vector<AnimationKey> keys(const json& j, const char* key, float length, const std::string& path);
    std::unique_ptr<AnimatorController> controller(const json& j, const std::string& name);
    void parameters(const json& j, AnimatorController& c);
    void states(const json& j, AnimatorController& c);
    void transitions(const json& j, AnimatorController& c);
    std::optional<AnimatorCondition> condition(const json& j, const AnimatorController& c,
                                               const std::string& path);

    Resources& resources_;
    std::string label_;
    std::vector<SceneError> errors_;
};

AnimationRead AnimationReader::read(const json& doc, const std::string& name) {
    AnimationRead out;
    bool is_clip = doc.is_object() && doc.contains("clip");
    bool is_controller = doc.is_object() && doc.contains("controller");
    // Exactly one of the two keys must be present: a document with both, with neither, or one that
    // is not an object makes the two flags equal and is refused.
    if (is_clip == is_controller) {
        error("", "", "an animation file holds either \"clip\" or \"controller\"");
    } else {
        allow_keys(doc, {is_clip ? "clip" : "controller"}, "");
        const json& body = doc[is_clip ? "clip" : "controller"];
        if (!body.is_object())
            error("", is_clip ? "clip" : "controller", "expected an object, got " + describe_json(body));
        else if (is_clip)
            out.asset = clip(body, name);
        else
            out.asset = controller(body, name);
    }
    // The methods below hand back whatever they could build even after an error, so this is the
    // place that keeps a half-read asset from getting out.
    if (!errors_.empty()) out.asset.reset();
    out.errors = std::move(errors_);
    return out;
}

// Expects `j` to be an object, because the iterator's key() throws on an array; the callers check
// that first.
void AnimationReader::allow_keys(const json& j, std::initializer_list<const char*> keys,
                                 const std::string& path) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) error(path, it.key(), "unknown key");
    }
}

// Gives nullopt both for an absent key, which is no error, and for a bad value, which is reported;
// callers leave the field's default standing in either case. `min` itself is allowed.
std::optional<float> AnimationReader::number(const json& j, const char* key, const std::string& path,
                                             float min) {
    if (!j.contains(key)) return std::nullopt;
    const json& v = j[key];
    float f = 0;
    if (!json_to_float(v, f) || f < min) {
        error(path, key,
              "expected a number of at least " + std::to_string(min) + " (within a float's range), got " +
                  describe_json(v));
        return std::nullopt;
    }
    return f;
}

std::unique_ptr<AnimationClip> AnimationReader::clip(const json& j, const std::string& name) {
    auto c = std::make_unique<AnimationClip>(name);
    allow_keys(j, {"length", "loop", "tracks"}, "clip");
    // number() stays silent on an absent length, so the missing case is reported here. It also
    // lets 0 through, as its minimum is inclusive, and the check below turns that down: -1 gives
    // the error from number(), 0 the one after it.
    if (!j.contains("length")) error("clip", "length", "a clip needs its length in seconds");
    if (auto l = number(j, "length", "clip", 0)) {
        if (*l <= 0) error("clip", "length", "expected more than 0 seconds");
        c->length = *l;
    }
    if (j.contains("loop")) {
        if (j["loop"].is_boolean())
            c->loop = j["loop"].get<bool>();
        else
            error("clip", "loop", "expected true or false, got " + describe_json(j["loop"]));
    }
    if (!j.contains("tracks") || !j["tracks"].is_array()) {
        error("clip", "tracks", "expected a list of tracks");
        return c;
    }
    for (size_t i = 0; i < j["tracks"].size(); ++i) {
        const json& t = j["tracks"][i];
        std::string path = "tracks[" + std::to_string(i) + "]";
        if (!t.is_object()) {
            error(path, "", "expected an object, got " + describe_json(t));
            continue;
        }
        allow_keys(t, {"part", "rotation", "position"}, path);
        AnimationTrack track;
        if (t.contains("part") && !t["part"].is_string())
            error(path, "part", "expected a child name or path, got " + describe_json(t["part"]));
        else if (t.contains("part"))
            track.part = t["part"].get<std::string>();
        // Rotation and position keys share one file form of three numbers. Rotations become
        // quaternions here, once at load, so that playing the clip only has to blend between them.
        for (const AnimationKey& k : keys(t, "rotation", c->length, path))
            track.rotation.emplace_back(k.time, k.value);
        track.position = keys(t, "position", c->length, path);
        if (track.rotation.empty() && track.position.empty())
            error(path, "", "a track keys a rotation or a position");
        c->tracks.push_back(std::move(track));
    }
    return c;
}

// Returns the keys that passed, in strictly rising time order and inside the clip, which is what
// the binary search in playback relies on. An absent list gives an empty result without an error.
std::vector<AnimationKey> AnimationReader::keys(const json& j, const char* key, float length,
                                                const std::string& path) {
    std::vector<AnimationKey> out;
    if (!j.contains(key)) return out;
    const json& list = j[key];
    if (!list.is_array()) {
        error(path, key, "expected a list of [time, [x, y, z]] keys");
        return out;
    }
    for (const json& k : list) {
        std::string why;
        // The size test guards k[1], and an empty `v` stops the next condition before it touches
        // k[0], so an entry that is not a pair is reported rather than read.
        auto v =
            k.is_array() && k.size() == 2 ? plain_value_from_json(FieldKind::Vec3, k[1], why) : std::nullopt;
        float time = 0;
        if (!v || !json_to_float(k[0], time)) {
            error(path, key, "expected a key [time, [x, y, z]], got " + describe_json(k));
            continue;
        }
        if (time < 0 || time > length) {
            error(path, key, "key time " + std::to_string(time) + " is outside the clip");
            continue;
        }
        // Compares with the last accepted key, not the last one in the file. For times 0, 0.5,
        // 0.3, 0.4 both 0.3 and 0.4 are reported; a repeated 0.5 would be refused too.
        if (!out.empty() && time <= out.back().time) {
            error(path, key, "key times must rise");
            continue;
        }
        out.push_back({time, *v->as<Vec3>()});
    }
    return out;
}

std::unique_ptr<AnimatorController> AnimationReader::controller(const json& j, const std::string& name) {
    auto c = std::make_unique<AnimatorController>(name);
    allow_keys(j, {"parameters", "states", "transitions"}, "controller");
    if (j.contains("parameters")) parameters(j["parameters"], *c);
    // An absent list is passed on as JSON null, which states() refuses as not an array, so a
    // controller without states cannot load.
    states(j.contains("states") ? j["states"] : json(), *c);
    if (j.contains("transitions")) transitions(j["transitions"], *c);
    return c;
}

void AnimationReader::parameters(const json& j, AnimatorController& c) {
    if (!j.is_array()) return error("controller", "parameters", "expected a list of parameters");
    for (size_t i = 0; i < j.size(); ++i) {
        const json& p = j[i];
        std::string path = "parameters[" + std::to_string(i) + "]";
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
            error(path, "name", "each parameter needs a name");
            continue;
        }
        allow_keys(p, {"name", "type", "default"}, path);
        AnimatorParameter param;
        param.name = p["name"].get<std::string>();
        std::string type = p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "";
        // A wrong type is reported, but the parameter is still added, as an int. Conditions that
        // name it then find it and do not report it as unknown as well.
        if (type != "int" && type != "trigger") error(path, "type", "expected \"int\" or \"trigger\"");
        param.trigger = type == "trigger";
        if (p.contains("default")) {
            if (param.trigger || !json_to_int(p["default"], param.default_value))
                error(path, "default",
                      "only an int parameter has a default, a whole number that fits 32 bits");
        }
        if (c.parameter_index(param.name) >= 0)
            error(path, "name", "a second parameter '" + param.name + "'");
        c.parameters.push_back(std::move(param));
    }
}

void AnimationReader::states(const json& j, AnimatorController& c) {
    if (!j.is_array() || j.empty())
        return error("controller", "states", "expected a list of at least one state");
    for (size_t i = 0; i < j.size(); ++i) {
        const json& s = j[i];
        std::string path = "states[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error(path, "name", "each state needs a name");
            continue;
        }
        allow_keys(s, {"name", "clip", "speed"}, path);
        AnimatorState state;
        state.name = s["name"].get<std::string>();
        // transitions() takes this name as the wildcard and stores it as an empty source, so a
        // real state called that could not be named as a source.
        if (state.name == "Any") error(path, "name", "\"Any\" stands for every state in transitions");
        if (c.state_index(state.name) >= 0) error(path, "name", "a second state '" + state.name + "'");
        if (s.contains("clip")) {
            const json& clip = s["clip"];
            // The clip is resolved now, so a missing one is reported at load. A state may leave
            // the clip out: it then shows each part at its rest pose.
            AnimationClip* found =
                clip.is_string() ? resources_.find<AnimationClip>(clip.get<std::string>()) : nullptr;
            if (!clip.is_string())
                error(path, "clip", "expected a clip name, got " + describe_json(clip));
            else if (!found)
                error(path, "clip", "missing asset: no animation '" + clip.get<std::string>() + "'");
            state.clip = Handle<AnimationClip>(found);
        }
        if (auto speed = number(s, "speed", path, 0)) state.speed = *speed;
        c.states.push_back(std::move(state));
    }
}

void AnimationReader::transitions(const json& j, AnimatorController& c) {
    if (!j.is_array()) return error("controller", "transitions", "expected a list of transitions");
    for (size_t i = 0; i < j.size(); ++i) {
        const json& t = j[i];
        std::string path = "transitions[" + std::to_string(i) + "]";
        if (!t.is_object()) {
            error(path, "", "expected an object, got " + describe_json(t));
            continue;
        }
        allow_keys(t, {"from", "to", "when", "exit", "fade"}, path);
        AnimatorTransition tr;
        // Both ends go through the same lookup, but "Any" is understood only for the source. It is
        // stored as an empty `from`, the form the animator tests for when it builds its routes.
        for (const char* end : {"from", "to"}) {
            const json* v = t.contains(end) ? &t[end] : nullptr;
            std::string state = v && v->is_string() ? v->get<std::string>() : "";
            bool any = std::string(end) == "from" && state == "Any";
            if (!any && c.state_index(state) < 0) error(path, end, "no state '" + state + "'");
            (std::string(end) == "from" ? tr.from : tr.to) = any ? "" : state;
        }
        if (t.contains("when")) {
            if (!t["when"].is_array())
                error(path, "when", "expected a list of conditions");
            else
                for (const json& cond : t["when"])
                    if (auto parsed = condition(cond, c, path)) tr.conditions.push_back(*parsed);
        }
        // The minimum of 0 matters for the exit time, since the animator takes a negative one to
        // mean that there is no exit time to wait for. A fade of 0 switches at once.
        if (auto exit = number(t, "exit", path, 0)) tr.exit_time = *exit;
        if (auto fade = number(t, "fade", path, 0)) tr.duration = *fade;
        c.transitions.push_back(std::move(tr));
    }
}

std::optional<AnimatorCondition> AnimationReader::condition(const json& j, const AnimatorController& c,
                                                            const std::string& path) {
    // -1 stands for a malformed entry as well as for an unknown parameter, so the one test below
    // covers both.
    int p = j.is_array() && !j.empty() && j[0].is_string() ? c.parameter_index(j[0].get<std::string>()) : -1;
    if (p < 0) {
        error(path, "when",
              "expected [trigger] or [parameter, op, value] of a known parameter, got " + describe_json(j));
        return std::nullopt;
    }
    AnimatorCondition out;
    out.parameter = c.parameters[p].name;
    if (c.parameters[p].trigger) {
        if (j.size() != 1) error(path, "when", "a trigger condition names only the trigger");
        return j.size() == 1 ? std::optional(out) : std::nullopt;
    }
    static const std::pair<const char*, ConditionKind> k_ops[] = {{"equals", ConditionKind::Equals},
                                                                  {"notequals", ConditionKind::NotEquals},
                                                                  {"greater", ConditionKind::Greater},
                                                                  {"less", ConditionKind::Less}};
    bool found = false;
    // The size test comes first, as a shorter list has no j[1] or j[2]. With ["level", "greater",
    // 3] the 3 goes into `value` and the loop picks Greater; an unknown operator leaves `found`
    // false.
    if (j.size() == 3 && j[1].is_string() && json_to_int(j[2], out.value))
        for (const auto& [name, kind] : k_ops)
            if (j[1].get<std::string>() == name) {
                out.kind = kind;
                found = true;
            }
    if (!found) {
        error(path, "when",
              "expected [\"" + out.parameter + "\", equals|notequals|greater|less, whole number], got " +
                  describe_json(j));
        return std::nullopt;
    }
    return out;
}

std::unique_ptr<Asset> read_animation_file(Resources& resources, const std::filesystem::path& file,
                                           const std::string& name) {
    std::string why;
    std::optional<std::string> text;
    // With a content root set, the file must resolve to a place inside it before it is read; with
    // none that check is skipped. `text` stays empty if either step fails, so one branch reports
    // both.
    if (resources.content_root().empty() || resolves_inside(file, resources.content_root(), why))
        text = read_regular_file(file, k_max_data_file_bytes, why);
    if (!text) {
        log_error(file.string() + ": " + why);
        return nullptr;
    }
    AnimationRead read = read_animation_text(resources, *text, file.string(), name);
    for (const SceneError& e : read.errors) log_error(e.text());
    return std::move(read.asset);
}

// Clips and controllers share one folder, so a name asked for as a clip may open a file that holds
// a controller. The mismatch is logged and the asset freed.
std::unique_ptr<Asset> read_of_kind(Resources& resources, const std::filesystem::path& file,
                                    const std::string& name, std::string_view kind) {
    std::unique_ptr<Asset> asset = read_animation_file(resources, file, name);
    if (asset && asset->kind() != kind) {
        log_error(file.string() + ": holds a " + std::string(asset->kind()) + ", not a " + std::string(kind));
        return nullptr;
    }
    return asset;
}

}  // namespace

AnimationRead read_animation_text(Resources& resources, const std::string& text, const std::string& label,
                                  const std::string& name) {
    AnimationReader reader(resources, label);
    std::string why;
    std::optional<json> doc = parse_json(text, why);
    if (!doc) {
        AnimationRead failed;
        failed.errors.push_back({label, "", "", why});
        return failed;
    }
    return reader.read(*doc, name);
}

// Both kinds are registered for the same folder, with loaders that differ only in the kind they
// insist on.
void register_animation_files(Resources& resources) {
    resources.register_asset_files(AnimationClip::asset_kind, "animations",
                                   [](Resources& r, const std::filesystem::path& f, const std::string& n) {
                                       return read_of_kind(r, f, n, AnimationClip::asset_kind);
                                   });
    resources.register_asset_files(AnimatorController::asset_kind, "animations",
                                   [](Resources& r, const std::filesystem::path& f, const std::string& n) {
                                       return read_of_kind(r, f, n, AnimatorController::asset_kind);
                                   });
}

}  // namespace pf
