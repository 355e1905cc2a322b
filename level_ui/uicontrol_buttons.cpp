// What the HUD's buttons do: the 3D buttons by the name of the object hit, and the interface buttons
// bound in scene data to the `...clicked` operations.

#include "camera_controls/camera_views.h"
#include "camera_controls/camfollow.h"
#include "level_ui/helplevel.h"
#include "level_ui/level_flow.h"
#include "level_ui/replay_saving.h"
#include "level_ui/uicontrol.h"
#include "menus/menupage.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "ride/ride_end.h"

namespace {

void show(const pf::Handle<pf::Object>& o, bool shown) {
    if (o) o->set_active(shown);
}

// An object counts as showing only if its parents are active too; an unset one does not.
bool showing(const pf::Handle<pf::Object>& o) { return o && o->active_in_hierarchy(); }

void enable_sprite(const pf::Handle<pf::Object>& o, bool on) {
    if (!o) return;
    if (auto* sprite = o->get_component<pf::SpriteRenderer>()) sprite->set_enabled(on);
}

}  // namespace

// Acts on `hit`, which update has just refilled through pointer_hits. A name that matches no case
// does nothing.
void UIcontrol::Clickcontrol() {
    if (!hit || !hit->object) return;
    // A copy, because the comparisons go on after a match, when the action may already have
    // changed the scene.
    const std::string name = hit->object->name();
    if (name == "Camview") next_camera_view();
    // Despite its name this button leads to the menu, as Home does, and neither clears the save
    // point here. PauseRetry is the one that reloads the level, from its beginning.
    if (name == "Retry") {
        pf::time::set_scale(1);
        game::go_through_loading("Menupage");
    }
    if (name == "PauseRetry") {
        clear_save_point();
        pf::time::set_scale(1);
        game::go_through_loading(game::theme_scene_name(Menupage::Themeselected));
    }
    if (name == "Home") {
        pf::time::set_scale(1);
        game::go_through_loading("Menupage");
    }
    if (name == "PauseHome") {
        pf::time::set_scale(0);
        Showquit();
    }
    if (name == "Sound") toggle_sound();
    if (name == "Pause") pause_ride();
    if (name == "Resume") resume_ride();
    if (name == "Exitno") Hidequit();
    if (name == "Exityes") quit_level();
}

// Runs in every frame the pointer is held on a button, so Camvalue moves by 1 per frame: 30 frames
// on Camplus add 30.
void UIcontrol::Clickcontrol1() {
    if (!hit || !hit->object || !_camref) return;
    const std::string& name = hit->object->name();
    if (name == "Camplus") _camref->Camvalue += 1;
    if (name == "Camminus") _camref->Camvalue -= 1;
}

void UIcontrol::next_camera_view() {
    if (!_camref) return;
    // Chase 1, chase 2, orbit and round again.
    int view =
        _camref->Camview >= game::camera_view::k_orbit ? game::camera_view::k_chase_1 : _camref->Camview + 1;
    _camref->Camview = view;
    // This route also sets the field of view and the zoom buttons, whereas the view keys in
    // read_keys write Camview alone.
    if (_camref->Thiscam)
        _camref->Thiscam->field_of_view = view == game::camera_view::k_chase_2 ? 90.0f : 60.0f;
    show(Camplus, view == game::camera_view::k_orbit);
    show(Camminus, view == game::camera_view::k_orbit);
}

void UIcontrol::toggle_sound() {
    // The flag is static, so the choice outlasts the scene and the next level's start applies it.
    Menupage::Ismute = !Menupage::Ismute;
    if (Menupage::Ismute)
        Muteall();
    else
        Unmuteall();
}

void UIcontrol::pause_ride() {
    // While time runs faster than normal the pause is refused and nothing changes.
    if (pf::time::scale() > 1) return;
    pf::log("pause");
    show(Pauseset, true);
    show_ride_controls(false);
    pf::time::set_scale(0);
    Muteallwithoutex();
    set_tutorial_hints(false);
}

void UIcontrol::resume_ride() {
    show(Pauseset, false);
    pf::time::set_scale(1);
    show_ride_controls(true);
    // The pause muted the sources without touching Ismute, so that flag still tells whether the
    // sound may come back.
    if (!Menupage::Ismute) Unmuteall();
    set_tutorial_hints(true);
}

