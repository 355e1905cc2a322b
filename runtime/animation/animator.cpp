/*
 * Plays clips on an object and its children: picks the current state, follows transitions, blends
 * fades and writes the resulting local positions and rotations. Names from the controller are
 * turned into index tables once, and again when another controller is set, so that a frame needs
 * no name lookups. Parameter setters only store values; the next advance reads them, in the fixed
 * order transition, clocks, pose, write. The tables, values and fade state belong to the
 * controller they were built for, so the public methods bind or compare controllers before they
 * use them.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/animation.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "runtime/animation/animation_system.h"

namespace pf {

namespace {

// The key pair around `t` and the share of the later one.
template <class Key, class F>
auto blend_keys(const std::vector<Key>& keys, float t, F mix) {
    // Needs at least one key. Times outside the keys take the nearest end, so below there is a key
    // on both sides of `t`. With keys at 0, 1 and 3 and t = 1.5, the share is (1.5 - 1) / (3 - 1)
    // = 0.25.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto later =
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Key& k) { return time < k.time; });
    auto earlier = later - 1;
    float span = later->time - earlier->time;
    float share = span > 0 ? (t - earlier->time) / span : 1.0f;
    return mix(earlier->value, later->value, share);
}

// Whether two rotations are the same bit for bit.
bool same_bits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

}  // namespace

// ---- clips and controllers ----

float AnimationClip::clip_time(float time) const {
    if (length <= 0 || time <= 0) return 0;
    // A clip that does not loop holds its last moment, while a looping one wraps: with length 2, a
    // time of 5 gives 1, and exactly 2 gives 0.
    if (!loop) return std::min(time, length);
    return std::fmod(time, length);
}

std::optional<Quat> AnimationClip::rotation_at(const AnimationTrack& track, float t) const {
    if (track.rotation.empty()) return std::nullopt;
    return blend_keys(track.rotation, t, [](Quat a, Quat b, float share) { return slerp(a, b, share); });
}

std::optional<Vec3> AnimationClip::position_at(const AnimationTrack& track, float t) const {
    if (track.position.empty()) return std::nullopt;
    return blend_keys(track.position, t, [](Vec3 a, Vec3 b, float share) { return lerp(a, b, share); });
}

int AnimatorController::state_index(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameter_index(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- the animator ----

void Animator::describe(Describe<Animator>& d) {
    d.field("Controller", &Animator::controller).field("Speed", &Animator::speed);
}

void Animator::on_enable() { world().system<AnimationSystem>().add(*this); }
void Animator::on_disable() { world().system<AnimationSystem>().remove(*this); }

// Rebuilds the tables when the controller pointer has changed and tells whether there is a
// controller at all. parts_ is not cleared: its rest poses date from before this animator moved
// the parts, and taking them again could store a pose from mid-animation.
bool Animator::bind() {
    const AnimatorController* c = controller.get();
    if (c == bound_) return c != nullptr;
    bound_ = c;
    tracks_of_state_.clear();
    routes_.clear();
    if (!c) return false;
    for (const AnimatorTransition& t : c->transitions) {
        // An empty source stands for any state. Names that match nothing become -1, which later
        // keeps the transition from being taken.
        Route r{t.from.empty(), t.from.empty() ? -1 : c->state_index(t.from), c->state_index(t.to), {}};
        for (const AnimatorCondition& cond : t.conditions)
            r.parameters.push_back(c->parameter_index(cond.parameter));
        routes_.push_back(std::move(r));
    }
    for (const AnimatorState& s : c->states) {
        std::vector<int> parts;
        if (const AnimationClip* clip = s.clip.get()) {
            for (const AnimationTrack& t : clip->tracks) {
                Object* part = t.part.empty() ? &object() : object().find_child(t.part);
                if (!part)
                    log_warning("animation '" + clip->name() + "': no part '" + t.part + "' below '" +
                                object().path() + "'");
                // A missing part still takes a slot, as -1, because sample() matches this list to
                // the clip's tracks by position.
                parts.push_back(part ? part_index(part) : -1);
            }
        }
        tracks_of_state_.push_back(std::move(parts));
    }
    arcs_.assign(c->states.size(), {});
    leaving_.assign(c->states.size(), {});
    for (size_t s = 0; s < c->states.size(); ++s)
        for (size_t k = 0; k < routes_.size(); ++k) {
            const Route& r = routes_[k];
            // A wildcard transition is left out for the state it leads to, or it could restart
            // that state on every step; one that names its source may lead back to it. Rising
            // indexes keep the controller's order as the priority.
            if (r.to >= 0 && (r.from_any ? r.to != static_cast<int>(s) : r.from == static_cast<int>(s)))
                leaving_[s].push_back(static_cast<int>(k));
        }
    reset_values();
    return true;
}

void Animator::reset_values() {
    values_.clear();
    for (const AnimatorParameter& p : bound_->parameters) values_.push_back(p.trigger ? 0 : p.default_value);
    state_ = bound_->states.empty() ? -1 : 0;
    time_ = 0;
    from_state_ = -1;
    from_pose_.clear();
    fade_length_ = fade_time_ = 0;
}

int Animator::part_index(Object* part) {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].object.get() == part) return static_cast<int>(i);
    // The pose at first sight becomes the part's rest pose. Clips that move the same part share
    // one entry, which is what lets a fade blend them by index.
    parts_.push_back({Handle<Object>(part), {part->local_position(), part->local_rotation()}});
    return static_cast<int>(parts_.size()) - 1;
}

void Animator::set_integer(std::string_view parameter, int value) {
    // Binding here lets a value be set before the first advance; otherwise the reset during a
    // later bind would wipe it.
    int i = bind() ? bound_->parameter_index(parameter) : -1;
    if (i < 0 || bound_->parameters[i].trigger) {
        log_warning("animator on '" + object().name() + "': no integer parameter '" + std::string(parameter) +
                    "'");
        return;
    }
    values_[i] = value;
}

int Animator::integer(std::string_view parameter) const {
    const AnimatorController* c = controller.get();
    int i = c ? c->parameter_index(parameter) : -1;
    if (i < 0 || c->parameters[i].trigger) return 0;
    return c == bound_ ? values_[i] : c->parameters[i].default_value;
}

void Animator::set_trigger(std::string_view parameter) {
    int i = bind() ? bound_->parameter_index(parameter) : -1;
    if (i < 0 || !bound_->parameters[i].trigger) {
        log_warning("animator on '" + object().name() + "': no trigger '" + std::string(parameter) + "'");
        return;
    }
    values_[i] = 1;
}

void Animator::reset_trigger(std::string_view parameter) {
    int i = bind() ? bound_->parameter_index(parameter) : -1;
    if (i >= 0 && bound_->parameters[i].trigger) values_[i] = 0;
}

bool Animator::trigger_set(std::string_view parameter) const {
    int i = bound_ && bound_ == controller.get() ? bound_->parameter_index(parameter) : -1;
    return i >= 0 && bound_->parameters[i].trigger && values_[i] != 0;
}

void Animator::cross_fade(std::string_view state, float seconds) {
    int target = bind() ? bound_->state_index(state) : -1;
    if (target < 0) {
        log_warning("animator on '" + object().name() + "': no state '" + std::string(state) + "'");
        return;
    }
    // state_ is the target during a fade, so asking again for the state being faded to does not
    // restart the fade.
    if (target != state_) begin_fade(target, seconds);
}

std::string Animator::state() const {
    return bound_ && bound_ == controller.get() && state_ >= 0 ? bound_->states[state_].name : std::string();
}

float Animator::blend() const { return fade_length_ > 0 ? clamp01(fade_time_ / fade_length_) : 1.0f; }

void Animator::advance(float dt) {
    if (!bind() || state_ < 0) return;
    dt *= std::max(speed, 0.0f);
    // Transitions are judged on the clock of the step before, and at most one is taken. The new
    // state then moves on by this step's dt, so it does not stand at 0 for a frame.
    take_transition();
    time_ += dt * bound_->states[state_].speed;
    if (fade_length_ > 0) {
        if (from_state_ >= 0) from_time_ += dt * bound_->states[from_state_].speed;
        fade_time_ += dt;
        if (fade_time_ >= fade_length_) {
            fade_length_ = fade_time_ = 0;
            from_state_ = -1;
            from_pose_.clear();
        }
    }
    current_pose(pose_);
    apply(pose_);
}

bool Animator::holds(const AnimatorTransition& t, const Route& r) const {
    // Exit time counts in clip lengths, and the clock does not wrap with a loop: with a length of
    // 2 and an exit of 0.9 it is met from 1.8 seconds on. A state without a clip counts in
    // seconds.
    if (t.exit_time >= 0) {
        const AnimationClip* clip = bound_->states[state_].clip.get();
        float length = clip && clip->length > 0 ? clip->length : 1.0f;
        if (time_ / length < t.exit_time) return false;
    }
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorCondition& c = t.conditions[k];
        const int i = r.parameters[k];
        if (i < 0) return false;
        int v = values_[i];
        bool ok = false;
        switch (c.kind) {
            case ConditionKind::Trigger:
                ok = v != 0;
                break;
            case ConditionKind::Equals:
                ok = v == c.value;
                break;
            case ConditionKind::NotEquals:
                ok = v != c.value;
                break;
            case ConditionKind::Greater:
                ok = v > c.value;
                break;
            case ConditionKind::Less:
                ok = v < c.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// The first transition, in the controller's order, that can leave the playing state and holds.
bool Animator::take_transition() {
    for (int k : leaving_[state_]) {
        const AnimatorTransition& t = bound_->transitions[k];
        const Route& r = routes_[k];
        if (!holds(t, r)) continue;
        // Only the transition that is taken uses up its triggers; one that fails leaves them set
        // for a later step.
        for (size_t c = 0; c < t.conditions.size(); ++c)
            if (t.conditions[c].kind == ConditionKind::Trigger) values_[r.parameters[c]] = 0;
        begin_fade(r.to, t.duration);
        return true;
    }
    return false;
}

void Animator::begin_fade(int state, float seconds) {
    // A fade cut short by another freezes the blended pose as the new start, so the parts do not
    // jump: leaving A to B at 0.25 starts from three quarters A and one quarter B. That pose must
    // be taken before state_ and time_ change below. Otherwise the old state plays on while it
    // fades out.
    if (seconds > 0 && fade_length_ > 0) {
        current_pose(pose_);
        from_pose_.swap(pose_);
        from_state_ = -1;
    } else if (seconds > 0) {
        from_state_ = state_;
        from_time_ = time_;
        from_pose_.clear();
    } else {
        from_state_ = -1;
        from_pose_.clear();
    }
    state_ = state;
    time_ = 0;
    fade_length_ = std::max(seconds, 0.0f);
    fade_time_ = 0;
}

void Animator::sample(int state, float time, std::vector<Pose>& out) const {
    out.resize(parts_.size());
    // Starting from rest brings back the parts that this clip does not move, instead of leaving
    // them where another state put them.
    for (size_t i = 0; i < parts_.size(); ++i) out[i] = parts_[i].rest;
    const AnimationClip* clip = bound_->states[state].clip.get();
    if (!clip) return;
    float t = clip->clip_time(time);
    const std::vector<int>& parts = tracks_of_state_[state];
    std::vector<KeyArc>& arcs = arcs_[state];
    if (arcs.size() < clip->tracks.size()) arcs.resize(clip->tracks.size());
    for (size_t i = 0; i < clip->tracks.size() && i < parts.size(); ++i) {
        if (parts[i] < 0) continue;
        const AnimationTrack& track = clip->tracks[i];
        if (!track.rotation.empty()) out[parts[i]].rotation = rotation_on(arcs[i], track.rotation, t);
        if (auto p = clip->position_at(track, t)) out[parts[i]].position = *p;
    }
}

// The track's rotation at `t`, as `AnimationClip::rotation_at` gives it: the same keys, the same
// share and the same blend, along the arc kept from the frames before while the two keys stay the
// same.
Quat Animator::rotation_on(KeyArc& arc, const std::vector<RotationKey>& keys, float t) const {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto later = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float time, const RotationKey& k) { return time < k.time; });
    auto earlier = later - 1;
    // Compares key values, not places in the list, so the arc stays right even when a state fading
    // into itself is sampled at two times in one step.
    if (!arc.known || !same_bits(arc.from, earlier->value) || !same_bits(arc.to, later->value)) {
        arc.from = earlier->value;
        arc.to = later->value;
        arc.arc = SlerpArc(arc.from, arc.to);
        arc.known = true;
    }
    float span = later->time - earlier->time;
    float share = span > 0 ? (t - earlier->time) / span : 1.0f;
    return arc.arc.at(share);
}

void Animator::current_pose(std::vector<Pose>& out) {
    // The blend weight belongs to the new state: 0.1 seconds into a fade of 0.4 gives 0.25. `out`
    // must not be from_pose_ or from_sample_, which are read after it is filled.
    sample(state_, time_, out);
    if (fade_length_ <= 0) return;
    const std::vector<Pose>* from = &from_pose_;
    if (from_state_ >= 0) {
        sample(from_state_, from_time_, from_sample_);
        from = &from_sample_;
    }
    float w = blend();
    for (size_t i = 0; i < out.size() && i < from->size(); ++i) {
        out[i].position = lerp((*from)[i].position, out[i].position, w);
        out[i].rotation = slerp((*from)[i].rotation, out[i].rotation, w);
    }
}

void Animator::apply(const std::vector<Pose>& pose) {
    for (size_t i = 0; i < parts_.size() && i < pose.size(); ++i) {
        Object* part = parts_[i].object.get();
        if (!part) continue;
        // A local position or rotation set by other code is overwritten on the next advance, even
        // if the current clip has no track for the part, since the pose then holds its rest
        // values.
        if (part->local_position() != pose[i].position) part->set_local_position(pose[i].position);
        if (part->local_rotation() != pose[i].rotation) part->set_local_rotation(pose[i].rotation);
    }
}

void register_animation_types() { TypeRegistry::global().add<Animator>("Animator"); }

}  // namespace pf
