#pragma once
// A driver that plays a level through the player's own controls. Every frame it looks at what a player
// sees (the train's speed, the track ahead of the lead car, the stations, holds and junctions on it,
// the computer trains near it, the HUD's screens) and answers with pointer events in screen pixels:
// presses and drags on the throttle handle and the steer, presses on the fail screen's retry. It never
// writes game state; the program feeds its events into the input queue as it would a mouse's.
//
// The speed it drives at ahead of a curve or a crest follows from the track's bend there: it keeps the
// sideways and the upward pull within what the cars stand, and starts braking early enough to be
// down to that speed when it gets there. It rolls into a station slowly, waits while the train is held,
// brakes to let go of a hold of the track, and waits before a crossing that a computer train is about
// to pass. At a junction it steers the way the junction's `Routehint` says.
//
// A mistake can be asked for, to show what the level does to a player who makes it: full throttle
// through every curve and crest, or the other branch at every junction.

#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

class Engine;
class Changetrack;
class Controlsdrag;
class AIengine;
class AIengine2;

namespace game {

class Routehint;

struct PointerEvent {
    enum class Kind { Press, Move, Release };
    Kind kind = Kind::Press;
    pf::Vec2 at;
};

enum class AutopilotMistake { None, FullThrottle, WrongBranch };

class Autopilot {
public:
    // The sideways and upward pull the driver allows, in m/s², the braking it counts on, and the speed
    // it rolls into a station and a hold of the track with.
    static constexpr float k_side_pull = 10;
    static constexpr float k_lift_pull = 6;
    static constexpr float k_braking = 2.5f;
    static constexpr float k_station_speed = 8;
    static constexpr float k_hold_speed = 12;
    // How far ahead it reads the track, in metres.
    static constexpr float k_look_ahead = 220;

    explicit Autopilot(AutopilotMistake mistake = AutopilotMistake::None) : mistake_(mistake) {}

    // Appends to `out` the pointer events for the frame about to be played (`out` is not cleared).
    void plan_frame(std::vector<PointerEvent>& out);
    // The level was won and the results have been on the screen for a while: there is nothing left to do.
    bool done() const { return done_; }
    // The results of a won level were reached.
    bool won() const { return won_; }

    // What it made of the track ahead in the last frame (for tests and the demo's reading).
    float speed() const { return speed_; }
    float allowed_speed() const { return allowed_; }
    // Since the level's train appeared: how often the driver slowed down for a curve or a crest, and
    // how many junctions the lead car has come to.
    int bends_slowed_for() const { return bends_slowed_for_; }
    int junctions_met() const { return junctions_met_; }
    // How often it pressed the fail screen's retry.
    int retries() const { return retries_; }

private:
    enum class Throttle { Unknown, Brake, Coast, Drive };
    enum class Gesture { None, Throttle, Steer, Button };

    // The bend from a beam into the next one and the speeds it allows.
    struct Bend {
        int to = -1;  // the next beam; -1: not worked out
        bool turns = false, crests = false;
        float turn_speed = 0, crest_speed = 0;
    };
    struct Beam {
        pf::Handle<pf::Object> piece;  // the track piece the beam belongs to
        pf::Vec3 a, b, forward;
        float length = 0;
        float heading_degrees = 0;  // of `forward` across the ground, from +z towards +x
        float pitch = 0;            // of `forward` above the ground, in radians
        Bend bends[2];              // into the beams that follow it, as far as the route went there
        int next[2] = {-1, -1};
    };
    struct Junction {
        pf::Handle<Changetrack> track;
        pf::Handle<Routehint> hint;
        pf::Handle<pf::Object> volume;
        pf::Vec3 half_size, center;
        bool met = false;  // the lead car has been inside the volume
    };
    struct Mover {
        pf::Handle<AIengine> driven;
        pf::Handle<AIengine2> sliding;
    };
    struct Limit {
        float distance;  // ahead of the lead car, along the track
        float speed;
    };

    void read_level(Engine& engine);
    void read_track(const std::vector<pf::Object*>& roots);
    int nearest_beam(pf::Vec3 at) const;
    int follow(int beam, pf::Vec3 at) const;
    int next_beam(int beam) const;
    bool takes_branch(const pf::Object& piece) const;
    void walk_ahead(pf::Vec3 at);
    float speed_allowed(const Engine& engine, pf::Vec3 at);
    float crossing_limit(pf::Vec3 at, float allowed_so_far);
    float distance_ahead(pf::Vec3 p) const;
    const Bend& bend_between(int from, int to);
    bool too_far_to_cross(const pf::Vec3* positions, int count, pf::Vec3 velocity) const;
    static bool crossing_conflict(pf::Vec3 p, float arrive, float plan_speed, const pf::Vec3* positions,
                                  int count, pf::Vec3 velocity, float starts_in, bool sliding);
    Junction* junction_to_steer(pf::Vec3 at);
    Junction* next_junction(pf::Vec3 at);
    static bool inside(const Junction& j, pf::Vec3 at);
    bool steers_right(const Junction& j) const;
    Throttle wanted_throttle(const Engine& engine, pf::Vec3 at);

    void drive(Engine& engine, std::vector<PointerEvent>& out);
    bool handle_fail_screen(std::vector<PointerEvent>& out);
    void press_throttle(Throttle t, std::vector<PointerEvent>& out);
    void continue_gesture(std::vector<PointerEvent>& out);
    void release_pointer(std::vector<PointerEvent>& out);
    bool screen_point(const Controlsdrag& control, pf::Vec3 world, pf::Vec2& out) const;

    AutopilotMistake mistake_;
    bool done_ = false;
    bool won_ = false;
    double results_since_ = -1;
    double fail_since_ = -1;

    // The level as read when its train appeared.
    pf::Handle<Engine> engine_;
    std::vector<Beam> beams_;
    std::vector<Junction> junctions_;
    std::vector<pf::Handle<pf::Object>> stations_;  // their finish volumes
    std::vector<pf::Handle<pf::Object>> holds_;
    std::vector<Mover> movers_;
    pf::Handle<Controlsdrag> throttle_control_, steer_control_;

    // The track ahead of the lead car, from the last frame.
    int beam_ = -1;
    std::vector<int> ahead_;          // beams, nearest first
    std::vector<float> ahead_start_;  // distance from the lead car to each one's start
    std::vector<Limit> limits_;

    // The controls.
    Throttle throttle_ = Throttle::Unknown;
    Gesture gesture_ = Gesture::None;
    int gesture_frame_ = 0;
    Throttle gesture_throttle_ = Throttle::Unknown;
    const Junction* steering_ = nullptr;
    pf::Vec2 pointer_;
    pf::Vec2 steer_to_;
    double level_started_at_ = 0;
    double last_gesture_at_ = -10;
    double held_since_ = -1;
    int stations_seen_ = 0;
    double station_brake_until_ = -1;
    double station_wait_until_ = -1;
    int stations_counted_ = 0;

    float speed_ = 0;
    float allowed_ = 0;
    float bend_allowed_ = 0;
    int bends_slowed_for_ = 0;
    int junctions_met_ = 0;
    int retries_ = 0;
};

}  // namespace game
