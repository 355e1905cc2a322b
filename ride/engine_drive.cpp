// One drive step of the train: the throttle becomes a push along each car's forward axis, or braking
// drag; a car at or over the cap gets more drag in every step until it falls below it.

#include "camera_controls/controlsdrag.h"
#include "level_ui/helplevel.h"
#include "platform/render.h"
#include "platform/time.h"
#include "ride/engine.h"

namespace {
constexpr float k_brake_release_below = 10;  // speed under which braking lets a held train go
constexpr float k_effects_speed = 30;        // wind particles and motion blur from this speed on
}  // namespace

void Engine::Movecart() {
    if (Myrigidbody.empty() || !Myrigidbody[0]) return;
    const float dt = pf::time::delta();
    pf::RigidBody& lead = *Myrigidbody[0];
    Direction = lead.rotation().inverse() * lead.velocity();
    apply_tutorial_clamps();
    for (int i = 0; i < Nooftrailers && i < static_cast<int>(Myrigidbody.size()); ++i)
        if (pf::RigidBody* car = Myrigidbody[i].get()) drive_car(*car, dt);
    switch_speed_effects();
}

void Engine::apply_tutorial_clamps() {
    if (!_Helpref || _Helpref->Levelnumber != Helplevel::k_throttle_lesson) return;
    if (_Helpref->Helpcount == 1) Controlsdrag::Dragvalue = pf::clamp(Controlsdrag::Dragvalue, 0.0f, 1.2f);
    // Just above zero: the train neither drives noticeably nor brakes.
    if (_Helpref->Helpcount == 2) Controlsdrag::Dragvalue = 0.000001f;
}

void Engine::drive_car(pf::RigidBody& car, float dt) {
    const float m = car.velocity().length();
    Enginespeed = m;
    if (m >= Maxspeed) {
        car.set_drag(car.drag() + 1);
        return;
    }
    if (Controlsdrag::Dragvalue <= 0) {
        car.set_drag(pf::lerp(car.drag(), 10, dt * 0.2f));
        // Braking lets go of a hold of the track; the start hold runs its full time.
        if (!Isbrake && !in_start_hold_ && Enginespeed < k_brake_release_below) {
            Isbrake = true;
            Iskinematicfalse(0.15f);
        }
        Applyspeed = 0;
        Brakesoundfunc();
    } else {
        car.set_drag(Enginespeed / 300);
        Isbrake = false;
        // One value for the whole train, eased once per car: it nears the target only gradually.
        Applyspeed = pf::lerp(Applyspeed, Speed * (Controlsdrag::Dragvalue / 10), dt * 0.025f);
        car.add_force(car.forward() * car.mass() * Applyspeed);
        if (Enginespeed > k_sound_speed)
            Airsoundfunc();
        else if (Airsound)
            Airsound->stop();
    }
    Accelarationsound();
    if (Brakesound) Brakesound->set_volume(pf::lerp(Brakesound->volume(), 0, dt));
}

// Only the wind particles and the blur follow the speed; the speed lines stay off.
void Engine::switch_speed_effects() {
    const float lead_speed = Myrigidbody[0]->velocity().length();
    if (lead_speed < k_effects_speed) {
        if (_Speedlinesparticle) _Speedlinesparticle->stop();
        if (_Airparticle) _Airparticle->set_active(false);
        pf::render::set_motion_blur_amount(0);
    } else {
        if (_Airparticle) _Airparticle->set_active(true);
        pf::render::set_motion_blur_amount(0.5f);
    }
}
