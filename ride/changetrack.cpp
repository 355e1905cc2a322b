/*
 * Shows one pair of track pieces and hides the other at start, then swaps the pairs when Changenow
 * runs.
 */
#include "ride/changetrack.h"

#include "platform/render.h"

namespace {
void set_active(const pf::Handle<pf::Object>& o, bool active) {
    // An unset or destroyed piece is skipped, so slots may stay empty.
    if (o) o->set_active(active);
}
}  // namespace

void Changetrack::describe(pf::Describe<Changetrack>& d) {
    d.field("Tracktobechanged", &Changetrack::Tracktobechanged)
        .field("Tracktobechangebase", &Changetrack::Tracktobechangebase)
        .field("Tracktobedisappear", &Changetrack::Tracktobedisappear)
        .field("Trackbasedisappear", &Changetrack::Trackbasedisappear)
        .field("Getdirection", &Changetrack::Getdirection);
    d.method("Changenow", &Changetrack::Changenow);
}

void Changetrack::start() {
    // Hides only the object's own mesh; the object itself stays active.
    if (auto* r = object().get_component<pf::MeshRenderer>()) r->set_enabled(false);
    set_active(Tracktobechanged, false);
    set_active(Tracktobechangebase, false);
    set_active(Tracktobedisappear, true);
    set_active(Trackbasedisappear, true);
}

// Sets fixed states instead of toggling, so a second call does not swap the pieces back.
void Changetrack::Changenow() {
    set_active(Tracktobechanged, true);
    set_active(Tracktobechangebase, true);
    set_active(Tracktobedisappear, false);
    set_active(Trackbasedisappear, false);
}
