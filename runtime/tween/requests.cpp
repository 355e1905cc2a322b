// The request functions of platform/tween.h: each reads its parameters, builds a tween and hands it
// to the world's tween system.
#include <optional>

#include "platform/log.h"
#include "platform/tween_targets.h"
#include "runtime/tween/args.h"
#include "runtime/tween/tracks.h"
#include "runtime/tween/tween_system.h"

namespace pf::tween {

namespace {

// Runs before any parameter is read. Once it has returned true, the request functions dereference
// the object without further checks.
bool usable(const Request& r) {
    Object* o = r.object();
    if (!o) {
        log_warning("tween " + r.name() + ": no object");
        return false;
    }
    return o->alive() && !o->destroy_requested();  // a destroyed object's tween vanishes quietly
}

bool submit(const Request& r, Kind kind, std::unique_ptr<Track> track) {
    std::unique_ptr<Tween> t = make_tween(r, kind);
    // Set after make_tween so that it replaces any ease the request asked for; another curve would
    // bend the time axis of the shake.
    if (kind == Kind::PunchPosition || kind == Kind::PunchRotation || kind == Kind::PunchScale)
        t->timing.ease = ease_linear;  // the punch wave is the curve
    t->track = std::move(track);
    r.object()->world().system<TweenSystem>().add(std::move(t));
    return true;
}

// An absent axis and one of the wrong type both come back empty, but the second is warned about
// and does not fail the request: x = "5" with y = 2 works on y alone.
std::optional<float> read_axis(const Request& r, int axis) {
    static constexpr const char* k_names[] = {"x", "y", "z"};
    const Value* v = r.find(k_names[axis]);
    if (!v) return std::nullopt;
    if (v->is<float>() || v->is<int>()) return v->to_float();
    r.warn(std::string("'") + k_names[axis] + "' is not a number; ignored");
    return std::nullopt;
}

// A target given as a Vec3 or an object under `key`, with single axes "x", "y", "z" laid over it.
struct AxisTarget {
    std::optional<Vec3> vector;
    Handle<Object> object;
    std::optional<float> axes[3];

