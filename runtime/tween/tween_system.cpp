/*
 * Runs timed changes on objects, one animate phase at a time. New tweens collect in incoming_ and
 * enter tweens_ and by_object_ when on_animate starts; each one that is due then passes through
 * advance, which counts down the wait, begins the run, applies the eased fraction and finishes it.
 * A tween already in tweens_ is ended by its dead mark, and sweep frees the marked ones after the
 * loop, because callbacks sent along the way can call back into add and stop.
 */
#include "runtime/tween/tween_system.h"

#include <algorithm>

#include "platform/log.h"
#include "runtime/tween/args.h"

namespace pf {

using tween::Kind;
using tween::LoopType;
using tween::Tween;

namespace {
// Frame times summed in floating point land a hair short of round numbers; this much counts as there.
constexpr double k_time_slack = 1e-6;
}  // namespace

void TweenSystem::add(std::unique_ptr<Tween> tween) {
    tween->first_frame = world_.request_frame() + 1;
    // The raw address is kept as the map key, so sweep can still find the entry once the object is
    // gone.
    tween->key = tween->object.get();
    tween->wait = std::max(0.0f, tween->timing.delay);
    incoming_.push_back(std::move(tween));
}

void TweenSystem::stop(const Object& object, std::optional<Kind> kind) {
    auto matches = [&](const std::unique_ptr<Tween>& t) {
        return t->object.get() == &object && (!kind || t->kind == *kind);
    };
    // Running tweens are only marked, since on_animate may be walking tweens_ at this moment. The
    // live object is compared as well as the key, because a key may outlast its object.
    if (const auto* list = tweens_of(&object))
        for (Tween* t : *list)
            if (t->object.get() == &object && (!kind || t->kind == *kind)) t->dead = true;
    // No callback runs while incoming_ is being walked, so these can be erased at once.
    std::erase_if(incoming_, matches);
}

int TweenSystem::count(const Object& object, std::optional<Kind> kind) const {
    auto counts = [&](const Tween& t) {
        return !t.dead && t.object.get() == &object && (!kind || t.kind == *kind);
    };
    int n = 0;
    if (const auto* list = tweens_of(&object))
        n += std::count_if(list->begin(), list->end(), [&](Tween* t) { return counts(*t); });
    for (const auto& t : incoming_) n += counts(*t);
    return n;
}

void TweenSystem::on_animate(float dt, float unscaled_dt) {
    const int64_t frame = static_cast<int64_t>(world_.clock().frame);
    for (auto& t : incoming_) {
        by_object_[t->key].push_back(t.get());
        tweens_.push_back(std::move(t));
    }
    incoming_.clear();
    // Callbacks may add tweens (to incoming_) or stop these (marking them dead); the list stays put.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        if (t.dead || frame < t.first_frame) continue;
        Object* object = t.object.get();
        if (!object) {
            t.dead = true;
            continue;
        }
        // Time stands still for an inactive object: neither the wait nor the run moves on until it
        // is active again.
        if (!object->active_in_hierarchy()) continue;
        advance(t, t.timing.ignore_timescale ? unscaled_dt : dt);
    }
    sweep();
}

void TweenSystem::sweep() {
    std::erase_if(tweens_, [this](const std::unique_ptr<Tween>& t) {
        if (!t->dead && t->object) return false;
        // Relies on each tween in tweens_ having its pointer listed under its key, which
        // on_animate sets up when it takes the tween in.
        auto it = by_object_.find(t->key);
        std::erase(it->second, t.get());
        if (it->second.empty()) by_object_.erase(it);
        return true;
    });
}

const std::vector<Tween*>* TweenSystem::tweens_of(const Object* object) const {
    auto it = by_object_.find(object);
    return it == by_object_.end() ? nullptr : &it->second;
}

