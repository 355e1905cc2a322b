#include "ride/checktrack.h"

#include <string>

#include "camera_controls/camfollow.h"
#include "platform/log.h"
#include "platform/render.h"
#include "ride/engine.h"

namespace {

constexpr int k_track_layer = 9;
constexpr int k_fall_view = 5;

uint32_t mask_without(std::initializer_list<int> layers) {
    uint32_t mask = pf::physics::k_all_layers;
    for (int layer : layers) mask &= ~pf::physics::layer_bit(layer);
    return mask;
}

bool is_track(const pf::Object& o) { return o.layer() == k_track_layer || o.name() == "Base"; }

}  // namespace

void Checktrack::describe(pf::Describe<Checktrack>& d) {
    d.field("Prevcam", &Checktrack::Prevcam).field("_maskval", &Checktrack::_maskval);
    d.method("Checktracknow", &Checktrack::Checktracknow)
        .method("Checklevelfail", &Checktrack::Checklevelfail)
        .method("Ignorelayer", &Checktrack::Ignorelayer);
}

void Checktrack::start() {
    if (auto* r = object().get_component<pf::MeshRenderer>()) r->set_enabled(false);
    _maskval = static_cast<int>(mask_without({8, 11, 13}));
    invoke_repeating("Checktracknow", 1, 1);
}

void Checktrack::Checktracknow() {
    if (Camfollow::Obj) Prevcam = Camfollow::Obj->Camview;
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
    // From now on only the fail test checks, every 3 s.
    cancel_invoke("Checktracknow");
    cancel_invoke("Checklevelfail");
    invoke("Checklevelfail", 3);
    if (train && !train->Isstop) {
        train->Disablealldownwheels();
        train->Isstop = true;
        invoke("Ignorelayer", 1);
    }
    if (Camfollow::Obj) Camfollow::Obj->Camview = k_fall_view;
}

void Checktrack::Checklevelfail() {
    Checktracknow();
    if (Engine::Obj && Engine::Obj->Isstop) Engine::Obj->Damagecart(false, 5);
}

// The train no longer collides with its passengers (layer 14).
void Checktrack::Ignorelayer() { pf::physics::set_layer_collision(8, 14, false); }
