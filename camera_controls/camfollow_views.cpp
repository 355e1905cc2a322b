// The view update of the ride camera, run in every physics step.

#include "camera_controls/camera_views.h"
#include "camera_controls/camfollow.h"
#include "platform/time.h"
#include "ride/engine.h"

void Camfollow::fixed_update() {
    if (Camview == camera_view::k_fly_in || !Mainenine) return;
    if (Iscamlong)
        Runlongview();
    else
        Runview();
}

void Camfollow::Runview() {
    float dt = pf::time::delta();
    switch (Camview) {
        case camera_view::k_chase_1:
            Chaseview1(dt);
            break;
        case camera_view::k_chase_2:
            Chaseview2(dt);
            break;
        case camera_view::k_orbit:
            Orbitview(dt);
            break;
        case camera_view::k_watch:
            Lookat(Leadcar(), 5 * dt);
            break;
        case camera_view::k_crash_point:
            if (_engineref && _engineref->Crashedpos) Lookat(_engineref->Crashedpos->position(), 5 * dt);
            break;
        case camera_view::k_victory_orbit:
            Victoryview(dt);
            break;
        default:
            break;  // the finish check's tweens have the camera
    }
}

void Camfollow::Runlongview() {
    float dt = pf::time::delta();
    switch (Longcamview) {
        case long_view::k_post:
            Longview1(dt);
            break;
        case long_view::k_low_orbit:
            Longview2(dt);
            break;
        case long_view::k_swinging_orbit:
            Longview3(dt);
            break;
        default:
            break;
    }
}

// A standing train is followed at a fixed rate, a moving one the faster the faster it goes.
void Camfollow::Speedfromtrain(float divisor, float fallback) {
    bool moving = _engineref && _engineref->Enginespeed > 1;
    Speed = moving ? Mainenine->velocity().length() / divisor : fallback;
}

void Camfollow::Updateorbitanchor(float angle) {
    if (!Requirecamparent) return;
    Requirecamparent->set_position(Leadcar() + pf::Vec3{0, 5, 0});
    pf::Vec3 tilt = Camview2pos ? Camview2pos->euler_angles() : pf::Vec3::zero();
    Requirecamparent->set_euler_angles({tilt.x, angle, tilt.z});
}

void Camfollow::Chaseview1(float dt) {
    Speedfromtrain(10, 1.5f);
    if (!Campos1 || !Requirecampos) return;
    Campos1->set_position_and_rotation(Requirecampos->position(), Requirecampos->rotation());
    Turntoward(Campos1->rotation(), (Speed / 1.5f) * dt);
    Movetoward(Campos1->position(), Speed * dt);
}

void Camfollow::Chaseview2(float dt) {
    Speedfromtrain(2.5f, 1.5f);
    if (!Campos1 || !Camview2pos) return;
    Campos1->set_position_and_rotation(Camview2pos->position(), Camview2pos->rotation());
    Movetoward(Campos1->position(), Speed * dt);
    Turntoward(Campos1->rotation(), 2 * Speed * dt);
}

void Camfollow::Orbitview(float dt) {
    Speedfromtrain(1, 5);
    Updateorbitanchor(Camvalue);
    Movetoward(PointOnCircle(15, Camvalue, Leadcar(), 3), 10 * dt);
    Lookat(Leadcar(), Speed * dt);
}

void Camfollow::Victoryview(float dt) {
    Camvalue += 1.5f;
    Movetoward(PointOnCircle(10, Camvalue, Leadcar(), 0.5f), 5 * dt);
    Lookat(Leadcar(), 3 * dt);
}

// A post beside the track: the camera eases toward a point off the marker, then the marker is put on
// the section's "Campos" for the next step.
void Camfollow::Longview1(float dt) {
    if (!Campos1) return;
    pf::Vec3 post = Campos1->position() + pf::Vec3{10, -5, 5};
    Movetoward(post, dt);
    if (Longcampos) Campos1->set_position(Longcampos->position());
    if (Requirecampos) {
        Campos1->set_rotation(Requirecampos->rotation());
        Lookat(Requirecampos->position(), (Speed / 1.5f) * dt);
    }
}

void Camfollow::Longview2(float dt) {
    Speedfromtrain(1, 5);
    Longcamvalue += 0.5f;
    Updateorbitanchor(Longcamvalue);
    Movetoward(PointOnCircle(15, Longcamvalue, Leadcar(), -1), 3 * dt);
    Lookat(Leadcar(), 0.5f * Speed * dt);
}

void Camfollow::Longview3(float dt) {
    Speedfromtrain(1, 5);
    Longcamvalue += 0.75f;
    Updateorbitanchor(Longcamvalue);
    Movetoward(PointOnCircle1(10, Longcamvalue, Leadcar(), 0), 2.5f * dt);
    Lookat(Leadcar(), Speed * dt);
}
