/*
 * Turns drags on two on-screen controls into throttle and steering. Each component serves one
 * control, chosen by `Ishorizontal`, and every frame casts a ray from the pointer through the
 * control camera to see what is grabbed. While the hold lasts, the handle follows the pointer's
 * world offset from the reference in `Pos1`. The throttle stays where it is left and its travel
 * goes to `Dragvalue`; the steer calls the engine's turn methods in its outer zones and glides
 * back on release. Both also report to the tutorial hooks, which clear hints and restore the time
 * scale.
 */
#include "camera_controls/controlsdrag.h"

#include "camera_controls/touch_state.h"
#include "level_ui/helplevel.h"
#include "level_ui/uicontrol.h"
#include "menus/menupage.h"
#include "platform/describe.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "ride/engine.h"

void Controlsdrag::describe(pf::Describe<Controlsdrag>& d) {
    d.field("Button", &Controlsdrag::Button)
        .field("Cam", &Controlsdrag::Cam)
        .field("Ishorizontal", &Controlsdrag::Ishorizontal)
        .field("Diff", &Controlsdrag::Diff)
        .field("Pos1", &Controlsdrag::Pos1)
        .field("Pos2", &Controlsdrag::Pos2)
        .field("Ishold", &Controlsdrag::Ishold)
        .field("Ishold1", &Controlsdrag::Ishold1)
        .field("Initialpos", &Controlsdrag::Initialpos)
        .field("Movepos", &Controlsdrag::Movepos)
        .field("Movepos1", &Controlsdrag::Movepos1)
        .field("_engineref", &Controlsdrag::_engineref);
    d.method("Verticaldrag", &Controlsdrag::Verticaldrag)
        .method("Horizontaldrag", &Controlsdrag::Horizontaldrag)
        .method("Checkvalue", &Controlsdrag::Checkvalue)
        .method("Updatemaxspeed", &Controlsdrag::Updatemaxspeed)
        .method("Updatespeed", &Controlsdrag::Updatespeed);
}

void Controlsdrag::awake() { Obj = this; }

void Controlsdrag::start() {
    // Every level starts with a zero throttle.
    Dragvalue = 0;
    if (Button) Initialpos = Button->position();
    // The throttle's reference is its rest height, fixed for the whole level. The steer takes its
    // reference anew at each grab.
    if (!Ishorizontal) Pos1 = Initialpos.y;
    if (Engine::Obj) _engineref = Engine::Obj;
}

void Controlsdrag::update() {
    pf::input::set_multi_touch_enabled(true);
    if (Ishorizontal)
        Horizontaldrag();
    else
        Verticaldrag();
}

namespace {

pf::Vec3 pointer_screen_position() {
    pf::Vec2 p = pf::input::mouse_position();
    return {p.x, p.y, 0};
}

bool named(const std::optional<pf::RaycastHit>& h, std::string_view name) {
    // Controls are recognised by object name, so renaming them in the scene ends the grabbing.
    return h && h->object && h->object->name() == name;
}

}  // namespace

// Only what the control camera shows can be grabbed, so the track behind it never is.
std::optional<pf::RaycastHit> Controlsdrag::grab_ray(pf::Ray& out) const {
    if (!Cam) return std::nullopt;
    pf::Vec2 pointer = pf::input::mouse_position();
    out = Cam->screen_point_to_ray(pointer);
    return pf::physics::raycast(out.origin, out.direction, k_grab_ray_length,
                                static_cast<uint32_t>(Cam->culling_mask));
}

// The pointer's world point at the handle's depth in front of the camera (for the orthographic control
// camera the depth changes nothing across the screen; for a perspective one it puts the point on the
// handle's plane).
pf::Vec3 Controlsdrag::pointer_to_world(pf::Vec3 screen) const {
    // `Cam` is used unchecked, so callers test it first.
    const pf::Object& eye = Cam->object();
    float depth = Button ? pf::dot(Button->position() - eye.position(), eye.forward()) : 0;
    return Cam->screen_to_world_point({screen.x, screen.y, depth});
}

void Controlsdrag::Verticaldrag() {
    if (pf::input::mouse_button(0)) {
        hit1 = grab_ray(ray1);
        if (named(hit1, "Verticalbutton")) {
            Ishold1 = true;
            Movepos1 = pointer_screen_position();
        } else if (hit1 && Ishold1) {
            // Once held, the pointer may leave the handle as long as the ray hits something. On a
            // miss the last position stays in force, and only letting go ends the hold.
            Movepos1 = pointer_screen_position();
        }
    } else {
        Ishold1 = false;
    }
    if (Ishold1) Checkvalue();
}

void Controlsdrag::Checkvalue() {
    if (!Cam || !Button) return;
    Pos2 = pointer_to_world(Movepos1).y;
    Diff = Pos2 - Pos1;
    // Since `Pos1` is the rest height, the sum is simply the pointer's height before clamping.
    // With rest at -4 and the pointer at -3, `Diff` is 1, y is -3 and, if the bounds allow it,
    // `Dragvalue` is 1.
    float y = pf::clamp(Diff + Initialpos.y, k_throttle_bottom, k_throttle_top);
    pf::Vec3 at = Button->position();
    Button->set_position({at.x, y, at.z});
    // Taken from the clamped height, so dragging past the end of the slot adds no more throttle.
    Dragvalue = y - Initialpos.y;
    throttle_tutorial_hook(y);
}

