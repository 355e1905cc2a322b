/*
 * Schedules one message to a target object when the component starts.
 */
#include "content/delayed_call.h"

#include "platform/describe.h"
#include "platform/object.h"

namespace game {

void DelayedCall::describe(pf::Describe<DelayedCall>& d) {
    d.field("Target", &DelayedCall::target).field("Method", &DelayedCall::method);
    d.field("Delay", &DelayedCall::delay).between(0, 3600);
    d.method("Call", &DelayedCall::call);
}

void DelayedCall::start() { invoke("Call", delay); }

void DelayedCall::call() {
    // Target and method are tested when the delay has run out, not at start; if either is empty,
    // nothing is sent.
    if (target && !method.empty()) target->send_message(method);
}

}  // namespace game
