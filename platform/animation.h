#pragma once
// Figure animation without skinning: a figure is an object whose parts (head, torso, arms, legs)
// are child objects. A clip keys the local rotations and positions of those parts over time; a
// controller is a small state machine of clips with an integer-and-trigger parameter set, transitions
// and timed cross-fades; an Animator plays a controller on the parts below its object.
//
// Animators advance once a frame in the animate phase (after calls by name and sequences, beside the
// tweens) by the scaled frame time: at time scale 0 they stand still. One advance first takes at most
// one transition (the first in the controller's order whose conditions hold), then moves the clock of
// the playing state and of a running fade, then poses the parts. A part that the playing clip does
// not key rests in the local placement it had when the animator first bound it.
//
// Clips and controllers are assets of the resource store, read from `animations/NAME.json` of the
// content folder:
//   {"clip": {"length": 1.2, "loop": true, "tracks": [
//       {"part": "Armleft", "rotation": [[0, [x, y, z]], [0.6, [x, y, z]]], "position": [[t, [x, y, z]]]}]}}
//   {"controller": {"parameters": [{"name": "Animcount", "type": "int", "default": 0},
//                                  {"name": "Idle1", "type": "trigger"}],
//                   "states": [{"name": "Idle", "clip": "Passengeridle", "speed": 1}, ...],
//                   "transitions": [{"from": "Idle", "to": "Wave", "when": [["Idle1"]], "fade": 0.2},
//                                   {"from": "Wave", "to": "Idle", "exit": 1, "fade": 0.2},
//                                   {"from": "Any", "to": "Seated", "when": [["Animcount", "equals", 5]]}]}}
// The first state is the one a controller starts in.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/math.h"

namespace pf {

template <class T>
class Describe;
class Resources;

struct AnimationKey {
    float time = 0;  // seconds from the start of the clip
    Vec3 value;      // a local position
};

// A rotation is written in Euler degrees and turned into a quaternion once, when the key is made.
struct RotationKey {
    RotationKey() = default;
    RotationKey(float at, Vec3 euler_degrees) : time(at), value(Quat::euler(euler_degrees)) {}
    float time = 0;
    Quat value;
};

// The keys of one part. Keys are in ascending time; between two keys the value is blended linearly
// (rotations along the shorter arc), before the first and after the last it is held.
struct AnimationTrack {
    std::string part;                    // a child name or path "a/b" below the figure; empty: the figure
    std::vector<RotationKey> rotation;   // local rotation
    std::vector<AnimationKey> position;  // local position
};

class AnimationClip : public Asset {
public:
    static constexpr const char* asset_kind = "animation";
    using Asset::Asset;
    std::string_view kind() const override { return asset_kind; }

    float length = 1;  // seconds; a looping clip starts again after it, another holds its last pose
    bool loop = true;
    std::vector<AnimationTrack> tracks;

    // Seconds into the clip for a state that has played `time` seconds.
    float clip_time(float time) const;
    // The keyed values of a track at `clip_time` seconds; empty when that channel has no keys.
    std::optional<Quat> rotation_at(const AnimationTrack& track, float clip_time) const;
    std::optional<Vec3> position_at(const AnimationTrack& track, float clip_time) const;
};

enum class ConditionKind { Trigger, Equals, NotEquals, Greater, Less };

struct AnimatorCondition {
    ConditionKind kind = ConditionKind::Trigger;
    std::string parameter;
    int value = 0;  // compared with an integer parameter
};

struct AnimatorTransition {
    std::string from;  // a state name; empty: from whichever state plays (never into itself)
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold; the triggers they name are used up
    float exit_time = -1;    // at least 0: also waits until the source has played this many clip lengths
    float duration = 0.25f;  // seconds of cross-fade
};

struct AnimatorState {
    std::string name;
    Handle<AnimationClip> clip;  // null: the state poses nothing of its own (every part rests)
    float speed = 1;
};

struct AnimatorParameter {
    std::string name;
    bool trigger = false;  // a trigger is set by a call and used up by the transition it fires
    int default_value = 0;
};

class AnimatorController : public Asset {
public:
    static constexpr const char* asset_kind = "controller";
    using Asset::Asset;
    std::string_view kind() const override { return asset_kind; }

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;  // the first one plays at the start
    std::vector<AnimatorTransition> transitions;

