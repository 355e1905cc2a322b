/*
 * Keeps running totals of trigger enter and exit calls and a handle to the latest object to enter,
 * and describes all three as fields.
 */
#include "content/trigger_counter.h"

#include "platform/object.h"
#include "platform/physics.h"

namespace game {

void TriggerCounter::describe(pf::Describe<TriggerCounter>& d) {
    d.field("Entered", &TriggerCounter::entered).field("Left", &TriggerCounter::left);
    d.field("Lastentered", &TriggerCounter::last_entered);
}

void TriggerCounter::on_trigger_enter(pf::Collider& other) {
    ++entered;
    last_entered = pf::Handle<pf::Object>(&other.object());
}

// Leaves `last_entered` as it is, even if that object is the one leaving.
void TriggerCounter::on_trigger_exit(pf::Collider&) { ++left; }

}  // namespace game