void TweenSystem::advance(Tween& t, double dt) {
    if (t.waiting) {
        if (dt + k_time_slack < t.wait) {
            t.wait -= dt;
            return;
        }
        // What is left of the frame after the wait goes into the run: with 0.1 s still to wait, a
        // frame of 0.25 s starts the run at 0.15 s.
        dt -= t.wait;
        t.wait = 0;
        if (!start_run(t)) return;
    }
    t.elapsed += dt;
    // A run of zero length fails this test and goes straight to finish_run, which also keeps the
    // division below away from zero.
    if (t.elapsed + k_time_slack < t.timing.time) {
        apply(t, t.elapsed / t.timing.time);
        return;
    }
    finish_run(t, t.elapsed - t.timing.time);
}

bool TweenSystem::start_run(Tween& t) {
    t.waiting = false;
    t.elapsed = 0;
    if (!t.begun) {
        // Done on the first run only. The order matters: a repeat or a track that cannot begin
        // dies here, before replace_running has ended the tween it would have replaced.
        if (repeats_running(t) || !t.track->begin(*t.object)) {
            t.dead = true;
            return false;
        }
        replace_running(t);
        t.begun = true;
    }
    call(t, t.on_start, t.on_start.arg);
    // The on_start callback may have stopped this tween or destroyed its object, so the caller
    // must not go on without checking.
    return !t.dead && t.object;
}

void TweenSystem::finish_run(Tween& t, double leftover) {
    apply(t, 1.0);
    if (t.dead || !t.object) return;
    if (t.timing.loop == LoopType::None) {
        // Marked before on_complete is sent, so a count made inside that callback leaves this
        // tween out.
        t.dead = true;
    } else {
        if (t.timing.loop == LoopType::PingPong) t.reverse = !t.reverse;
        // With no delay the wait turns negative and advance adds it to the next frame: a 1 s run
        // that ended at 1.05 s leaves -0.05, so a next frame of 0.1 s puts the new run at 0.15 s.
        t.waiting = true;
        // The time past the end of this run counts toward the next, so cycles keep their period.
        t.wait = std::max(0.0f, t.timing.delay) - std::min(leftover, static_cast<double>(t.timing.time));
    }
    call(t, t.on_complete, t.on_complete.arg);
}

void TweenSystem::apply(Tween& t, double fraction) {
    const float run = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    // A reversed run feeds the easing backwards, so it retraces the same curve: a quarter of the
    // way in, it shows the value for 0.75.
    const float p = tween::eased(t.timing.ease, t.reverse ? 1 - run : run);
    t.track->apply(*t.object, p);
    call(t, t.on_update, t.kind == Kind::Value ? t.track->current() : t.on_update.arg);
}

// A request identical to a tween that is still running is a repeat (a request made every frame).
bool TweenSystem::repeats_running(const Tween& t) const {
    if (t.kind == Kind::Value) return false;
    if (const auto* list = tweens_of(t.key))
        for (const Tween* other : *list) {
            if (other == &t || other->dead || !other->begun || !(other->object == t.object)) continue;
            if (other->request == t.request && tween::same_args(other->args, t.args)) return true;
        }
    return false;
}

void TweenSystem::replace_running(const Tween& t) {
    if (t.kind == Kind::Value) return;
    if (const auto* list = tweens_of(t.key))
        for (Tween* other : *list)
            if (other != &t && other->begun && other->kind == t.kind && other->object == t.object)
                other->dead = true;
}

void TweenSystem::call(const Tween& t, tween::Callback& c, const Value& arg) {
    Object* target = c.target.get();
    if (c.method.empty() || !target) return;
    // A missing method is logged once per callback; on_update would otherwise repeat the warning
    // on each frame.
    if (!target->send_message(c.method, arg) && !c.reported_missing) {
        c.reported_missing = true;
        log_warning("tween " + t.request + " on '" + t.object_name + "': no component of '" + target->name() +
                    "' has a method '" + c.method + "'");
    }
}

}  // namespace pf