void UIcontrol::quit_level() {
    // Hidequit goes first because it may stop time again, for an open pause panel or a waiting
    // tutorial, and may show the ride controls; the lines below then override both.
    Hidequit();
    pf::time::set_scale(1);
    // After a quit during the intro, the pending call would otherwise bring the ride controls up
    // over the fail screen.
    cancel_invoke("Initialcontrols");
    game::note_ride_end(game::Rideendcause::Quit);
    game::crash_player_train_with_blast();
    show(Levelfailset, true);
    show_ride_controls(false);
    show(Pauseset, false);
    set_tutorial_hints(false);
}

// Switches only the sprites, not the objects, so tutorial_is_waiting can still tell from
// Deaccelobj's active state where the lesson stands.
void UIcontrol::set_tutorial_hints(bool on) {
    if (!Helplevel::Obj) return;
    enable_sprite(Helplevel::Obj->Accelobj, on);
    enable_sprite(Helplevel::Obj->Deaccelobj, on);
}

// Tells Hidequit whether time must stay stopped after the quit page closes. The caller must have
// checked Helplevel::Obj, which is dereferenced here unchecked.
bool UIcontrol::tutorial_is_waiting() const {
    const Helplevel& help = *Helplevel::Obj;
    if (help.Levelnumber == Helplevel::k_throttle_lesson)
        return help.Helpcount == 1 && showing(help.Deaccelobj);
    if (help.Levelnumber == Helplevel::k_junction_lesson) return help.Helpcount == 0;
    return false;
}

void UIcontrol::Showquit() {
    pf::log("pause");
    show(pausesetcanvas, false);
    show(Quitpage, true);
    Muteall();
    pf::time::set_scale(0);
    show_ride_controls(false);
    set_tutorial_hints(false);
}

// Returns to whatever lay beneath the quit page: with the pause panel up, time stays at 0 and its
// canvas, hidden by Showquit, comes back; in a tutorial the lesson decides; otherwise the ride
// runs on.
void UIcontrol::Hidequit() {
    pf::time::set_scale(1);
    show(Quitpage, false);
    if (!Menupage::Ismute) Unmuteall();
    if (showing(Pauseset)) {
        pf::log("pause");
        pf::time::set_scale(0);
        show(pausesetcanvas, true);
    } else if (Helplevel::Obj) {
        pf::time::set_scale(tutorial_is_waiting() ? 0.0f : 1.0f);
    } else {
        pf::time::set_scale(1);
    }
    // The controls come back only if no fail screen, intro or pause panel holds the screen.
    if (!showing(Levelfailset) && !Isintro && !showing(Pauseset)) show_ride_controls(true);
    set_tutorial_hints(true);
}

// During a ride this toggles the quit page; once the fail screen is up or the level is complete,
// it asks the host to exit with no further question.
void UIcontrol::Quitpagefunc() {
    if (showing(Levelfailset) || Islevelcomplete) {
        pf::log("Quit");
        pf::host::request_exit();
    } else if (showing(Quitpage)) {
        Hidequit();
    } else {
        Showquit();
    }
}

void UIcontrol::PauseResuemclicked() { resume_ride(); }

void UIcontrol::Pausesoundclicke() { toggle_sound(); }

void UIcontrol::Pausehomeclicked() {
    clear_save_point();
    pf::time::set_scale(1);
    Levelfailhomeclicked();
}

// Shows the fail screen instead of reloading; the reload comes from that screen's retry button.
// With the save point cleared here, that retry starts the level afresh.
void UIcontrol::Pauseretryclicked() {
    clear_save_point();
    pf::time::set_scale(1);
    Showlevelfailnow();
}

void UIcontrol::Levelfailhomeclicked() {
    pf::log("Home clicked...");
    pf::time::set_scale(1);
    game::go_through_loading("Menupage");
}

void UIcontrol::save_replay() { game::save_replay(replay_note.get()); }

// Leaves the save point alone, so the reloaded level restarts there if one is set.
void UIcontrol::Levelfailretryclicked() {
    pf::log("Retry clicked...");
    pf::time::set_scale(1);
    game::go_through_loading(game::theme_scene_name(Menupage::Themeselected));
}