    int state_index(std::string_view name) const;  // -1 when there is no such state
    int parameter_index(std::string_view name) const;
};

// Plays a controller on the parts below its object. Calls naming an unknown parameter or state are
// logged and change nothing.
class Animator : public Component {
public:
    static void describe(Describe<Animator>& d);
    void on_enable() override;
    void on_disable() override;

    Handle<AnimatorController> controller;
    float speed = 1;  // multiplies the frame time

    void set_integer(std::string_view parameter, int value);
    int integer(std::string_view parameter) const;
    void set_trigger(std::string_view parameter);
    void reset_trigger(std::string_view parameter);
    bool trigger_set(std::string_view parameter) const;
    // Fades from the pose shown now to a fresh run of `state` over `seconds` (0: at once). A fade to
    // the state that is already the destination changes nothing.
    void cross_fade(std::string_view state, float seconds);

    // The playing state (the destination while a fade runs); empty without a controller.
    std::string state() const;
    float state_time() const { return time_; }  // seconds the playing state has run
    bool in_transition() const { return fade_length_ > 0; }
    // The destination's share of the pose: rises from 0 to 1 over a fade, 1 otherwise.
    float blend() const;

    // One advance by `dt` seconds (the runtime calls it every frame with the scaled frame time).
    void advance(float dt);

private:
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    struct Part {
        Handle<Object> object;
        Pose rest;
    };

    bool bind();
    void reset_values();
    // A controller transition with its names found when the controller is bound: its states (`from`
    // -1 with `from_any` for whichever state plays) and each condition's parameter (-1: none).
    struct Route {
        bool from_any = false;
        int from = -1;
        int to = -1;
        std::vector<int> parameters;
    };
    bool take_transition();
    bool holds(const AnimatorTransition& t, const Route& r) const;
    void begin_fade(int state, float seconds);
    // Fill `out` (one pose per part), reusing its storage.
    void sample(int state, float time, std::vector<Pose>& out) const;
    void current_pose(std::vector<Pose>& out);
    void apply(const std::vector<Pose>& pose);
    int part_index(Object* part);

    const AnimatorController* bound_ = nullptr;
    std::vector<Part> parts_;
    std::vector<std::vector<int>> tracks_of_state_;  // per state, per clip track: the part it poses
    std::vector<Route> routes_;                      // one per controller transition
    std::vector<std::vector<int>> leaving_;          // per state, the transitions that can leave it
    std::vector<int> values_;                        // one per controller parameter
    int state_ = -1;
    float time_ = 0;
    // A running fade: from `from_state_` at `from_time_`, or from the frozen `from_pose_` when the
    // fade interrupted another one.
    int from_state_ = -1;
    float from_time_ = 0;
    std::vector<Pose> from_pose_;
    float fade_length_ = 0;
    float fade_time_ = 0;
    // Working storage of the poses sampled every frame.
    std::vector<Pose> pose_, from_sample_;
    // The two rotation keys a clip track last blended between, and the arc between them.
    struct KeyArc {
        Quat from, to;  // the two keys' values
        SlerpArc arc;
        bool known = false;
    };
    // One per clip track of each state.
    mutable std::vector<std::vector<KeyArc>> arcs_;
    Quat rotation_on(KeyArc& arc, const std::vector<RotationKey>& keys, float t) const;
};

// Registers Animator, and lets `resources` read clips and controllers from its content folder.
void register_animation_types();
void register_animation_files(Resources& resources);

}  // namespace pf
