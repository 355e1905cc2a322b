#pragma once
// Tweens: animate an object's position, rotation, scale, alpha, audio volume or a plain value over
// time, from a request of named parameters.
//
//   pf::tween::move_to(obj, {{"position", p}, {"time", 2.0f}, {"easetype", "linear"}, {"islocal", true}});
//
// Parameter names, ease names and loop names are matched without regard to case ("X", "Looptype",
// "EASEINOUTSINE" all work).
//
// Parameters every request understands:
//   "time"             seconds one run takes (default 1; 0 jumps to the end at the first frame)
//   "delay"            seconds to wait before each run (default 0)
//   "easetype"         "linear", "spring", and easeIn/easeOut/easeInOut of quad, cubic, quart,
//                      quint, sine, expo, circ, bounce, back and elastic (default "easeOutExpo")
//   "looptype"         "none" (default), "loop" (restart from the beginning), "pingPong" (run back
//                      and forth); looping tweens run until stopped or their object is destroyed
//   "islocal"          positions and rotations are taken in the parent's space (default false)
//   "ignoretimescale"  advance with unscaled time, so the tween moves while the time scale is 0
//   "onstart", "onupdate", "oncomplete"   a method name, called through Object::send_message on
//                      "onstarttarget" / "onupdatetarget" / "oncompletetarget" (default: the
//                      tweened object) with "onstartparams" / "onupdateparams" / "oncompleteparams";
//                      a value tween passes its current value to "onupdate" instead.
//
// The rules:
//   - A tween reaches exactly its target at the end of its time (easing does not leave it short).
//   - Time counts from the frame after the request; delays count in the same time as the tween
//     (scaled, or unscaled with "ignoretimescale"). A looping tween waits its delay before every run
//     (a loop holds its end value through that wait, then starts again from its start value).
//   - A "to" tween reads where it starts from when it starts (after its first delay). A "from" tween
//     jumps to the from-value at the request and runs back to where the object was.
//   - A tween that starts replaces a running tween of the same Kind on the same object; value
//     tweens never replace each other. A request identical to a tween still running on the object
//     (same kind and parameters) is dropped, so a request repeated every frame does not restart it.
//   - "onstart" is called at the start of each run, "oncomplete" at the end of each run: once for a
//     plain tween, at every cycle end of a loop, at each end of a pingPong.
//   - Tweens of an inactive object wait until it is active again; tweens of a destroyed object
//     vanish quietly. A callback target that is gone is skipped.
//
// A request returns false (with a log line naming the problem) when it cannot start: a null or
// destroyed object, or a missing or mistyped property. Unknown parameter names are logged and ignored.

#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace pf {
class Object;
}

namespace pf::tween {

using Args = std::vector<std::pair<std::string, Value>>;

enum class Kind { Move, Rotate, Scale, PunchPosition, PunchRotation, PunchScale, Fade, Audio, Value };

// Moves. Targets: "position" (Vec3, or an object whose world position is the target) and/or "x", "y",
// "z" for single axes. move_add / move_by take "amount" (Vec3) or "x", "y", "z", an offset along the
// object's own axes ("space" "world": along the world axes).
bool move_to(Object* object, const Args& args);
bool move_from(Object* object, const Args& args);
bool move_add(Object* object, const Args& args);
bool move_by(Object* object, const Args& args);
// move_to with "path" (a list of Vec3 or of objects) follows a Catmull-Rom curve through the points,
// starting with a stretch from the current position unless "movetopath" is false. With "orienttopath"
// the object faces along the path's own direction (first point to last), also on the way back of a
// pingPong, so that a model it carries can turn around by itself.

// Rotations in Euler degrees. rotate_to / rotate_from: "rotation" (Vec3, or an object whose world
// rotation is the target) and/or "x", "y", "z"; each axis turns the short way. rotate_add: "amount" or
// "x", "y", "z" degrees about the object's own axes ("space" "world": the world axes), any size
// ("z" 360 is one full turn). rotate_by: the same in whole turns (1 = 360 degrees).
bool rotate_to(Object* object, const Args& args);
bool rotate_from(Object* object, const Args& args);
bool rotate_add(Object* object, const Args& args);
bool rotate_by(Object* object, const Args& args);

// Local scale. scale_to / scale_from: "scale" (Vec3 or an object) and/or "x", "y", "z";
// scale_add: "amount" or "x", "y", "z" added; scale_by: "amount" or "x", "y", "z" as factors.
bool scale_to(Object* object, const Args& args);
bool scale_from(Object* object, const Args& args);
bool scale_add(Object* object, const Args& args);
bool scale_by(Object* object, const Args& args);

// Punches: a shake by "amount" (Vec3) or "x", "y", "z" that dies away and ends exactly where it
// started. Ease types do not apply. Position offsets are along the object's own axes; rotation
// offsets are Euler degrees.
bool punch_position(Object* object, const Args& args);
bool punch_rotation(Object* object, const Args& args);
bool punch_scale(Object* object, const Args& args);

// Alpha of every AlphaTarget on the object and below it (also on inactive children; "includechildren"
// false: the object only). Target: "alpha", "a" or "amount".
bool fade_to(Object* object, const Args& args);
bool fade_from(Object* object, const Args& args);

// Volume of the VolumeTarget on the object. Target: "volume".
bool audio_to(Object* object, const Args& args);
bool audio_from(Object* object, const Args& args);

// A value from "from" to "to" (float, Vec2, Vec3 or Color), handed to the "onupdate" method once per
// update (the last call gets exactly "to"). The tween belongs to `object`: stopped with it.
bool value_to(Object* object, const Args& args);

// Ends the tweens of the object (running and waiting) where they stand; no callbacks.
void stop(Object* object);
void stop(Object* object, Kind kind);
// Tweens of the object, running or waiting for their delay.
int count(Object* object);
int count(Object* object, Kind kind);

}  // namespace pf::tween
