/*
 * Works out the pull a rider feels, in g along the car's own axes, from the change of the seat's
 * velocity between physics steps. Each reading is averaged over a short window and then stored in
 * a longer ring, which `note_ride_end` searches through `hardest_sideways` and `lightest` when the
 * train leaves the track. Trigger volumes add named marks beside the readings.
 */
#include "ride/ride_telemetry.h"

#include <algorithm>
#include <cmath>

#include "platform/describe.h"
#include "platform/object.h"
#include "platform/time.h"
#include "ride/engine.h"

namespace game {

namespace {

constexpr float k_standard_gravity = 9.81f;

}  // namespace

void RideTelemetry::describe(pf::Describe<RideTelemetry>& d) {
    d.field("Body", &RideTelemetry::body).field("Seat", &RideTelemetry::seat);
}

void RideTelemetry::awake() {
    if (!body) body = object().get_component<pf::RigidBody>();
}

// The seat moves with the body and also swings around it: turning at 1 rad/s with the seat 2 m off
// the axis adds 2 m/s. The caller must have checked `body`.
pf::Vec3 RideTelemetry::seat_velocity() const {
    pf::Vec3 v = body->velocity();
    if (!seat) return v;
    pf::Vec3 arm = seat->position() - body->object().position();
    return v + pf::cross(body->angular_velocity(), arm);
}

void RideTelemetry::fixed_update() {
    if (!body) return;
    const float dt = pf::time::fixed_delta();
    const pf::Vec3 v = seat_velocity();
    // The first step has nothing to compare with, and a held car is stopped and let go by the hold,
    // not by a push a rider feels: those steps read as standing still.
    const bool held = body->is_kinematic();
    const pf::Vec3 acceleration =
        has_previous_ && !held && dt > 0 ? (v - previous_velocity_) * (1 / dt) : pf::Vec3{};
    previous_velocity_ = v;
    // A held step leaves no velocity to compare with, so the first step after release also reads
    // as standing still instead of as a jolt.
    has_previous_ = !held;

    // What the seat pushes on the rider with: the acceleration minus the gravity it does not supply.
    const pf::Vec3 felt = (acceleration - pf::physics::gravity()) * (1 / k_standard_gravity);
    // With gravity at 9.81 downward, a level car at rest reads 1 g up and a falling one reads 0.
    const pf::Object& car = body->object();
    window_[window_next_] = {pf::dot(felt, car.right()), pf::dot(felt, car.up()),
                             pf::dot(felt, car.forward())};
    window_next_ = (window_next_ + 1) % k_window_steps;
    if (window_used_ < k_window_steps) ++window_used_;

    // Dividing by the filled slots keeps the first readings true before the window is full.
    pf::Vec3 sum;
    for (size_t i = 0; i < window_used_; ++i) sum += window_[i];
    smoothed_ = {pf::time::now(), std::sqrt(pf::dot(v, v)), sum * (1.0f / static_cast<float>(window_used_))};
    remember(smoothed_);
    peak_sideways_ = std::max(peak_sideways_, std::fabs(smoothed_.g.x));
}

void RideTelemetry::remember(const Ridereading& r) {
    memory_[memory_next_] = r;
    memory_next_ = (memory_next_ + 1) % k_memory_steps;
    if (memory_used_ < k_memory_steps) ++memory_used_;
}

void RideTelemetry::on_trigger_enter(pf::Collider& other) {
    const pf::Object& volume = other.object();
    const char* kind = volume.compare_tag("Finishpoint")   ? "station"
                       : volume.compare_tag("Savepoint")   ? "save point"
                       : volume.compare_tag("Changetrack") ? "junction"
                                                           : nullptr;
    if (!kind) return;
    // A station is named by the station, not by its finish volume.
    const bool station = volume.compare_tag("Finishpoint") && volume.parent();
    marks_.push_back({pf::time::unscaled_now(), kind, station ? volume.parent()->name() : volume.name()});
}

// Reads the train's first body; null when there is no train yet or that body carries no telemetry,
// so callers must test it.
const RideTelemetry* player_train_telemetry() {
    if (!Engine::Obj || Engine::Obj->Myrigidbody.empty() || !Engine::Obj->Myrigidbody[0]) return nullptr;
    return Engine::Obj->Myrigidbody[0]->object().get_component<RideTelemetry>();
}

// Age counts back from the latest reading: with 2.5 s and a latest time of 10, one from 7.6 counts
// and one from 7.4 does not. Left and right compare by size, but the result keeps its sign.
Ridereading RideTelemetry::hardest_sideways(float seconds) const {
    Ridereading best = smoothed_;
    for (size_t i = 0; i < memory_used_; ++i) {
        const Ridereading& r = memory_[i];
        if (smoothed_.time - r.time <= seconds && std::fabs(r.g.x) > std::fabs(best.g.x)) best = r;
    }
    return best;
}

Ridereading RideTelemetry::lightest(float seconds) const {
    Ridereading best = smoothed_;
    for (size_t i = 0; i < memory_used_; ++i) {
        const Ridereading& r = memory_[i];
        // Compared with its sign, so -0.5 g, a rider lifted from the seat, is lighter than 0.1 g.
        if (smoothed_.time - r.time <= seconds && r.g.y < best.g.y) best = r;
    }
    return best;
}

}  // namespace game
