#include "content/trigger_counter.h"

#include "platform/object.h"
#include "platform/physics.h"

namespace pf {

void Triggercounter::describe(Describe<Triggercounter>& d) {
    d.field("Entered", &Triggercounter::Entered).field("Left", &Triggercounter::Left);
    d.field("Lastentered", &Triggercounter::Lastentered);
}

void Triggercounter::on_trigger_enter(Collider& other) {
    ++Entered;
    Lastentered = Handle<Object>(&other.object());
}

void Triggercounter::on_trigger_exit(Collider&) { ++Left; }

}  // namespace pf