void Controlsdrag::Horizontaldrag() {
    if (TouchState::TouchIng()) {
        hit = grab_ray(ray);
        if (hit) {
            // The reference x is taken when the grab begins: re-reading it while the handle already
            // follows the pointer would throw the handle back to rest every other frame.
            if (named(hit, "Horizontaltrack") && TouchState::TouchIng() && !Ishold && Button) {
                Ishold = true;
                // A handle still gliding back from the last release would be pulled by the tween
                // and the drag together.
                pf::tween::stop(Button.get(), pf::tween::Kind::Move);
                Pos1 = Button->position().x;
            }
            // Updated only on a hit, so a pointer that slips off everything leaves the handle at
            // its last place.
            if (Ishold) Movepos = pointer_screen_position();
        }
    }
    // Handled after the grab, so a frame that reports both touch and release ends with the control
    // let go.
    if (TouchState::TouchEnd()) {
        Ishold = false;
        if (Button)
            pf::tween::move_to(
                Button.get(),
                {{"position", Initialpos}, {"time", k_steer_return_time}, {"easetype", "Linear"}});
        Pos1 = 0;
        Pos2 = 0;
    }
    // On the release frame this returns before the zones are tested, so letting go does not
    // trigger another turn.
    if (!Ishold || !Cam || !Button) return;
    Pos2 = pointer_to_world(Movepos).x;
    Diff = Pos2 - Pos1;
    // Grabbed at a rest x of 5 with the pointer now at 6, `Diff` is 1 and the handle goes to 6,
    // within the bounds.
    float x = pf::clamp(Diff + Initialpos.x, k_steer_left_bound, k_steer_right_bound);
    pf::Vec3 at = Button->position();
    Button->set_position({x, at.y, at.z});
    // The turn call repeats every frame the handle is held in the zone; between the two zones
    // neither turn is called.
    if (x < k_steer_left_zone) {
        if (_engineref) _engineref->Turnleft();
        steer_tutorial_hook();
    }
    if (x > k_steer_right_zone) {
        if (_engineref) _engineref->Turnright();
        steer_tutorial_hook();
    }
}

// Called by name from the tutorial's tween below, which passes whole numbers; the engine stores
// them as floats.
void Controlsdrag::Updatemaxspeed(int Newvalue) {
    if (_engineref) _engineref->Maxspeed = static_cast<float>(Newvalue);
}

void Controlsdrag::Updatespeed(int Newvalue) {
    if (_engineref) _engineref->Speed = static_cast<float>(Newvalue);
}

namespace {

void unmute_unless_muted() {
    // A player who has muted the game stays muted when a hint ends.
    if (!Menupage::Ismute && UIcontrol::Obj) UIcontrol::Obj->Unmuteall();
}

void lock_throttle(Helplevel& help) {
    if (!help.Verticalset) return;
    // Rays pass by a disabled collider, so this object can't be grabbed again until something
    // turns it back on.
    if (auto* collider = help.Verticalset->get_component<pf::Collider>()) collider->set_enabled(false);
}

}  // namespace

// Level 1 teaches the throttle: up past -2.5 to start, then fully down to brake.
void Controlsdrag::throttle_tutorial_hook(float height) {
    if (!Helplevel::Obj || Helplevel::Obj->Levelnumber != Helplevel::k_throttle_lesson) return;
    Helplevel& help = *Helplevel::Obj;
    // `Helpcount` is the lesson's step, 0 to 1 to 2. Testing it makes each branch run once,
    // although the hook is called every frame of a hold.
    if (height > k_tutorial_accelerate_above && help.Helpcount == 0) {
        help.Helpcount = 1;
        pf::time::set_scale(1);
        if (help.Accelobj) help.Accelobj->set_active(false);
        lock_throttle(help);
        if (help.Showtutorialcollider) help.Showtutorialcollider->set_active(true);
        unmute_unless_muted();
    }
    // The height arrives clamped, so the lowest position equals the bound exactly and `<=` is met
    // there.
    if (height <= k_throttle_bottom && help.Helpcount == 1) {
        help.Helpcount = 2;
        pf::time::set_scale(1);
        if (help.Deaccelobj) help.Deaccelobj->set_active(false);
        lock_throttle(help);
        // Within 3 s the train is tuned down to Maxspeed 10 and Speed 50.
        float maxspeed = _engineref ? _engineref->Maxspeed : 0;
        // Without an engine both tweens start from 0, and their update methods then change
        // nothing.
        float speed = _engineref ? _engineref->Speed : 0;
        pf::Object* self = &object();
        pf::tween::value_to(self, {{"from", maxspeed},
                                   {"to", 10.0f},
                                   {"time", 3.0f},
                                   {"delay", 0.0f},
                                   {"onupdatetarget", self},
                                   {"onupdate", "Updatemaxspeed"},
                                   {"easetype", "linear"}});
        pf::tween::value_to(self, {{"from", speed},
                                   {"to", 50.0f},
                                   {"time", 3.0f},
                                   {"delay", 0.0f},
                                   {"onupdatetarget", self},
                                   {"onupdate", "Updatespeed"},
                                   {"easetype", "linear"}});
        unmute_unless_muted();
    }
}

// Level 2 teaches the steer: any push into a zone ends the hint.
void Controlsdrag::steer_tutorial_hook() {
    if (!Helplevel::Obj || Helplevel::Obj->Levelnumber != Helplevel::k_junction_lesson) return;
    Helplevel& help = *Helplevel::Obj;
    // Repeated calls while the handle stays in a zone write the same values again, so no step
    // counter is needed.
    help.Helpcount = 1;
    if (help.Turnobj) help.Turnobj->set_active(false);
    pf::time::set_scale(1);
    unmute_unless_muted();
}
