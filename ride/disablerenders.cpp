/*
 * Turns off the mesh renderer on each listed object itself, skipping empty handles and objects
 * that have no renderer.
 */
#include "ride/disablerenders.h"

#include "platform/object.h"
#include "platform/render.h"

void Disablerenders::describe(pf::Describe<Disablerenders>& d) {
    d.field("Trackobjects", &Disablerenders::Trackobjects);
}

void Disablerenders::start() {
    for (const auto& track : Trackobjects)
        if (track)
            if (auto* r = track->get_component<pf::MeshRenderer>()) r->set_enabled(false);
}
