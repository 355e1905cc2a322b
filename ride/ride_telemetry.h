#pragma once
// What the ride feels like in the lead car's seat. Every physics step it takes the seat's velocity,
// turns the change since the step before into an acceleration, adds the pull that holds a rider up
// against gravity, and expresses the result in g along the car's own axes: x sideways (to the car's
// right), y up through the seat, z forward. A car standing still, or running straight and level at a
// steady speed, reads (0, 1, 0). The readings are averaged over `k_window_seconds` so that a single
// jolt of the wheels in the rail grooves does not show.
//
// It also keeps the last few seconds of readings, so a derailment found by the once-a-second
// off-track check can still be told by the pull that caused it, and notes each station, save point
// and junction volume the lead car enters, for the ride report.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace game {

struct Ridereading {
    float time = 0;   // game seconds
    float speed = 0;  // metres per second
    pf::Vec3 g{0, 1, 0};
};

// A level volume the lead car entered.
struct Ridemark {
    float time = 0;      // unscaled seconds since the run began
    std::string kind;    // "station", "save point" or "junction"
    std::string volume;  // the volume's name
};

class RideTelemetry : public pf::Component {
public:
    static void describe(pf::Describe<RideTelemetry>& d);

    static constexpr float k_window_seconds = 0.2f;
    // Sideways pull the coasters live with: in the test level's sharpest curve (radius 35) a train at
    // 25.5 m/s (1.9 g) stays on the rails and one at 28 m/s (2.3 g) leaves them.
    static constexpr float k_sideways_warning = 1.5f;
    static constexpr float k_sideways_danger = 1.9f;
    static constexpr float k_memory_seconds = 3.0f;

    pf::Handle<pf::RigidBody> body;  // the lead car; found on this object when not set
    pf::Handle<pf::Object> seat;     // where the rider sits; the body's centre when not set

    // The smoothed reading of the latest step.
    const Ridereading& now() const { return smoothed_; }
    // The reading with the strongest sideways pull among those of the last `seconds`.
    Ridereading hardest_sideways(float seconds) const;
    // The reading with the least vertical pull among those of the last `seconds` (lift over a crest).
    Ridereading lightest(float seconds) const;
    float peak_sideways() const { return peak_sideways_; }  // the strongest of the whole ride, in g

    const std::vector<Ridemark>& marks() const { return marks_; }

    void awake() override;
    void fixed_update() override;
    void on_trigger_enter(pf::Collider& other) override;

private:
    static constexpr size_t k_window_steps = 10;
    static constexpr size_t k_memory_steps = 150;

    pf::Vec3 seat_velocity() const;
    void remember(const Ridereading& r);

    bool has_previous_ = false;
    pf::Vec3 previous_velocity_;
    std::array<pf::Vec3, k_window_steps> window_{};
    size_t window_used_ = 0, window_next_ = 0;
    std::array<Ridereading, k_memory_steps> memory_{};
    size_t memory_used_ = 0, memory_next_ = 0;
    Ridereading smoothed_;
    float peak_sideways_ = 0;
    std::vector<Ridemark> marks_;
};

// The telemetry of the player's train (on its lead car), or null while there is none.
const RideTelemetry* player_train_telemetry();

}  // namespace game
