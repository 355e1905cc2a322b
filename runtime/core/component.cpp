/*
 * Keeps a component's enabled setting and forwards its delayed calls and sequences to the world,
 * with the component itself as the key. enabled_ is what was asked for, while live_ tells whether
 * the component is running now.
 */
#include "platform/component.h"

#include "runtime/core/world_impl.h"

namespace pf {

World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The setting is already stored, so on an inactive object it changes nothing more for now.
    if (destroy_requested_ || !object_->active_in_hierarchy()) return;
    if (enabled) {
        object_->world().refresh_activation(*object_);
    } else if (live_) {
        // Cleared before the hook, so code called from on_disable already sees
        // is_active_and_enabled return false.
        live_ = false;
        on_disable();
    }
}

bool Component::is_active_and_enabled() const { return live_ && !destroy_requested_; }

void Component::invoke(std::string_view method, float delay) {
    world().schedule_call(*this, method, delay, 0, false);
}

void Component::invoke_repeating(std::string_view method, float delay, float period) {
    world().schedule_call(*this, method, delay, period, true);
}

void Component::cancel_invoke(std::string_view method) { world().cancel_calls(*this, method, false); }
// With the last argument true the method name is ignored, so an empty one matches every call.
void Component::cancel_invoke() { world().cancel_calls(*this, {}, true); }
bool Component::is_invoking(std::string_view method) const { return world().has_calls(*this, method, false); }
bool Component::is_invoking() const { return world().has_calls(*this, {}, true); }

void Component::start_sequence(Sequence sequence) { world().start_sequence(*this, std::move(sequence)); }
void Component::stop_all_sequences() { world().stop_sequences(*this); }

}  // namespace pf
