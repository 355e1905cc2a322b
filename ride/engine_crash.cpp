// The end of a ride gone wrong: a crash turns the train into wreckage once (the hold let go, wheels
// and couplings removed or the cars blown apart, the sounds and the countdown stopped) and hands the
// level over to the fail path. Leaving the track is milder: only the lower wheels and the couplings
// go, and the off-track check decides later whether that becomes a crash.

#include <string>

#include "camera_controls/camera_views.h"
#include "camera_controls/camfollow.h"
#include "level_ui/uicontrol.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "ride/engine.h"
#include "ride/engineref.h"
#include "ride/physics_layers.h"
#include "ride/ride_end.h"

namespace {

void set_camera_view(int view) {
    if (Camfollow::Obj) Camfollow::Obj->Camview = view;
}

void destroy_object_of(const pf::Handle<pf::RigidBody>& body) {
    if (body) pf::destroy(&body->object());
}

std::string text(pf::Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

void Engine::Damagecart(bool Isdamage, int Camvalue) {
    if (Iscrashed) return;
    Camfollow::Iscamlong = false;
    Resetcart(false);
    if (UIcontrol::Obj && UIcontrol::Obj->Retrybtn) UIcontrol::Obj->Retrybtn->set_active(true);
    if (Isdamage) {
        for (const auto& wheel : Allwheels)
            if (wheel) wheel->object().set_active(false);
        Blast();
    } else {
        set_camera_view(Camvalue);
        Disablealljoints();
    }
    Iscrashed = true;
    Isstop = true;
    if (UIcontrol::Obj) UIcontrol::Obj->Stoptimer();
    if (!_engineref.empty() && _engineref[0]) _engineref[0]->Levelfailednow();
    pf::physics::set_layer_collision(game::layers::k_train, game::layers::k_passengers, false);
}

// Also after an earlier crash: the camera looks at the point where the computer train touched.
void Engine::DamagebyAI() {
    game::note_ride_end(game::Rideendcause::Computertrain);
    Damagecart(true, game::camera_view::k_crash_point);
    set_camera_view(game::camera_view::k_crash_point);
}

void Engine::Blast() { start_sequence(blast_after_a_while()); }

pf::Sequence Engine::blast_after_a_while() {
    co_await pf::wait_seconds(0.01f);
    for (const auto& car : Myrigidbody)
        if (car) car->add_explosion_force(car->mass() * 150, car->position(), 200, 5);
}

void Engine::Disablealljoints() {
    for (const auto& wheel : Allwheels) destroy_object_of(wheel);
    for (const auto& car : Myrigidbody)
        if (car) {
            car->set_interpolate(true);
            car->set_drag(0);
        }
    for (const auto& joint : Alljoints) destroy_object_of(joint);
    Muteallsounds();
}

void Engine::Disablealldownwheels() {
    for (const auto& wheel : Allwheels)
        if (wheel && wheel->object().name().find("down") != std::string::npos) destroy_object_of(wheel);
    for (const auto& joint : Alljoints) destroy_object_of(joint);
    for (const auto& car : Myrigidbody)
        if (car) car->set_drag(0);
    Muteallsounds();
    if (Crashsound) {
        Crashsound->clip = Falloftracksoundclip;
        Crashsound->play();
    }
}

void Engine::Breakalljoints() {
    for (const auto& joint : Alljoints)
        if (joint) joint->object().set_active(false);
}

void Engine::Setsavepointvalues() {
    Savepointpos.assign(_engineref.size(), {});
    Savepointrot.assign(_engineref.size(), {});
    for (size_t i = 0; i < _engineref.size() && i < Myrigidbody.size(); ++i) {
        if (!Myrigidbody[i]) continue;
        const pf::Object& car = Myrigidbody[i]->object();
        Savepointpos[i] = car.position();
        Savepointrot[i] = car.euler_angles();
        pf::log("Pos " + text(Savepointpos[i]));
    }
}

void Engine::Resetsavepointplayer() {
    for (size_t i = 0; i < _engineref.size() && i < Myrigidbody.size(); ++i) {
        if (!Myrigidbody[i] || i >= Savepointpos.size() || i >= Savepointrot.size()) continue;
        Myrigidbody[i]->object().set_position_and_rotation(Savepointpos[i], pf::Quat::euler(Savepointrot[i]));
    }
}
