#pragma once
// One tween: what it changes (a Track), its timing settings, and where it is in its runs.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/tween.h"
#include "runtime/tween/ease.h"

namespace pf::tween {

// What a tween changes. `begin` runs when the tween starts (after its first delay) and reads where the
// object starts from; `apply` puts the object at eased progress p (0 start, exactly 1 target).
class Track {
public:
    virtual ~Track() = default;
    // False when there is nothing to animate (the tween then ends quietly).
    virtual bool begin(Object& object) = 0;
    virtual void apply(Object& object, float p) = 0;
    // What "onupdate" receives for value tweens.
    virtual Value current() const { return {}; }
};

enum class LoopType { None, Loop, PingPong };

struct Callback {
    Handle<Object> target;
    std::string method;
    Value arg;
    bool reported_missing = false;  // an unknown method is logged once, not every frame
};

struct Timing {
    float time = 1;
    float delay = 0;
    EaseFn ease = ease_out_expo;
    LoopType loop = LoopType::None;
    bool ignore_timescale = false;
};

struct Tween {
    Kind kind = Kind::Move;
    std::string request;  // "move_to", ...: with `args`, tells a repeated request from a new one
    Args args;
    Handle<Object> object;
    const Object* key = nullptr;  // the object's address, for lookups (compare `object` for identity)
    std::string object_name;      // for log lines
    Timing timing;
    Callback on_start, on_update, on_complete;
    std::unique_ptr<Track> track;

    int64_t first_frame = 0;  // the frame from which it advances
    bool begun = false;       // passed its first delay
    bool waiting = true;      // in a delay (before a run)
    bool reverse = false;     // the backward run of a pingPong
    bool dead = false;
    double wait = 0;  // delay left
    double elapsed = 0;
};

}  // namespace pf::tween
