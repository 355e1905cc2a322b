/*
 * Reads the markers into a path once at start and hands the travel to a looping tween. Turning the
 * model is a separate chain: Setrot starts a short rotation, flips count and schedules itself
 * again.
 */
#include "camera_controls/parachute.h"

#include "platform/describe.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "ride/level_instancing.h"

void Parachute::describe(pf::Describe<Parachute>& d) {
    d.field("Speed", &Parachute::Speed).field("Pathparent", &Parachute::Pathparent);
    d.field("_Path", &Parachute::_Path).field("Islook", &Parachute::Islook).field("count", &Parachute::count);
    d.method("Setrot", &Parachute::Setrot);
}

void Parachute::start() {
    // Points already held in the field are discarded, so the path comes from the markers alone.
    _Path.clear();
    pf::Value::List points;
    if (Pathparent) {
        for (pf::Object* marker : Pathparent->children()) {
            if (auto* r = marker->get_component<pf::MeshRenderer>()) r->set_enabled(false);
            _Path.push_back(marker->position());
            points.emplace_back(marker->position());
        }
    }
    pf::tween::move_to(&object(), {{"path", points},
                                   {"time", Speed},
                                   {"easetype", "Linear"},
                                   {"looptype", "pingPong"},
                                   {"islocal", true},
                                   {"orienttopath", Islook}});
    // The first turn waits for one full pass, as the model already faces the outward way.
    if (Islook) invoke("Setrot", Speed);
}

void Parachute::Setrot() {
    if (auto* model = object().get_component_in_children<Instancelevel>()) {
        // With count 0 the model turns to 180 and count becomes 1, so the next call turns it back
        // to 0. At the default Speed of 50 the turn fills the first 5 seconds of a pass.
        pf::tween::rotate_to(&model->object(), {{"y", count == 0 ? 180.0f : 0.0f},
                                                {"time", k_turn_time},
                                                {"easetype", "Linear"},
                                                {"islocal", true}});
        count = count == 0 ? 1 : 0;
    }
    // Each invoke leads to one call, so without this line the model would turn only once. It runs
    // even when no model is found.
    invoke("Setrot", Speed);
}
