// The frame loop of World.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/log.h"
#include "runtime/core/world_impl.h"

namespace pf {

namespace {
// In their declared order. A hook may create a new system: one placed later runs in this same walk.
template <class Systems, class Fn>
void each_system(const Systems& systems_in_order, Fn fn) {
    // The walk holds iterators, so the container must keep its storage while a hook adds a system.
    for (System* s : systems_in_order)
        if (s) fn(*s);
}
}  // namespace

// Runs one frame. The clock shows fixed time during the fixed steps and frame time from update on,
// so game code reads time and delta the same way in both. Destruction is flushed after on_render,
// so what systems draw from is not freed halfway through the frame.
void World::step(float unscaled_dt) {
    using wall = std::chrono::steady_clock;
    const auto frame_began = wall::now();
    auto timed = [](double& into, auto&& work) {
        const auto began = wall::now();
        work();
        into += std::chrono::duration<double>(wall::now() - began).count();
    };
    FrameProfile& p = profile_;
    Clock& c = clock_;
    impl_->in_frame = true;
    c.unscaled_delta = unscaled_dt;
    c.unscaled_time += unscaled_dt;
    const float scaled_dt = unscaled_dt * c.time_scale;
    const double frame_start_time = c.time;

    each_system(impl_->systems_in_order, [](System& s) { s.on_frame_begin(); });
    timed(p.game, [&] { run_starts(); });

    c.accumulator += scaled_dt;
    int steps = 0;
    // The tolerance lets a step run when rounding leaves the accumulator a hair short; the cap
    // bounds the work of one frame.
    while (c.accumulator >= Clock::k_fixed_step - 1e-7 && steps < Clock::k_max_steps_per_frame) {
        c.accumulator -= Clock::k_fixed_step;
        c.fixed_time += Clock::k_fixed_step;
        c.in_fixed_step = true;
        c.delta = Clock::k_fixed_step;
        c.time = c.fixed_time;
        timed(p.game, [&] { run_phase(k_phase_fixed_update); });
        timed(p.physics, [&] {
            each_system(impl_->systems_in_order, [](System& s) { s.on_physics_step(Clock::k_fixed_step); });
        });
        c.in_fixed_step = false;
        // Run after every step, so what a step created is started before the next step or update.
        timed(p.game, [&] { run_starts(); });
        ++steps;
    }
    // Reaching the cap with no more than one step left over is no backlog, and that remainder is
    // kept.
    if (steps == Clock::k_max_steps_per_frame && c.accumulator > Clock::k_fixed_step)
        c.accumulator = 0;  // a frame far too long: drop the backlog rather than spiral

    // Counted from the time saved at the start, because the fixed steps overwrote c.time.
    c.time = frame_start_time + scaled_dt;
    c.delta = scaled_dt;
    timed(p.game, [&] {
        run_phase(k_phase_update);
        run_calls();
        run_sequences();
    });
    each_system(impl_->systems_in_order, [&](System& s) { s.on_animate(scaled_dt, unscaled_dt); });
    timed(p.game, [&] { run_phase(k_phase_late_update); });
    each_system(impl_->systems_in_order, [](System& s) { s.on_render(); });
    timed(p.game, [&] { flush_destroyed(); });
    each_system(impl_->systems_in_order, [](System& s) { s.on_frame_end(); });
    impl_->in_frame = false;
    ++c.frame;
    p.total += std::chrono::duration<double>(wall::now() - frame_began).count();
}

void World::simulate(float seconds, float dt) {
    // The small subtraction absorbs rounding in the division: a ratio of 60.00001 gives 60 frames,
    // not 61, while 60.5 still gives 61. dt must be above zero.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4));
    for (int i = 0; i < frames; ++i) step(dt);
}

// ---- calls by name ----

void World::schedule_call(Component& target, std::string_view method, float delay, float period,
                          bool repeating) {
    // The name is resolved now, so an unknown method is logged here and nothing is scheduled.
    const MethodDesc* m = target.type().method(method);
    if (!m) {
        log_error("invoke: " + target.type().name + " on '" + target.object().name() + "' has no method '" +
                  std::string(method) + "'");
        return;
    }
    auto call = std::make_unique<PendingCall>();
    call->target = Handle<Component>(&target);
    call->target_ptr = &target;
    call->method = m;
    call->due = clock_.time + std::max(0.0f, delay);
    call->period = period;
    call->repeating = repeating;
    // run_calls needs a frame number above this one, so even a zero delay does not run at once.
    call->scheduled_frame = impl_->frame_now(clock_);
    call->order = impl_->next_call_order++;
    impl_->calls.push_back(std::move(call));
}

void World::cancel_calls(const Component& target, std::string_view method, bool all_methods) {
    // Calls are only marked here; run_calls may be holding pointers to them and erases them when
    // its pass is over.
    for (auto& call : impl_->calls)
        if (call->target_ptr == &target && (all_methods || call->method->name == method))
            call->cancelled = true;
}

bool World::has_calls(const Component& target, std::string_view method, bool all_methods) const {
    for (const auto& call : impl_->calls)
        if (!call->cancelled && call->target && call->target_ptr == &target &&
            (all_methods || call->method->name == method))
            return true;
    return false;
}

size_t World::pending_call_count() const {
    size_t n = 0;
    for (const auto& call : impl_->calls) n += !call->cancelled && call->target;
    return n;
}

void World::run_calls() {
    const int64_t frame = static_cast<int64_t>(clock_.frame);
    // Each call has its own allocation, so these pointers stay valid when a running method
    // schedules more and the list grows.
    std::vector<PendingCall*> due;
    for (auto& call : impl_->calls)
        if (!call->cancelled && call->due <= clock_.time + 1e-9 && frame > call->scheduled_frame)
            due.push_back(call.get());
    // Earliest first; calls due at the same time run in the order they were scheduled.
    std::sort(due.begin(), due.end(), [](const PendingCall* a, const PendingCall* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (PendingCall* call : due) {
        // Checked again because a call that ran earlier in this pass may have cancelled this one
        // or destroyed its target.
        if (call->cancelled || !call->target) continue;
        // Marked before the method runs, so is_invoking no longer counts it there and a new invoke
        // adds a separate entry.
        if (!call->repeating) call->cancelled = true;  // done once it runs
        call->method->call(*call->target.get(), Value{});
        if (call->repeating && !call->cancelled) {
            // Adding to the due time avoids drift: due at 1.0 with period 0.5 and run at 1.02, it
            // is next due at 1.5. A zero period runs once a frame.
            call->due = call->period > 0 ? call->due + call->period : clock_.time;
            call->scheduled_frame = frame;
        }
    }
    std::erase_if(impl_->calls, [](const auto& call) { return call->cancelled || !call->target; });
}

// ---- timed sequences ----

int64_t World::request_frame() const { return impl_->frame_now(clock_); }

void World::start_sequence(Component& owner, Sequence sequence) {
    // The world owns the coroutine from here on and must destroy it, either just below or in
    // sweep_sequences.
    Sequence::Handle h = sequence.release();
    if (!h) return;
    if (owner.destroy_requested_) {
        h.destroy();
        return;
    }
    impl_->sequences.push_back({&owner, h, false});
    // An index rather than a reference, since resuming may start further sequences and reallocate
    // the list. The raised depth holds back sweeping, so the index stays right.
    size_t index = impl_->sequences.size() - 1;
    ++impl_->resuming_depth;
    h.resume();  // runs to its first wait
    --impl_->resuming_depth;
    if (h.done()) impl_->sequences[index].cancelled = true;
    if (impl_->resuming_depth == 0) sweep_sequences();
}

void World::stop_sequences(const Component& owner) {
    bool any = false;
    for (auto& s : impl_->sequences)
        if (s.owner == &owner && !s.cancelled) s.cancelled = any = true;
    // When called from inside a running sequence this only marks; the outermost resume sweeps once
    // it returns.
    if (any && impl_->resuming_depth == 0) sweep_sequences();
}

void World::sweep_sequences() {
    // A frame is destroyed only when no sequence is running, so a sequence may stop itself.
    if (impl_->resuming_depth > 0) return;
    auto& list = impl_->sequences;
    for (auto& s : list)
        if (s.cancelled && s.handle) {
            s.handle.destroy();
            s.handle = {};
        }
    std::erase_if(list, [](const SequenceEntry& s) { return !s.handle; });
}

void World::run_sequences() {
    const int64_t frame = static_cast<int64_t>(clock_.frame);
    // The count is fixed first: sequences started during this pass have already run to their first
    // wait and are not looked at until the next one.
    size_t count = impl_->sequences.size();
    ++impl_->resuming_depth;
    for (size_t i = 0; i < count; ++i) {
        // Copied because the resume below may grow the list and leave a reference dangling.
        SequenceEntry entry = impl_->sequences[i];
        if (entry.cancelled || !entry.handle) continue;
        auto& p = entry.handle.promise();
        double now = p.unscaled ? clock_.unscaled_time : clock_.time;
        // Both the time and the frame must have passed, so a wait of zero seconds still lasts
        // until a later frame.
        if (now + 1e-9 < p.wake_time || frame <= p.wake_after_frame) continue;
        entry.handle.resume();
        if (entry.handle.done()) impl_->sequences[i].cancelled = true;
    }
    --impl_->resuming_depth;
    sweep_sequences();
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    World& w = World::current();
    auto& p = h.promise();
    p.unscaled = unscaled;
    // Measured on the clock that run_sequences will compare with, chosen by the same flag.
    p.wake_time = (unscaled ? w.clock().unscaled_time : w.clock().time) + seconds;
    p.wake_after_frame = w.request_frame();
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    World& w = World::current();
    auto& p = h.promise();
    p.unscaled = false;
    // A wake time of 0 has already passed, which leaves the frame number alone to decide.
    p.wake_time = 0;
    p.wake_after_frame = w.request_frame();
}

}  // namespace pf
