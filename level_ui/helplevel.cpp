/*
 * Runs the two tutorial lessons by switching hint objects, the grab colliders of the HUD controls
 * and the time scale. `start` picks a lesson from `Levelnumber`; its preparation locks controls
 * and parks the picture out of sight, and the `Helpcount1` and `Helpcount2` steps then show a hint
 * and unlock the control it needs. `Showtutnow` finds the controller through the shared `Obj`
 * handle and asks it to replay the picture, while `Fingeranim` works on its own object alone.
 */
#include "level_ui/helplevel.h"

#include "camera_controls/touch_state.h"
#include "level_ui/uicontrol.h"
#include "platform/describe.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace {

constexpr float k_tap_ray_length = 100;

void show(const pf::Handle<pf::Object>& o, bool shown) {
    if (o) o->set_active(shown);
}

// A control is grabbed through its collider; without one there is nothing to switch.
void enable_control(const pf::Handle<pf::Object>& o, bool on) {
    if (!o) return;
    if (auto* collider = o->get_component<pf::Collider>()) collider->set_enabled(on);
}

void mute_game() {
    if (UIcontrol::Obj) UIcontrol::Obj->Muteall();
}

}  // namespace

void Helplevel::describe(pf::Describe<Helplevel>& d) {
    d.field("Levelnumber", &Helplevel::Levelnumber).field("Helpcount", &Helplevel::Helpcount);
    d.field("Accelobj", &Helplevel::Accelobj).field("Deaccelobj", &Helplevel::Deaccelobj);
    d.field("Turnobj", &Helplevel::Turnobj).field("Showtutorialcollider", &Helplevel::Showtutorialcollider);
    d.field("Showtutimg", &Helplevel::Showtutimg);
    d.field("Horizontalset", &Helplevel::Horizontalset).field("Verticalset", &Helplevel::Verticalset);
    // `invoke` is given "Level2help" and "Starthelp" as strings, so keep those spellings the same
    // here and at the calls.
    d.method("Level1help", &Helplevel::Level1help).method("Level2help", &Helplevel::Level2help);
    d.method("Starthelp", &Helplevel::Starthelp);
    d.method("Helpcount1", &Helplevel::Helpcount1).method("Helpcount2", &Helplevel::Helpcount2);
    d.method("Showtutimgnow", &Helplevel::Showtutimgnow);
}

void Helplevel::awake() { Obj = this; }

void Helplevel::on_destroy() {
    // Clears the handle only while it still points here, so a controller destroyed after another
    // has woken does not erase the newer one.
    if (Obj.get() == this) Obj = {};
}

void Helplevel::start() {
    // Binding comes first because the lesson code below switches colliders through these two
    // handles.
    bind_hud_controls();
    if (Levelnumber == k_throttle_lesson) {
        Level1help();
    } else if (Levelnumber == k_junction_lesson) {
        // The steer is locked at once, not when the lesson is prepared, so it cannot be grabbed
        // during the delay.
        enable_control(Horizontalset, false);
        invoke("Level2help", k_junction_lesson_delay);
    }
}

// The grab colliders are the HUD's: the steer's track and the throttle's handle.
void Helplevel::bind_hud_controls() {
    // With no HUD, or no set of that name in it, a handle keeps the value it already had.
    if (!UIcontrol::Obj) return;
    pf::Object& hud = UIcontrol::Obj->object();
    if (pf::Object* steer = hud.find_child("Horizontalset"))
        Horizontalset = steer->find_child("Horizontaltrack");
    if (pf::Object* throttle = hud.find_child("Verticalset"))
        Verticalset = throttle->find_child("Verticalbutton");
}

void Helplevel::Level1help() {
    show(Accelobj, false);
    invoke("Starthelp", k_throttle_hint_delay);
    enable_control(Horizontalset, false);
    enable_control(Verticalset, false);
    show(Showtutorialcollider, false);
    if (Showtutimg) {
        // The picture turns transparent almost at once and makes its later slide unseen; it
        // appears only when `Showtutimgnow` fades it in.
        pf::tween::fade_to(Showtutimg.get(), {{"a", 0.0f}, {"time", 0.001f}});
        pf::tween::move_to(Showtutimg.get(), {{"x", 5.925f}, {"time", 0.5f}, {"delay", 2.0f}});
    }
}

