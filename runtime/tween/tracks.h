#pragma once
// The tracks behind each kind of tween.

#include <functional>
#include <memory>
#include <vector>

#include "runtime/tween/track.h"

namespace pf::tween {

// Interpolation that lands exactly on `b` at p == 1.
inline float mix(float a, float b, float p) { return p == 1 ? b : a + (b - a) * p; }
inline Vec3 mix(Vec3 a, Vec3 b, float p) { return {mix(a.x, b.x, p), mix(a.y, b.y, p), mix(a.z, b.z, p)}; }

// Which transform value a vector track writes.
enum class Channel { Position, LocalPosition, LocalScale };
Vec3 read_channel(const Object& object, Channel channel);
void write_channel(Object& object, Channel channel, Vec3 value);

// Works out a target from the value the tween starts at.
using Resolve = std::function<Vec3(Object& object, Vec3 start)>;

// Position or scale from where it starts to the resolved target.
std::unique_ptr<Track> vector_track(Channel channel, Resolve target);
// Euler angles (world, or local) to the resolved target, each axis the short way.
std::unique_ptr<Track> euler_track(bool local, Resolve target);
// A turn by Euler degrees about the object's own axes (or the world axes), any size.
std::unique_ptr<Track> turn_track(Vec3 degrees, bool world_axes);
// A dying shake of position, rotation or scale; `kind` is one of the Punch kinds.
std::unique_ptr<Track> punch_track(Kind kind, Vec3 amount);

// A point of a path: a fixed position, or an object's position read when the tween starts.
struct PathPoint {
    Vec3 position;
    Handle<Object> object;
    bool from_object = false;  // a marker destroyed before the start is left out
};
struct PathOptions {
    bool local = false;
    bool orient = false;
    bool move_to_path = true;
};
std::unique_ptr<Track> path_track(std::vector<PathPoint> points, PathOptions options);

// Alpha of the AlphaTargets of an object (and below it), or volume of its VolumeTargets.
class LevelTrack : public Track {
public:
    // Makes the targets jump to `from` now and run back to their present levels.
    virtual void jump_from(Object& object, float from) = 0;
};
std::unique_ptr<LevelTrack> fade_track(float target, bool include_children);
std::unique_ptr<LevelTrack> volume_track(float target);

// A float, Vec2, Vec3 or Color from `from` to `to` (same types, checked by the caller).
std::unique_ptr<Track> value_track(Value from, Value to);
bool is_tweenable_value(const Value& v);

}  // namespace pf::tween