    // Layers the parts: the vector replaces the base, then single axes replace components. Base
    // (1, 2, 3) with only y = 5 gives (1, 5, 3).
    Vec3 over(Vec3 base) const {
        Vec3 v = vector.value_or(base);
        for (int i = 0; i < 3; ++i)
            if (axes[i]) v[i] = *axes[i];
        return v;
    }
};

// Empty after a reported failure. The result keeps its parts separate because the base they are
// laid over is not known until the target is resolved.
std::optional<AxisTarget> read_target(const Request& r, std::string_view key) {
    AxisTarget t;
    bool any = false;
    // A handle whose object is gone is accepted and leaves both vector and object empty, so the
    // target falls back to the starting value, with any single axes laid over it. Other types fail
    // the request.
    if (const Value* v = r.find(key)) {
        if (const Vec3* p = v->as<Vec3>())
            t.vector = *p;
        else if (Object* o = v->to_object())
            t.object = o;
        else if (!v->is<Handle<Object>>())
            return r.fail("'" + std::string(key) + "' must be a Vec3 or an object"), std::nullopt;
        any = true;
    }
    // `|=` does not short-circuit, so all three axes are read even when an earlier one was found.
    for (int i = 0; i < 3; ++i) any |= (t.axes[i] = read_axis(r, i)).has_value();
    if (!any) return r.fail("needs '" + std::string(key) + "' or 'x', 'y', 'z'"), std::nullopt;
    return t;
}

// "amount" (a Vec3) or "x", "y", "z"; missing axes are `missing`.
std::optional<Vec3> read_amount(const Request& r, float missing) {
    // "amount" wins over single axes, which are then not looked at, and a wrong type fails even if
    // axes are present. Otherwise the gaps are filled with `missing`: x = 2 gives (2, 0, 0) for an
    // offset, but (2, 1, 1) for scale factors.
    if (const Value* v = r.find("amount")) {
        if (const Vec3* p = v->as<Vec3>()) return *p;
        return r.fail("'amount' must be a Vec3"), std::nullopt;
    }
    Vec3 amount{missing, missing, missing};
    bool any = false;
    for (int i = 0; i < 3; ++i)
        if (auto a = read_axis(r, i)) amount[i] = *a, any = true;
    if (!any) return r.fail("needs 'amount' or 'x', 'y', 'z'"), std::nullopt;
    return amount;
}

// Only "world", in any case, selects the world axes. An absent or different value means the
// object's own axes.
bool world_axes(const Request& r) {
    const Value* v = r.find("space");
    return v && normalized_name(v->to_string()) == "world";
}

// Where a reference object puts a target, in the space the tween works in.
Vec3 position_of(const Object& moved, const Object& ref, bool local) {
    const Object* parent = moved.parent();
    return local && parent ? parent->inverse_transform_point(ref.position()) : ref.position();
}
Vec3 angles_of(const Object& turned, const Object& ref, bool local) {
    // The parent's inverse rotation times the reference's world rotation is the local rotation
    // that would align the moved object with the reference.
    const Object* parent = turned.parent();
    return local && parent ? (parent->rotation().inverse() * ref.rotation()).euler_angles()
                           : ref.euler_angles();
}
// The reference's local scale is taken as it is, whatever the parents of either object; the unused
// parameters are there to fit RefValue.
Vec3 scale_of(const Object&, const Object& ref, bool) { return ref.local_scale(); }

using RefValue = Vec3 (*)(const Object&, const Object&, bool);

// The lambda holds copies, as it may run long after the request has returned. The reference is
// looked up when the lambda is called, so for a delayed tween its place at the start counts, and
// later movement is not followed. If it is gone by then, the starting value takes its place.
Resolve resolve_target(AxisTarget target, RefValue ref_value, bool local) {
    return [target, ref_value, local](Object& o, Vec3 start) {
        const Object* ref = target.object.get();
        return target.over(ref ? ref_value(o, *ref, local) : start);
    };
}

// Ignores the starting value; used by the "from" requests, whose end is known when they are made.
Resolve fixed(Vec3 value) {
    return [value](Object&, Vec3) { return value; };
}

bool move_along_path(const Request& r) {
    // find() is dereferenced unchecked, so the caller must have made sure that "path" is present.
    const auto* list = r.find("path")->as<Value::List>();
    if (!list || list->empty()) return r.fail("'path' must be a non-empty list of Vec3 or objects");
    std::vector<PathPoint> points;
    for (const Value& v : *list) {
        if (const Vec3* p = v.as<Vec3>())
            points.push_back({*p, {}, false});
        else if (v.is<Handle<Object>>())
            points.push_back({{}, *v.as<Handle<Object>>(), true});
        else
            return r.fail("'path' holds something that is neither a Vec3 nor an object");
    }
    PathOptions options{r.flag("islocal", false), r.flag("orienttopath", false), r.flag("movetopath", true)};
    return submit(r, Kind::Move, path_track(std::move(points), options));
}

Channel position_channel(bool local) { return local ? Channel::LocalPosition : Channel::Position; }

}  // namespace

bool move_to(Object* object, const Args& args) {
    Request r("move_to", object, args);
    if (!usable(r)) return false;
    // A path takes precedence: with both given, "position" is not read.
    if (r.has("path")) return move_along_path(r);
    auto target = read_target(r, "position");
    if (!target) return false;
    const bool local = r.flag("islocal", false);
    return submit(r, Kind::Move,
                  vector_track(position_channel(local), resolve_target(*target, position_of, local)));
}

// The object is displaced at once, even if the tween has a delay, and then runs back to where it
// was. At x = 5, a request with x = 0 puts it at 0 and moves it to 5.
bool move_from(Object* object, const Args& args) {
    Request r("move_from", object, args);
    if (!usable(r)) return false;
    auto target = read_target(r, "position");
    if (!target) return false;
    const bool local = r.flag("islocal", false);
    const Channel channel = position_channel(local);
    // Must be read before the write below, which overwrites it. Parameters are checked earlier
    // still, so a request that fails on its target leaves the object in place.
    const Vec3 back = read_channel(*object, channel);
    write_channel(*object, channel, resolve_target(*target, position_of, local)(*object, back));
    return submit(r, Kind::Move, vector_track(channel, fixed(back)));
}

namespace {

bool move_offset(const Request& r) {
    if (!usable(r)) return false;
    auto amount = read_amount(r, 0);
    if (!amount) return false;
    const bool local = r.flag("islocal", false), world = world_axes(r);
    // Resolved when the tween begins, so the offset is added to the position held after the first
    // delay. It is turned into the space of `start`: the object's own axes use its world or local
    // rotation, and world axes need converting only for a local position under a parent. For an
    // object turned 180 degrees about y, an offset of (1, 0, 0) moves it along (-1, 0, 0) by its
    // own axes.
    Resolve target = [a = *amount, local, world](Object& o, Vec3 start) {
        const Object* parent = o.parent();
        if (!local) return start + (world ? a : o.rotation() * a);
        if (!world) return start + o.local_rotation() * a;
        return start + (parent ? parent->inverse_transform_direction(a) : a);
    };
    return submit(r, Kind::Move, vector_track(position_channel(local), std::move(target)));
}

}  // namespace

bool move_add(Object* object, const Args& args) { return move_offset(Request("move_add", object, args)); }
bool move_by(Object* object, const Args& args) { return move_offset(Request("move_by", object, args)); }

bool rotate_to(Object* object, const Args& args) {
    Request r("rotate_to", object, args);
    if (!usable(r)) return false;
    auto target = read_target(r, "rotation");
    if (!target) return false;
    const bool local = r.flag("islocal", false);
    return submit(r, Kind::Rotate, euler_track(local, resolve_target(*target, angles_of, local)));
}

bool rotate_from(Object* object, const Args& args) {
    Request r("rotate_from", object, args);
    if (!usable(r)) return false;
    auto target = read_target(r, "rotation");
    if (!target) return false;
    const bool local = r.flag("islocal", false);
    // Read in the same space as the tween works in and before the object is turned. The way back
    // then follows the rule of euler_track, the short way on each axis.
    const Vec3 back = local ? object->local_euler_angles() : object->euler_angles();
    const Vec3 from = resolve_target(*target, angles_of, local)(*object, back);
    if (local)
        object->set_local_euler_angles(from);
    else
        object->set_euler_angles(from);
    return submit(r, Kind::Rotate, euler_track(local, fixed(back)));
}

namespace {

// The unit is degrees for rotate_add and full turns for rotate_by, so 0.25 there is 90 degrees and
// 2 is two whole turns.
bool turn(const Request& r, float degrees_per_unit) {
    if (!usable(r)) return false;
    auto amount = read_amount(r, 0);
    if (!amount) return false;
    return submit(r, Kind::Rotate, turn_track(*amount * degrees_per_unit, world_axes(r)));
}

}  // namespace

bool rotate_add(Object* object, const Args& args) { return turn(Request("rotate_add", object, args), 1); }
bool rotate_by(Object* object, const Args& args) { return turn(Request("rotate_by", object, args), 360); }

bool scale_to(Object* object, const Args& args) {
    Request r("scale_to", object, args);
    if (!usable(r)) return false;
    auto target = read_target(r, "scale");
    if (!target) return false;
    // Scale is handled in local terms only; there is no "islocal" here, and scale_of ignores the
    // flag it is passed.
    return submit(r, Kind::Scale, vector_track(Channel::LocalScale, resolve_target(*target, scale_of, true)));
}

bool scale_from(Object* object, const Args& args) {
    Request r("scale_from", object, args);
    if (!usable(r)) return false;
    auto target = read_target(r, "scale");
    if (!target) return false;
    // Saved before the jump, since it is the end of the run.
    const Vec3 back = object->local_scale();
    object->set_local_scale(resolve_target(*target, scale_of, true)(*object, back));
    return submit(r, Kind::Scale, vector_track(Channel::LocalScale, fixed(back)));
}

bool scale_add(Object* object, const Args& args) {
    Request r("scale_add", object, args);
    if (!usable(r)) return false;
    auto amount = read_amount(r, 0);
    if (!amount) return false;
    Resolve target = [a = *amount](Object&, Vec3 start) { return start + a; };
    return submit(r, Kind::Scale, vector_track(Channel::LocalScale, std::move(target)));
}

bool scale_by(Object* object, const Args& args) {
    Request r("scale_by", object, args);
    if (!usable(r)) return false;
    // Missing axes are 1 so that they keep their size; 0 would flatten them.
    auto factors = read_amount(r, 1);
    if (!factors) return false;
    Resolve target = [f = *factors](Object&, Vec3 start) { return scale(start, f); };
    return submit(r, Kind::Scale, vector_track(Channel::LocalScale, std::move(target)));
}

namespace {

bool punch(const Request& r, Kind kind) {
    if (!usable(r)) return false;
    auto amount = read_amount(r, 0);
    if (!amount) return false;
    return submit(r, kind, punch_track(kind, *amount));
}

// The first key present decides: a wrong type under "alpha" fails the request even if "a" holds a
// number. `keys` must not be empty, as the message names its first entry.
std::optional<float> read_level(const Request& r, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
        if (const Value* v = r.find(key)) {
            if (v->is<float>() || v->is<int>()) return v->to_float();
            return r.fail("'" + std::string(key) + "' must be a number"), std::nullopt;
        }
    return r.fail("needs '" + std::string(*keys.begin()) + "'"), std::nullopt;
}

bool fade(const Request& r, bool from) {
    if (!usable(r)) return false;
    auto level = read_level(r, {"alpha", "a", "amount"});
    if (!level) return false;
    auto track = fade_track(*level, r.flag("includechildren", true));
    // For fade_from the level is the start, not the end. The jump is made here, before any delay,
    // and records the present levels as the ends.
    if (from) track->jump_from(*r.object(), *level);
    return submit(r, Kind::Fade, std::move(track));
}

bool audio(const Request& r, bool from) {
    if (!usable(r)) return false;
    auto level = read_level(r, {"volume"});
    if (!level) return false;
    // Only a warning: the tween is still submitted and keeps its timing and callbacks.
    if (!r.object()->get_component<VolumeTarget>()) r.warn("the object has no audio source");
    auto track = volume_track(*level);
    if (from) track->jump_from(*r.object(), *level);
    return submit(r, Kind::Audio, std::move(track));
}

}  // namespace

bool punch_position(Object* object, const Args& args) {
    return punch(Request("punch_position", object, args), Kind::PunchPosition);
}
bool punch_rotation(Object* object, const Args& args) {
    return punch(Request("punch_rotation", object, args), Kind::PunchRotation);
}
bool punch_scale(Object* object, const Args& args) {
    return punch(Request("punch_scale", object, args), Kind::PunchScale);
}

bool fade_to(Object* object, const Args& args) { return fade(Request("fade_to", object, args), false); }
bool fade_from(Object* object, const Args& args) { return fade(Request("fade_from", object, args), true); }
bool audio_to(Object* object, const Args& args) { return audio(Request("audio_to", object, args), false); }
bool audio_from(Object* object, const Args& args) { return audio(Request("audio_from", object, args), true); }

bool value_to(Object* object, const Args& args) {
    Request r("value_to", object, args);
    if (!usable(r)) return false;
    const Value* from = r.find("from");
    const Value* to = r.find("to");
    if (!from || !to) return r.fail("needs 'from' and 'to'");
    if (!is_tweenable_value(*from) || !is_tweenable_value(*to))
        return r.fail("'from' and 'to' must be numbers, Vec2, Vec3 or Color");
    // Ints and floats may be mixed, as in 0 to 1.5, although they are different alternatives of
    // the variant. Other types must match exactly, so Vec2 to Vec3 is refused.
    const bool numbers = (from->is<float>() || from->is<int>()) && (to->is<float>() || to->is<int>());
    if (!numbers && from->data.index() != to->data.index()) return r.fail("'from' and 'to' differ in type");
    if (!r.has("onupdate")) r.warn("no 'onupdate': the value goes nowhere");
    return submit(r, Kind::Value, value_track(*from, *to));
}

// Quietly does nothing for a null or destroyed object, or if the world has no tween system yet.
void stop(Object* object) {
    if (object && object->alive())
        if (auto* tweens = object->world().find_system<TweenSystem>()) tweens->stop(*object);
}

void stop(Object* object, Kind kind) {
    if (object && object->alive())
        if (auto* tweens = object->world().find_system<TweenSystem>()) tweens->stop(*object, kind);
}

// Zero also stands for a null or destroyed object and for a world without a tween system.
int count(Object* object) {
    if (!object || !object->alive()) return 0;
    auto* tweens = object->world().find_system<TweenSystem>();
    return tweens ? tweens->count(*object) : 0;
}

int count(Object* object, Kind kind) {
    if (!object || !object->alive()) return 0;
    auto* tweens = object->world().find_system<TweenSystem>();
    return tweens ? tweens->count(*object, kind) : 0;
}

}  // namespace pf::tween