// Leaves only the throttle usable: the steer stays locked until `Helpcount2(0)` opens it together
// with the junction hint.
void Helplevel::Level2help() {
    show(Turnobj, false);
    enable_control(Horizontalset, false);
    enable_control(Verticalset, true);
    if (Showtutimg) {
        pf::tween::fade_to(Showtutimg.get(), {{"a", 0.0f}, {"time", 0.001f}});
        pf::tween::move_to(Showtutimg.get(), {{"x", -4.0f}, {"time", 0.5f}, {"delay", 2.0f}});
    }
    show(Showtutorialcollider, true);
}

// Reads `Helpcount` when the delay ends, not when the call was scheduled, so a step changed in
// between is the one shown.
void Helplevel::Starthelp() { Helpcount1(Helpcount); }

// Step 0 keeps time running and step 1 freezes it and removes the tap target. Any other number
// returns before the mute and changes nothing.
void Helplevel::Helpcount1(int tempHelpcount) {
    if (tempHelpcount == 0) {
        pf::time::set_scale(1);
        show(Accelobj, true);
        enable_control(Verticalset, true);
    } else if (tempHelpcount == 1) {
        pf::time::set_scale(0);
        show(Deaccelobj, true);
        enable_control(Verticalset, true);
        show(Showtutorialcollider, false);
    } else {
        return;
    }
    mute_game();
}

// Both steps freeze time; they differ in the hint shown and in the control unlocked, the steer for
// 0 and the throttle for 1.
void Helplevel::Helpcount2(int tempHelpcount) {
    if (tempHelpcount == 0) {
        pf::time::set_scale(0);
        show(Turnobj, true);
        enable_control(Horizontalset, true);
    } else if (tempHelpcount == 1) {
        pf::time::set_scale(0);
        show(Deaccelobj, true);
        enable_control(Verticalset, true);
    } else {
        return;
    }
    mute_game();
}

// A new tap stops the fades under way and fades in again from the alpha the picture has now.
void Helplevel::Showtutimgnow() {
    if (!Showtutimg) return;
    pf::Object* picture = Showtutimg.get();
    pf::tween::stop(picture);
    pf::tween::fade_to(picture, {{"a", 0.8f}, {"time", 0.5f}, {"easetype", "Linear"}});
    // Both delays count from the tap: the picture reaches 0.8 at 0.5 s, holds until 2 s and is
    // gone at 2.5 s.
    pf::tween::fade_to(picture, {{"a", 0.0f}, {"time", 0.5f}, {"delay", 2.0f}, {"easetype", "Linear"}});
}

void Showtutnow::describe(pf::Describe<Showtutnow>&) {}

void Showtutnow::update() {
    pf::Vec2 at;
    if (!game::pointer_released(at) || !UIcontrol::Obj || !UIcontrol::Obj->Cam) return;
    pf::Ray ray = UIcontrol::Obj->Cam->screen_point_to_ray(at);
    auto hit = pf::physics::raycast(ray.origin, ray.direction, k_tap_ray_length);
    // A hit on a different object is ignored, so the tap counts only when the ray reports this
    // very object.
    if (!hit || hit->object != &object()) return;
    Helplevel* help = Helplevel::Obj.get();
    if (help && (help->Levelnumber == Helplevel::k_throttle_lesson ||
                 help->Levelnumber == Helplevel::k_junction_lesson))
        help->Showtutimgnow();
}

void Fingeranim::describe(pf::Describe<Fingeranim>& d) {
    d.field("Axisname", &Fingeranim::Axisname)
        .field("Value", &Fingeranim::Value)
        .field("Speed", &Fingeranim::Speed);
}

void Fingeranim::on_enable() {
    // The text in `Axisname` is itself the tween's key, so the defaults slide local X to 0.5 in
    // half a second.
    pf::tween::move_to(&object(), {{Axisname, Value},
                                   {"time", Speed},
                                   {"easetype", "Linear"},
                                   {"ignoretimescale", true},
                                   {"islocal", true},
                                   {"Looptype", "loop"}});
}
