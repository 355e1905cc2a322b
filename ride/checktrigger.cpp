/*
 * Takes the shared engine once in `start`; an entry then counts only if the tag, the `Changetrack`
 * component and that engine are all there, tested in that order.
 */
#include "ride/checktrigger.h"

#include "platform/log.h"
#include "ride/changetrack.h"
#include "ride/engine.h"

void Checktrigger::describe(pf::Describe<Checktrigger>& d) {
    d.field("_engineref", &Checktrigger::_engineref);
}

void Checktrigger::start() {
    if (Engine::Obj) _engineref = Engine::Obj;
}

void Checktrigger::on_trigger_enter(pf::Collider& other) {
    pf::log("Is triggered");
    pf::Object& volume = other.object();
    if (volume.compare_tag("Changetrack") && volume.get_component<Changetrack>() && _engineref)
        _engineref->Triggerobj = &volume;
}
