// The view update of the ride camera, run in every physics step.

#include "camera_controls/camera_views.h"
#include "camera_controls/camfollow.h"
#include "platform/time.h"
#include "ride/engine.h"

void Camfollow::fixed_update() {
    // The views read `Mainenine` without checking it again, so this line is what keeps them from
    // an empty handle. The fly-in is tested before the long view, so it holds back both sets of
    // views.
    if (Camview == game::camera_view::k_fly_in || !Mainenine) return;
    // While the long view is on, `Camview` keeps its value but is not run, so the close view
    // resumes once the flag drops.
    if (Iscamlong)
        run_long_view();
    else
        run_view();
}

void Camfollow::run_view() {
    float dt = pf::time::delta();
    switch (Camview) {
        case game::camera_view::k_chase_1:
            chase_view_1(dt);
            break;
        case game::camera_view::k_chase_2:
            chase_view_2(dt);
            break;
        case game::camera_view::k_orbit:
            orbit_view(dt);
            break;
        case game::camera_view::k_watch:
            look_at(lead_car_position(), 5 * dt);
            break;
        case game::camera_view::k_crash_point:
            if (_engineref && _engineref->Crashedpos) look_at(_engineref->Crashedpos->position(), 5 * dt);
            break;
        case game::camera_view::k_victory_orbit:
            victory_orbit_view(dt);
            break;
        default:
            break;  // the finish check's tweens have the camera
    }
}

void Camfollow::run_long_view() {
    float dt = pf::time::delta();
    switch (Longcamview) {
        case game::long_view::k_post:
            post_view(dt);
            break;
        case game::long_view::k_low_orbit:
            low_orbit_view(dt);
            break;
        case game::long_view::k_swinging_orbit:
            swinging_orbit_view(dt);
            break;
        default:
            break;
    }
}

// A standing train is followed at a fixed rate, a moving one the faster the faster it goes.
void Camfollow::speed_from_train(float divisor, float fallback) {
    // `Enginespeed` only decides whether the train counts as moving; the rate itself comes from
    // the body's real velocity. At 20 units/s a divisor of 10 gives 2 and a divisor of 2.5 gives
    // 8.
    bool moving = _engineref && _engineref->Enginespeed > 1;
    Speed = moving ? Mainenine->velocity().length() / divisor : fallback;
}

void Camfollow::update_orbit_anchor(float angle) {
    if (!Requirecamparent) return;
    Requirecamparent->set_position(lead_car_position() + pf::Vec3{0, 5, 0});
    // Only the heading comes from `angle`; the x and z tilt are copied from the view 2 anchor, or
    // are zero without one.
    pf::Vec3 tilt = Camview2pos ? Camview2pos->euler_angles() : pf::Vec3::zero();
    Requirecamparent->set_euler_angles({tilt.x, angle, tilt.z});
}

void Camfollow::chase_view_1(float dt) {
    speed_from_train(10, 1.5f);
    if (!Campos1 || !Requirecampos) return;
    Campos1->set_position_and_rotation(Requirecampos->position(), Requirecampos->rotation());
    // The turn runs at two thirds of the move rate. On a standing train `Speed` is 1.5, so the
    // weights are 1 * dt for turning and 1.5 * dt for moving.
    turn_toward(Campos1->rotation(), (Speed / 1.5f) * dt);
    move_toward(Campos1->position(), Speed * dt);
}

void Camfollow::chase_view_2(float dt) {
    speed_from_train(2.5f, 1.5f);
    if (!Campos1 || !Camview2pos) return;
    Campos1->set_position_and_rotation(Camview2pos->position(), Camview2pos->rotation());
    move_toward(Campos1->position(), Speed * dt);
    // This view turns twice as fast as it moves, the reverse of view 1, where turning lags behind.
    turn_toward(Campos1->rotation(), 2 * Speed * dt);
}

void Camfollow::orbit_view(float dt) {
    speed_from_train(1, 5);
    // `Camvalue` is only read here, so the orbit stands still relative to the train unless
    // something else changes the angle.
    update_orbit_anchor(Camvalue);
    move_toward(PointOnCircle(15, Camvalue, lead_car_position(), 3), 10 * dt);
    look_at(lead_car_position(), Speed * dt);
}

void Camfollow::victory_orbit_view(float dt) {
    // The angle grows per physics step and is not scaled by dt: 1.5 degrees a step closes the
    // circle in 240 steps.
    Camvalue += 1.5f;
    move_toward(PointOnCircle(10, Camvalue, lead_car_position(), 0.5f), 5 * dt);
    look_at(lead_car_position(), 3 * dt);
}

// A post beside the track: the camera eases toward a point off the marker, then the marker is put on
// the section's "Campos" for the next step.
void Camfollow::post_view(float dt) {
    if (!Campos1) return;
    pf::Vec3 post = Campos1->position() + pf::Vec3{10, -5, 5};
    move_toward(post, dt);
    if (Longcampos) Campos1->set_position(Longcampos->position());
    if (Requirecampos) {
        Campos1->set_rotation(Requirecampos->rotation());
        // `Speed` is not refreshed in this view, so the turn uses the value left by the view that
        // last set it.
        look_at(Requirecampos->position(), (Speed / 1.5f) * dt);
    }
}

void Camfollow::low_orbit_view(float dt) {
    speed_from_train(1, 5);
    // Half a degree per step makes a full turn in 720 steps. The swinging orbit adds to the same
    // angle, so either orbit carries on from where the other stopped.
    Longcamvalue += 0.5f;
    update_orbit_anchor(Longcamvalue);
    move_toward(PointOnCircle(15, Longcamvalue, lead_car_position(), -1), 3 * dt);
    look_at(lead_car_position(), 0.5f * Speed * dt);
}

void Camfollow::swinging_orbit_view(float dt) {
    speed_from_train(1, 5);
    Longcamvalue += 0.75f;
    update_orbit_anchor(Longcamvalue);
    move_toward(PointOnCircle1(10, Longcamvalue, lead_car_position(), 0), 2.5f * dt);
    look_at(lead_car_position(), Speed * dt);
}
