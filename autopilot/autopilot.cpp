#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "autopilot/routehint.h"
#include "camera_controls/controlsdrag.h"
#include "level_ui/helplevel.h"
#include "level_ui/levelcomplete.h"
#include "level_ui/uicontrol.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/screen_projection.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "ride/changetrack.h"
#include "ride/computer_trains.h"
#include "ride/engine.h"
#include "ride/physics_layers.h"

namespace game {

namespace {

// Beams of one track line meet end to start within this, running the same way.
constexpr float k_joint_gap = 0.5f;
constexpr float k_joint_alignment = 0.8f;
// Farther than this from its beam, the lead car is looked for along the whole track again.
constexpr float k_lost_distance = 6;
// A station or hold counts as on the track ahead when it is this close to the line.
constexpr float k_on_track = 4;
// The driver reacts this long after it sees something: the gesture takes a few frames.
constexpr float k_reaction_seconds = 0.25f;
// Throttle handle heights above its rest, in the controls' units: past the top for full drive, a
// touch of drive that neither pushes nor brakes, and past the bottom to brake.
constexpr float k_drive_height = 2.3f;
constexpr float k_coast_height = 0.05f;
constexpr float k_brake_height = -0.4f;
// The steer pushed this far beyond the zone that asks for a branch.
constexpr float k_steer_past_zone = 0.6f;
// A train standing this still this long while driven is held by the track.
constexpr float k_standing_speed = 0.3f;
constexpr float k_held_seconds = 0.5f;
// The train's own start hold, after which standing still means a hold of the track.
constexpr float k_after_start_hold = Engine::k_start_hold_seconds + 0.5f;
// A counted station holds the train this long (it is let go a little earlier).
constexpr float k_station_stop_seconds = 6.5f;
// A station counts this long after its volume; the driver brakes until then.
constexpr float k_station_brake_seconds = 3.5f;
// A computer train closer than this to a point of the track occupies it; the player's train takes
// this long to clear a point, and keeps this far back from a crossing it waits at.
constexpr float k_crossing_reach = 5;
constexpr float k_train_clear_seconds = 2.5f;
constexpr float k_crossing_wait_back = 10;
// Crossings are read this far ahead, in metres and in seconds.
constexpr float k_crossing_look_ahead = 90;
constexpr float k_crossing_horizon = 12;
constexpr float k_crossing_step = 3;
// The results are watched this long before the level is done; the fail screen this long before retry.
constexpr double k_results_seconds = 3;
constexpr double k_fail_screen_seconds = 2.5;
// Unscaled seconds between two throttle gestures.
constexpr double k_gesture_gap_seconds = 0.3;

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

float horizontal_heading(pf::Vec3 f) { return std::atan2(f.x, f.z); }

float pitch(pf::Vec3 f) { return std::asin(pf::clamp(f.y, -1.0f, 1.0f)); }

// The smallest speed whose braking down to `limit` over `distance` starts now.
float approach_speed(float limit, float distance, float reaction) {
    float d = std::max(0.0f, distance - reaction);
    return std::sqrt(limit * limit + 2 * Autopilot::k_braking * d);
}

bool active(const pf::Handle<pf::Object>& o) { return o && o->active_in_hierarchy(); }

}  // namespace

// ---- reading the level ----

void Autopilot::read_level(Engine& engine) {
    engine_ = &engine;
    level_started_at_ = pf::time::now();
    beams_.clear();
    junctions_.clear();
    stations_.clear();
    holds_.clear();
    movers_.clear();
    beam_ = -1;
    bends_slowed_for_ = 0;
    junctions_met_ = 0;
    throttle_ = Throttle::Unknown;
    gesture_ = Gesture::None;
    steering_ = nullptr;
    held_since_ = -1;
    station_brake_until_ = -1;
    station_wait_until_ = -1;
    stations_counted_ = 0;
    fail_since_ = -1;
    throttle_control_ = {};
    steer_control_ = {};
    if (UIcontrol* ui = UIcontrol::Obj.get()) {
        if (ui->Verticalset) throttle_control_ = ui->Verticalset->get_component<Controlsdrag>();
        if (ui->Horizontalset) steer_control_ = ui->Horizontalset->get_component<Controlsdrag>();
    }

    std::vector<pf::Object*> roots = pf::World::current().roots();
    for (pf::Object* root : roots) {
        if (!root->active_in_hierarchy()) continue;
        for (Changetrack* j : root->get_components_in_children<Changetrack>()) {
            Junction junction{j, j->object().get_component<Routehint>(), &j->object(), {}, {}};
            if (auto* box = j->object().get_component<pf::BoxCollider>()) {
                junction.half_size = box->size() * 0.5f;
                junction.center = box->center();
            }
            junctions_.push_back(junction);
        }
        for (AIengine* t : root->get_components_in_children<AIengine>()) movers_.push_back({t, {}});
        for (AIengine2* t : root->get_components_in_children<AIengine2>()) movers_.push_back({{}, t});
        for (pf::BoxCollider* box : root->get_components_in_children<pf::BoxCollider>()) {
            pf::Object& o = box->object();
            if (o.compare_tag("Finishpoint")) stations_.push_back(&o);
            if (o.name() == "Brakenow") holds_.push_back(&o);
        }
    }
    read_track(roots);
}

// The track is read from its base beams, one between each pair of samples of the centre line. The
// pieces a junction shows or hides count whether they are shown or not.
void Autopilot::read_track(const std::vector<pf::Object*>& roots) {
    auto add_piece = [&](pf::Object& piece) {
        for (pf::Object* child : piece.children()) {
            if (child->name() != "Base" || child->layer() != layers::k_track) continue;
            auto* box = child->get_component<pf::BoxCollider>();
            if (!box) continue;
            Beam beam;
            beam.piece = &piece;
            beam.forward = child->forward();
            float half = std::max(0.0f, box->size().z * 0.5f - 0.01f);
            pf::Vec3 mid = child->position();
            beam.a = mid - beam.forward * half;
            beam.b = mid + beam.forward * half;
            beam.length = 2 * half;
            beam.heading_degrees = horizontal_heading(beam.forward) * 57.29578f;
            beam.pitch = pitch(beam.forward);
            beams_.push_back(beam);
        }
    };
    std::vector<const pf::Object*> added;
    for (pf::Object* root : roots) {
        if (!root->active_in_hierarchy()) continue;
        for (pf::BoxCollider* box : root->get_components_in_children<pf::BoxCollider>()) {
            pf::Object& o = box->object();
            pf::Object* piece = o.parent();
            if (o.name() != "Base" || !piece || !starts_with(piece->name(), "Piece")) continue;
            if (std::find(added.begin(), added.end(), piece) != added.end()) continue;
            added.push_back(piece);
            add_piece(*piece);
        }
    }
    for (const Junction& j : junctions_) {
        if (!j.track) continue;
        for (const auto* handle : {&j.track->Tracktobechanged, &j.track->Tracktobedisappear}) {
            pf::Object* piece = handle->get();
            if (!piece || std::find(added.begin(), added.end(), piece) != added.end()) continue;
            added.push_back(piece);
            add_piece(*piece);
        }
    }
    for (Beam& from : beams_) {
        int found = 0;
        for (size_t k = 0; k < beams_.size() && found < 2; ++k) {
            const Beam& to = beams_[k];
            if (&to == &from) continue;
            if (pf::distance(from.b, to.a) < k_joint_gap &&
                pf::dot(from.forward, to.forward) > k_joint_alignment)
                from.next[found++] = static_cast<int>(k);
        }
    }
}

// ---- where the train is and what lies ahead ----

namespace {

// How far along the beam the point lies, and how far off it.
float along(pf::Vec3 a, pf::Vec3 forward, pf::Vec3 p) { return pf::dot(p - a, forward); }

}  // namespace

int Autopilot::nearest_beam(pf::Vec3 at) const {
    int best = -1;
    float best_distance = 0;
    for (size_t k = 0; k < beams_.size(); ++k) {
        const Beam& b = beams_[k];
        if (!active(b.piece)) continue;
        float t = pf::clamp(along(b.a, b.forward, at), 0.0f, b.length);
        float d = pf::distance(at, b.a + b.forward * t);
        if (best < 0 || d < best_distance) best = static_cast<int>(k), best_distance = d;
    }
    return best;
}

int Autopilot::follow(int beam, pf::Vec3 at) const {
    if (beam < 0) return nearest_beam(at);
    for (int steps = 0; steps < 8; ++steps) {
        const Beam& b = beams_[beam];
        if (along(b.a, b.forward, at) <= b.length) break;
        int next = next_beam(beam);
        if (next < 0) break;
        beam = next;
    }
    const Beam& b = beams_[beam];
    float t = pf::clamp(along(b.a, b.forward, at), 0.0f, b.length);
    if (pf::distance(at, b.a + b.forward * t) > k_lost_distance || !active(b.piece)) return nearest_beam(at);
    return beam;
}

// Whether the driver means to take `piece` where it leaves a junction: the branch when the hint says
// so, the through piece otherwise; a mistake takes the other one.
bool Autopilot::takes_branch(const pf::Object& piece) const {
    for (const Junction& j : junctions_) {
        if (!j.track) continue;
        bool switch_over = j.hint && j.hint->take == Routehint::Way::Switch;
        if (mistake_ == AutopilotMistake::WrongBranch) switch_over = !switch_over;
        if (j.track->Tracktobechanged.get() == &piece) return switch_over;
        if (j.track->Tracktobedisappear.get() == &piece) return !switch_over;
    }
    return piece.active_in_hierarchy();
}

int Autopilot::next_beam(int beam) const {
    const Beam& b = beams_[beam];
    if (b.next[1] < 0) return b.next[0];
    const Beam& first = beams_[b.next[0]];
    const Beam& second = beams_[b.next[1]];
    if (first.piece == second.piece) return b.next[0];
    bool take_first = first.piece && takes_branch(*first.piece);
    bool take_second = second.piece && takes_branch(*second.piece);
    if (take_first != take_second) return take_first ? b.next[0] : b.next[1];
    return active(first.piece) || !active(second.piece) ? b.next[0] : b.next[1];
}

void Autopilot::walk_ahead(pf::Vec3 at) {
    ahead_.clear();
    ahead_start_.clear();
    if (beam_ < 0) return;
    const Beam& here = beams_[beam_];
    float start = -pf::clamp(along(here.a, here.forward, at), 0.0f, here.length);
    int beam = beam_;
    while (beam >= 0 && start < k_look_ahead && ahead_.size() < beams_.size()) {
        ahead_.push_back(beam);
        ahead_start_.push_back(start);
        start += beams_[beam].length;
        beam = next_beam(beam);
    }
}

// The speeds the bend from one beam into the next allows, worked out the first time the route goes
// that way and kept with the beam (a beam leads to one of at most two others).
const Autopilot::Bend& Autopilot::bend_between(int from, int to) {
    Beam& before = beams_[from];
    for (Bend& known : before.bends)
        if (known.to == to) return known;
    const Beam& after = beams_[to];
    Bend bend;
    bend.to = to;
    float span = 0.5f * (before.length + after.length);
    if (span >= 0.05f) {
        float turn = std::abs(pf::delta_angle(before.heading_degrees, after.heading_degrees)) / 57.29578f;
        float crest = before.pitch - after.pitch;
        bend.turns = turn > 1e-4f;
        bend.crests = crest > 1e-4f;
        if (bend.turns) bend.turn_speed = std::sqrt(k_side_pull * span / turn);
        if (bend.crests) bend.crest_speed = std::sqrt(k_lift_pull * span / crest);
    }
    Bend& slot = before.bends[0].to < 0 ? before.bends[0] : before.bends[1];
    slot = bend;
    return slot;
}

float Autopilot::speed_allowed(const Engine& engine, pf::Vec3 at) {
    const float reaction = speed_ * k_reaction_seconds;
    float allowed = 1e9f;
    bend_allowed_ = allowed;
    auto limit = [&](float distance, float speed) {
        allowed = std::min(allowed, approach_speed(speed, distance, reaction));
    };
    if (mistake_ != AutopilotMistake::FullThrottle) {
        for (size_t k = 1; k < ahead_.size(); ++k) {
            const Bend& bend = bend_between(ahead_[k - 1], ahead_[k]);
            if (!bend.turns && !bend.crests) continue;
            float d = std::max(0.0f, ahead_start_[k]);
            if (bend.turns) limit(d, bend.turn_speed);
            if (bend.crests) limit(d, bend.crest_speed);
        }
        bend_allowed_ = allowed;
    }
    // The end of the line ahead: a dead end.
    if (!ahead_.empty()) {
        float end = ahead_start_.back() + beams_[ahead_.back()].length;
        if (end < k_look_ahead) limit(end - 4, 0);
    }
    auto on_track_ahead = [&](pf::Vec3 p) { return distance_ahead(p); };
    for (const auto& station : stations_)
        if (active(station)) {
            float d = on_track_ahead(station->position());
            if (d >= 0) limit(d, k_station_speed);
        }
    for (const auto& hold : holds_)
        if (active(hold)) {
            float d = on_track_ahead(hold->position());
            if (d >= 0) limit(d, k_hold_speed);
        }
    (void)engine;
    return crossing_limit(at, allowed);
}

// How far along the track ahead the point lies, or a negative number when the track ahead does not
// pass close to it.
float Autopilot::distance_ahead(pf::Vec3 p) const {
    for (size_t k = 0; k < ahead_.size(); ++k) {
        const Beam& b = beams_[ahead_[k]];
        float t = along(b.a, b.forward, p);
        if (t < -0.5f || t > b.length + 0.5f) continue;
        pf::Vec3 on = b.a + b.forward * pf::clamp(t, 0.0f, b.length);
        if (pf::distance(on, p) < k_on_track) return ahead_start_[k] + pf::clamp(t, 0.0f, b.length);
    }
    return -1;
}

// Whether a computer train at `positions` (its ends), moving at `velocity` from `starts_in` seconds on,
// is near the point `p` of the track while the player's train, there in `arrive` seconds, passes it.
bool Autopilot::crossing_conflict(pf::Vec3 p, float arrive, float plan_speed, const pf::Vec3* positions,
                                  int count, pf::Vec3 velocity, float starts_in, bool sliding) {
    const float leave = arrive + k_train_clear_seconds + (2 * k_crossing_reach) / plan_speed;
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    for (int c = 0; c < count; ++c) {
        pf::Vec3 offset = p - positions[c];
        offset.y = 0;
        if (speed < 0.3f) {
            // A wagon standing on the line blocks it; a train standing on its own track does not.
            if (sliding && offset.length() < k_crossing_reach) return true;
            continue;
        }
        pf::Vec3 dir{velocity.x / speed, 0, velocity.z / speed};
        float t_closest = pf::dot(offset, dir) / speed;
        float miss = (offset - dir * (t_closest * speed)).length();
        if (miss > k_crossing_reach) continue;
        float half = std::sqrt(k_crossing_reach * k_crossing_reach - miss * miss) / speed;
        float from = starts_in + t_closest - half, to = starts_in + t_closest + half;
        if (to < 0 || from > k_crossing_horizon) continue;
        if (from < leave && to > arrive - 2) return true;
    }
    return false;
}

// Whether a train moving now (or never) at `velocity` is too far from the track ahead to meet any point
// of it that `crossing_conflict` looks at. Such a point lies within the crossing look-ahead of the first
// point ahead (plus the gaps between beams), and a meeting within the horizon needs the train within
// its reach of the point, give or take what it covers in the horizon.
bool Autopilot::too_far_to_cross(const pf::Vec3* positions, int count, pf::Vec3 velocity) const {
    constexpr float k_slack = 20;
    const Beam& first = beams_[ahead_[0]];
    const pf::Vec3 start = first.a + first.forward * -ahead_start_[0];
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    const float far = k_crossing_look_ahead + 2 * k_crossing_reach + speed * k_crossing_horizon + k_slack;
    for (int c = 0; c < count; ++c)
        if (std::hypot(positions[c].x - start.x, positions[c].z - start.z) <= far) return false;
    return true;
}

// A computer train that will be at a point of the track ahead while the player's train passes it
// makes the driver wait short of that point. One that stands still until the train passes its start
// volume on the track ahead is counted as starting when the train gets there.
float Autopilot::crossing_limit(pf::Vec3 at, float allowed) {
    (void)at;
    const float plan_speed = std::max(speed_, 4.0f);
    for (const Mover& m : movers_) {
        pf::Vec3 positions[2];
        pf::Vec3 velocity;
        int count = 0;
        float starts_in = 0;  // seconds until it starts
        const pf::Handle<pf::Object>* start_volume = nullptr;
        bool started = false;
        if (m.driven) {
            const AIengine& t = *m.driven;
            const auto& cars = t.Myrigidbody;
            if (cars.empty() || !cars.front() || !cars.back()) continue;
            positions[0] = cars.front()->position();
            positions[1] = cars.back()->position();
            count = 2;
            started = t.Isstart;
            start_volume = &t.Triggerobj;
            // It gathers speed toward its cap: counted at its cap, the way it faces.
            velocity = cars.front()->velocity();
            if (!t.Isstop)
                velocity = cars.front()->object().forward() * std::max(velocity.length(), t.Maxspeed);
        } else if (m.sliding) {
            const AIengine2& t = *m.sliding;
            if (!t.object().active_in_hierarchy()) continue;
            positions[0] = t.object().position();
            count = 1;
            started = t.Isstart;
            start_volume = &t.Triggerobj;
            pf::Vec3 to_end = t.Endpos - positions[0];
            if (to_end.length() > 0.01f) velocity = to_end.normalized() * t.Speed;
        } else {
            continue;
        }
        if (!started) {
            float d =
                start_volume && active(*start_volume) ? distance_ahead((*start_volume)->position()) : -1;
            if (d < 0) velocity = {};  // it is not started by this train, or not yet
            starts_in = d < 0 ? 0 : d / plan_speed;
        }
        if (starts_in == 0 && !ahead_.empty() && too_far_to_cross(positions, count, velocity)) continue;
        // Points of the track ahead a few metres apart: a straight is one long beam.
        bool conflict = false;
        float at_distance = 0;
        for (size_t k = 0; k < ahead_.size() && !conflict; ++k) {
            const Beam& b = beams_[ahead_[k]];
            for (float t = std::max(0.0f, -ahead_start_[k]); t <= b.length && !conflict;
                 t += k_crossing_step) {
                float d = ahead_start_[k] + t;
                if (d > k_crossing_look_ahead) break;
                conflict = crossing_conflict(b.a + b.forward * t, d / plan_speed, plan_speed, positions,
                                             count, velocity, starts_in, m.sliding.get() != nullptr);
                at_distance = d;
            }
            if (ahead_start_[k] > k_crossing_look_ahead) break;
        }
        if (conflict)
            allowed = std::min(
                allowed, approach_speed(0, at_distance - k_crossing_wait_back, speed_ * k_reaction_seconds));
    }
    return allowed;
}

bool Autopilot::inside(const Junction& j, pf::Vec3 at) {
    pf::Vec3 local = j.volume->inverse_transform_point(at) - j.center;
    return std::abs(local.x) <= j.half_size.x + 1 && std::abs(local.y) <= j.half_size.y + 2 &&
           std::abs(local.z) <= j.half_size.z + 1;
}

Autopilot::Junction* Autopilot::junction_to_steer(pf::Vec3 at) {
    for (Junction& j : junctions_) {
        if (!j.track || !active(j.volume) || !inside(j, at)) continue;
        if (!j.met) ++junctions_met_;
        j.met = true;
        pf::Object* branch = j.track->Tracktobechanged.get();
        if (branch && !branch->active_in_hierarchy() && takes_branch(*branch)) return &j;
    }
    return nullptr;
}

Autopilot::Throttle Autopilot::wanted_throttle(const Engine& engine, pf::Vec3 at) {
    const double now = pf::time::now();
    if (now < station_brake_until_) return Throttle::Brake;
    // The train stands at a station while its passengers board; braking now would let go of it early.
    if (now < station_wait_until_) {
        held_since_ = -1;
        return Throttle::Drive;
    }
    if (engine.Isstop) return throttle_ == Throttle::Unknown ? Throttle::Brake : throttle_;
    // Held by the track: braking lets go of the hold.
    if (throttle_ == Throttle::Drive && speed_ < k_standing_speed &&
        now > level_started_at_ + k_after_start_hold) {
        if (held_since_ < 0) held_since_ = now;
        if (now - held_since_ > k_held_seconds) {
            held_since_ = -1;
            return Throttle::Brake;
        }
    } else {
        held_since_ = -1;
    }
    allowed_ = speed_allowed(engine, at);
    if (speed_ > allowed_ + 1) return Throttle::Brake;
    if (speed_ > allowed_ - 1)
        return throttle_ == Throttle::Brake || throttle_ == Throttle::Unknown ? Throttle::Coast : throttle_;
    return Throttle::Drive;
}

// ---- the pointer ----

bool Autopilot::screen_point(const Controlsdrag& control, pf::Vec3 world, pf::Vec2& out) const {
    if (!control.Cam) return false;
    const pf::Object& camera = control.Cam->object();
    if (pf::has_world_to_screen()) {
        auto seen = pf::world_to_screen(camera, world);
        if (!seen) return false;
        out = *seen;
        return true;
    }
    pf::Vec3 p = control.Cam->world_to_screen_point(world);
    out = {p.x, p.y};
    return true;
}

void Autopilot::press_throttle(Throttle t, std::vector<PointerEvent>& out) {
    const Controlsdrag* control = throttle_control_.get();
    if (!control || !control->Button) return;
    pf::Vec2 at;
    if (!screen_point(*control, control->Button->position(), at)) return;
    out.push_back({PointerEvent::Kind::Press, at});
    pointer_ = at;
    gesture_ = Gesture::Throttle;
    gesture_throttle_ = t;
    gesture_frame_ = 0;
}

void Autopilot::release_pointer(std::vector<PointerEvent>& out) {
    if (gesture_ != Gesture::None) out.push_back({PointerEvent::Kind::Release, pointer_});
    gesture_ = Gesture::None;
    steering_ = nullptr;
}

void Autopilot::continue_gesture(std::vector<PointerEvent>& out) {
    ++gesture_frame_;
    if (gesture_ == Gesture::Throttle) {
        const Controlsdrag* control = throttle_control_.get();
        if (!control || !control->Button) return release_pointer(out);
        if (gesture_frame_ == 1) {
            float height = gesture_throttle_ == Throttle::Drive   ? k_drive_height
                           : gesture_throttle_ == Throttle::Coast ? k_coast_height
                                                                  : k_brake_height;
            pf::Vec3 target = control->Button->position();
            target.y = control->Initialpos.y + height;
            pf::Vec2 at;
            if (!screen_point(*control, target, at)) return release_pointer(out);
            out.push_back({PointerEvent::Kind::Move, at});
            pointer_ = at;
            return;
        }
        last_gesture_at_ = pf::time::unscaled_now();
        return release_pointer(out);
    }
    if (gesture_ == Gesture::Button) return release_pointer(out);
}

bool Autopilot::steers_right(const Junction& j) const {
    bool right = j.track->Getdirection == Changetrack::Directiontype::Right;
    pf::Object* branch = j.track->Tracktobechanged.get();
    return branch && !takes_branch(*branch) ? !right : right;
}

bool Autopilot::handle_fail_screen(std::vector<PointerEvent>& out) {
    UIcontrol* ui = UIcontrol::Obj.get();
    if (!ui || !active(ui->Levelfailset)) {
        fail_since_ = -1;
        return false;
    }
    const double now = pf::time::unscaled_now();
    if (fail_since_ < 0) fail_since_ = now;
    if (gesture_ != Gesture::None && gesture_ != Gesture::Button) release_pointer(out);
    if (gesture_ == Gesture::Button) {
        continue_gesture(out);
        return true;
    }
    if (now - fail_since_ < k_fail_screen_seconds) return true;
    if (mistake_ != AutopilotMistake::None) {
        done_ = true;  // the mistake has shown what it does
        return true;
    }
    pf::Object* retry = ui->Levelfailset->find_child("Canvasset/Retrybutton");
    auto* rect = retry ? retry->get_component<pf::UiRect>() : nullptr;
    if (!rect) return true;
    pointer_ = rect->screen_rect().center();
    out.push_back({PointerEvent::Kind::Press, pointer_});
    gesture_ = Gesture::Button;
    gesture_frame_ = 0;
    fail_since_ = now + 1e9;  // once per showing
    ++retries_;
    return true;
}

// ---- every frame ----

void Autopilot::plan_frame(std::vector<PointerEvent>& out) {
    if (done_) return;
    if (Levelcomplete::obj) {
        if (gesture_ != Gesture::None) release_pointer(out);
        const double now = pf::time::unscaled_now();
        if (results_since_ < 0) results_since_ = now;
        won_ = true;
        if (now - results_since_ >= k_results_seconds) done_ = true;
        return;
    }
    results_since_ = -1;
    Engine* engine = Engine::Obj.get();
    if (!engine) return;
    if (engine != engine_.get()) read_level(*engine);
    if (handle_fail_screen(out)) return;
    drive(*engine, out);
}

void Autopilot::drive(Engine& engine, std::vector<PointerEvent>& out) {
    if (engine.Myrigidbody.empty() || !engine.Myrigidbody[0]) return;
    const pf::RigidBody& lead = *engine.Myrigidbody[0];
    const pf::Vec3 at = lead.position();
    speed_ = lead.velocity().length();
    beam_ = beams_.empty() ? -1 : follow(beam_, at);
    walk_ahead(at);

    // A station the lead car has just entered has put its volume away.
    int stations_left = 0;
    for (const auto& s : stations_) stations_left += active(s) ? 1 : 0;
    if (stations_left < stations_seen_) station_brake_until_ = pf::time::now() + k_station_brake_seconds;
    // A station counted on the HUD holds the train while its passengers board.
    if (UIcontrol* ui = UIcontrol::Obj.get()) {
        if (ui->Checkleveltarget > stations_counted_) {
            station_wait_until_ = pf::time::now() + k_station_stop_seconds;
            station_brake_until_ = -1;
        }
        stations_counted_ = ui->Checkleveltarget;
    }
    stations_seen_ = stations_left;

    const bool controls_shown = throttle_control_ && throttle_control_->object().active_in_hierarchy();
    if (!controls_shown || engine.Iscrashed) {
        if (gesture_ != Gesture::None) release_pointer(out);
        if (!controls_shown) throttle_ = Throttle::Unknown;
        return;
    }

    // The throttle is where its handle stands.
    if (throttle_control_->Button) {
        float height = throttle_control_->Button->position().y - throttle_control_->Initialpos.y;
        throttle_ = height <= 0 ? Throttle::Brake : height < 0.5f ? Throttle::Coast : Throttle::Drive;
    }

    Junction* junction = junction_to_steer(at);
    Throttle lesson = Throttle::Unknown;
    bool steer_lesson = false;  // the hint teaches the steer toward the junction's branch
    if (Helplevel* help = Helplevel::Obj.get()) {
        // A tutorial hint asks for one move and may stand the game still until it is made.
        if (active(help->Accelobj)) lesson = Throttle::Drive;
        if (active(help->Deaccelobj)) lesson = Throttle::Brake;
        if (active(help->Turnobj) && !junction) {
            junction = next_junction(at);
            steer_lesson = true;
        }
    }
    if (gesture_ == Gesture::Steer) {
        if (junction != steering_) return release_pointer(out);
        // The grab is taken where the steer was pressed; the drag follows a frame later.
        if (++gesture_frame_ == 1) {
            out.push_back({PointerEvent::Kind::Move, steer_to_});
            pointer_ = steer_to_;
        }
        return;
    }
    if (gesture_ != Gesture::None) return continue_gesture(out);

    if (junction && steer_control_ && steer_control_->Button) {
        const Controlsdrag& steer = *steer_control_;
        pf::Object* grip = steer.object().find_child("Horizontaltrack");
        pf::Vec2 press_at, drag_to;
        // The steer lesson asks for a push toward the branch; the wrong-branch mistake pushes away.
        bool right = steer_lesson ? (junction->track->Getdirection == Changetrack::Directiontype::Right) !=
                                        (mistake_ == AutopilotMistake::WrongBranch)
                                  : steers_right(*junction);
        pf::Vec3 target = steer.Button->position();
        target.x = right ? Controlsdrag::k_steer_right_zone + k_steer_past_zone
                         : Controlsdrag::k_steer_left_zone - k_steer_past_zone;
        if (grip && screen_point(steer, grip->position(), press_at) && screen_point(steer, target, drag_to)) {
            out.push_back({PointerEvent::Kind::Press, press_at});
            pointer_ = press_at;
            steer_to_ = drag_to;
            gesture_ = Gesture::Steer;
            gesture_frame_ = 0;
            steering_ = junction;
            return;
        }
    }

    const double now = pf::time::unscaled_now();
    if (lesson != Throttle::Unknown) {
        // The lesson's move is made again until its hint goes away.
        if (now - last_gesture_at_ >= k_gesture_gap_seconds) press_throttle(lesson, out);
        return;
    }
    Throttle want = wanted_throttle(engine, at);
    if (want != throttle_ && now - last_gesture_at_ >= k_gesture_gap_seconds) {
        if (throttle_ == Throttle::Drive && bend_allowed_ <= allowed_) ++bends_slowed_for_;
        press_throttle(want, out);
    }
}

// The junction nearest ahead on the track, for a hint that asks to steer before the train is there.
Autopilot::Junction* Autopilot::next_junction(pf::Vec3 at) {
    Junction* best = nullptr;
    float best_distance = 0;
    for (Junction& j : junctions_) {
        if (!j.track || !active(j.volume)) continue;
        float d = pf::distance(j.volume->position(), at);
        if (!best || d < best_distance) best = &j, best_distance = d;
    }
    return best;
}

}  // namespace game
