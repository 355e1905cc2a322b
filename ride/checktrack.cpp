/*
 * Probes below the object once a second to tell whether the ride is still on track. A miss stops
 * the train, switches the camera to the watch view and replaces the repeating probe with a delayed
 * fail test. That test probes again and damages the cart if the train is still stopped; another
 * miss books the next test.
 */
#include "ride/checktrack.h"

#include <string>

#include "camera_controls/camera_views.h"
#include "camera_controls/camfollow.h"
#include "camera_controls/charactercontrollernew.h"
#include "platform/log.h"
#include "platform/render.h"
#include "ride/engine.h"
#include "ride/physics_layers.h"
#include "ride/ride_end.h"

namespace {

bool is_track(const pf::Object& o) { return o.layer() == game::layers::k_track || o.name() == "Base"; }

}  // namespace

void Checktrack::describe(pf::Describe<Checktrack>& d) {
    d.field("Prevcam", &Checktrack::Prevcam).field("_maskval", &Checktrack::_maskval);
    d.method("Checktracknow", &Checktrack::Checktracknow)
        .method("Checklevelfail", &Checktrack::Checklevelfail)
        .method("Ignorelayer", &Checktrack::Ignorelayer);
}

void Checktrack::start() {
    if (auto* r = object().get_component<pf::MeshRenderer>()) r->set_enabled(false);
    // Overrides any value loaded into the described field.
    _maskval = static_cast<int>(game::layers::k_track_check_mask);
    invoke_repeating("Checktracknow", 1, 1);
}

void Checktrack::Checktracknow() {
    if (Camfollow::Obj) Prevcam = Camfollow::Obj->Camview;
    // Casts along the object's own down axis, not the world's, so the probe tilts with it.
    hit = pf::physics::raycast(object().position(), -object().up(), k_ray_length,
                               static_cast<uint32_t>(_maskval));
    Engine* train = Engine::Obj.get();
    if (hit && hit->object && is_track(*hit->object)) {
        cancel_invoke("Checklevelfail");
        if (train) train->Isstop = false;
        if (Camfollow::Obj) Camfollow::Obj->Camview = Prevcam;
        return;
    }
    if (hit && hit->object)
        pf::log("Off track" + hit->object->name() + " " + std::to_string(hit->object->layer()));
    game::note_ride_end(game::Rideendcause::Offtrack);
    // From now on only the fail test checks, every 3 s.
    cancel_invoke("Checktracknow");
    // Clearing a pending test first keeps a single one booked.
    cancel_invoke("Checklevelfail");
    invoke("Checklevelfail", k_grace_seconds);
    // Repeated misses find Isstop already set, so the wheels are disabled and Ignorelayer is
    // booked once per stop.
    if (train && !train->Isstop) {
        train->Disablealldownwheels();
        train->Isstop = true;
        invoke("Ignorelayer", 1);
    }
    if (Camfollow::Obj) Camfollow::Obj->Camview = game::camera_view::k_watch;
    if (Charactercontrollernew::obj) Charactercontrollernew::obj->Allpassengerscrashed();
}

void Checktrack::Checklevelfail() {
    Checktracknow();
    // Must follow the probe, which has just cleared Isstop on track or set it off track.
    if (Engine::Obj && Engine::Obj->Isstop) Engine::Obj->Damagecart(false, game::camera_view::k_watch);
}

// The train no longer collides with its passengers.
void Checktrack::Ignorelayer() {
    // Applies to the whole layer pair, not just this train.
    pf::physics::set_layer_collision(game::layers::k_train, game::layers::k_passengers, false);
}
