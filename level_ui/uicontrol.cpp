/*
 * Sets up a level's HUD and runs its clock and its sound. start picks the level's targets, hides
 * the controls, starts the countdown and the music, and schedules Initialcontrols, which brings
 * the controls in later. The static save point decides between a fresh start and a restart, and
 * Allaudio is the list of sources that the mute calls work on. When the time is up, Settimer ends
 * the ride through the track events.
 */
#include "level_ui/uicontrol.h"

#include <algorithm>
#include <cmath>

#include "camera_controls/camfollow.h"
#include "camera_controls/controlsdrag.h"
#include "level_ui/countdown_text.h"
#include "level_ui/helplevel.h"
#include "level_ui/level_flow.h"
#include "level_ui/level_table.h"
#include "menus/menupage.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "ride/ride_end.h"

namespace {

void show(const pf::Handle<pf::Object>& o, bool shown) {
    if (o) o->set_active(shown);
}

// Returns handles, not raw pointers, because start keeps the list in Allaudio and the mute calls
// test each entry before using it. The list is gathered once, so a source created later is not
// reached by them.
std::vector<pf::Handle<pf::AudioSource>> active_audio_sources(pf::World& world) {
    std::vector<pf::Handle<pf::AudioSource>> sources;
    for (pf::Object* root : world.roots())
        for (pf::AudioSource* s : root->get_components_in_children<pf::AudioSource>())
            sources.emplace_back(s);
    return sources;
}

}  // namespace

void UIcontrol::describe(pf::Describe<UIcontrol>& d) {
    d.field("Cam", &UIcontrol::Cam)
        .field("Camplus", &UIcontrol::Camplus)
        .field("Camminus", &UIcontrol::Camminus);
    d.field("Retrybtn", &UIcontrol::Retrybtn).field("Levelfailset", &UIcontrol::Levelfailset);
    d.field("Horizontalset", &UIcontrol::Horizontalset).field("Verticalset", &UIcontrol::Verticalset);
    d.field("Controlset", &UIcontrol::Controlset).field("Soundmanager", &UIcontrol::Soundmanager);
    d.field("Pauseset", &UIcontrol::Pauseset).field("Pausebtn", &UIcontrol::Pausebtn);
    d.field("Quitpage", &UIcontrol::Quitpage).field("Retrybg", &UIcontrol::Retrybg);
    d.field("pausesetcanvas", &UIcontrol::pausesetcanvas).field("Timertext", &UIcontrol::Timertext);
    d.field("Playbg", &UIcontrol::Playbg).field("Levelfail", &UIcontrol::Levelfail);
    d.field("Soundbtn", &UIcontrol::Soundbtn).field("Mutetex", &UIcontrol::Mutetex);
    d.field("Unmutetex", &UIcontrol::Unmutetex);
    d.field("Screamsounds", &UIcontrol::Screamsounds).field("Crashsounds", &UIcontrol::Crashsounds);
    d.field("Totalleveltarget", &UIcontrol::Totalleveltarget);
    d.field("Totaltimervalues", &UIcontrol::Totaltimervalues);
    d.field("Savepointtext", &UIcontrol::Savepointtext);

    d.field("Leveltarget", &UIcontrol::Leveltarget).field("Checkleveltarget", &UIcontrol::Checkleveltarget);
    d.field("Timervalue", &UIcontrol::Timervalue).field("Min", &UIcontrol::Min).field("Sec", &UIcontrol::Sec);
    d.field("niceTime", &UIcontrol::niceTime).field("Isintro", &UIcontrol::Isintro);
    d.field("Islevelcomplete", &UIcontrol::Islevelcomplete);

    // start schedules Initialcontrols and Settimer by these same strings, and cancel_invoke names
    // them too, so a rename has to reach those calls as well.
    d.method("Initialcontrols", &UIcontrol::Initialcontrols).method("Settimer", &UIcontrol::Settimer);
    d.method("Stoptimer", &UIcontrol::Stoptimer).method("Showlevelfailnow", &UIcontrol::Showlevelfailnow);
    d.method("save_replay", &UIcontrol::save_replay).field("replay_note", &UIcontrol::replay_note);
    d.method("Savepointreached", &UIcontrol::Savepointreached);
    d.method("Muteall", &UIcontrol::Muteall).method("Unmuteall", &UIcontrol::Unmuteall);
    d.method("Muteallwithoutex", &UIcontrol::Muteallwithoutex);
    d.method("Showquit", &UIcontrol::Showquit).method("Hidequit", &UIcontrol::Hidequit);
    d.method("Quitpagefunc", &UIcontrol::Quitpagefunc);
    d.method("Clickcontrol", &UIcontrol::Clickcontrol).method("Clickcontrol1", &UIcontrol::Clickcontrol1);
    d.method("Levelfailhomeclicked", &UIcontrol::Levelfailhomeclicked);
    d.method("Levelfailretryclicked", &UIcontrol::Levelfailretryclicked);
    d.method("Pausehomeclicked", &UIcontrol::Pausehomeclicked);
    d.method("Pauseretryclicked", &UIcontrol::Pauseretryclicked);
    d.method("PauseResuemclicked", &UIcontrol::PauseResuemclicked);
    d.method("Pausesoundclicke", &UIcontrol::Pausesoundclicke);
    d.method("JumpLevel", &UIcontrol::JumpLevel).method("Hidegplus", &UIcontrol::Hidegplus);
    d.method("watchvideoRewardclicked", &UIcontrol::watchvideoRewardclicked);
}

void UIcontrol::awake() { Obj = this; }

void UIcontrol::on_destroy() {
    // If another HUD has taken over the handle, it is left alone.
    if (Obj.get() == this) Obj = {};
}

void UIcontrol::start() {
    // The time scale is not part of the scene, and a pause sets it to 0; without this line a level
    // could open frozen.
    pf::time::set_scale(1);
    game::level_entry(Totalleveltarget, Leveltarget);
    game::level_entry(Totaltimervalues, Timervalue);
    if (Camfollow::Obj) _camref = Camfollow::Obj;
    show(Camplus, false);
    show(Camminus, false);
    show(Retrybtn, false);
    // The first tick runs at once, so a limit of T seconds shows T - 1 from the first frame.
    Settimer();
    invoke_repeating("Settimer", 1, 1);
    show(Levelfailset, false);
    show(Controlset, false);
    show(Verticalset, false);
    show(Horizontalset, false);
    // The throttle's own control starts only when its hidden set first shows; the level's throttle
    // is at rest from this first frame, not only from then.
    Controlsdrag::Dragvalue = 0;
    // This comes before the mute choice below, because it sets the music's volume to 0.6 and would
    // make a muted level audible if it ran afterwards.
    Soundstatus(0, false);
    Allaudio = active_audio_sources(world());
    if (Menupage::Ismute)
        Muteall();
    else
        Unmuteall();
    if (auto* own = object().get_component<pf::AudioSource>()) own->play();

    bool fresh_start = Savepointpos == pf::Vec3::zero();
    // While Isintro holds, Hidequit leaves the ride controls hidden; otherwise closing the quit
    // page during the intro would bring them up before their 5 s are over.
    Isintro = fresh_start;
    invoke("Initialcontrols",
           fresh_start ? k_controls_delay_seconds : k_controls_delay_after_restart_seconds);
    // Only the backdrop is handled from here on, so set-up that does not concern it belongs above
    // this return.
    if (!Retrybg) return;
    if (fresh_start) {
        // A fade begins in the next frame; cleared here as well, the backdrop never covers the first.
        for (pf::Image* image : Retrybg->get_components_in_children<pf::Image>(true)) image->set_alpha(0);
        pf::tween::fade_to(Retrybg.get(), {{"a", 0.0f}, {"time", 0.01f}});
    } else {
        // The second fade takes over from the first: the backdrop shows and fades out over 1 s.
        pf::tween::fade_to(Retrybg.get(), {{"a", 1.0f}, {"time", 0.01f}});
        pf::tween::fade_to(Retrybg.get(), {{"a", 0.0f}, {"time", 1.0f}});
    }
}

void UIcontrol::Initialcontrols() {
    Isintro = false;
    show_ride_controls(true);
}

// The timer's text comes and goes with the controls, but hiding it does not cancel Settimer.
void UIcontrol::show_ride_controls(bool shown) {
    show(Controlset, shown);
    show(Verticalset, shown);
    show(Horizontalset, shown);
    if (Timertext) Timertext->object().set_active(shown);
}

// Takes one second off per call. With a limit of 60 s, the call at opening leaves 59, the one at
// 59 s leaves 0 and returns, and the one at 60 s finds nothing left and ends the ride. Zero is
// therefore shown for a full second before the failure.
void UIcontrol::Settimer() {
    if (Timervalue > 0) {
        // A fractional limit ends its last tick at 0:00, not below it.
        Timervalue = std::max(0.0f, Timervalue - 1);
        // Whole minutes first, then the rest: 125 s left gives Min 2 and Sec 5. Fractions are cut
        // off, so 59.5 s gives Sec 59.
        Min = std::floor(Timervalue / 60);
        Sec = std::floor(Timervalue - Min * 60);
        niceTime = game::countdown_text(Min, Sec);
        if (Timertext) Timertext->text = niceTime;
        return;
    }
    if (Timertext) Timertext->text = niceTime;
    pf::log("Time up");
    cancel_invoke("Settimer");
    // In a level with a Helplevel the clock just stops at zero; the player does not fail for it.
    if (Helplevel::Obj) return;
    // The cause is noted before the failure is set off, so it is already on record when the ride
    // ends; quit_level keeps the same order.
    game::note_ride_end(game::Rideendcause::Timeup);
    game::fail_level_through_track_events();
}

void UIcontrol::Stoptimer() { cancel_invoke("Settimer"); }

// Number 0 plays the looping music and 1 the fail jingle, once; other numbers change nothing. Both
// use the one source on Soundmanager, so starting either replaces the other. The second parameter
// has no effect.
void UIcontrol::Soundstatus(int Number, bool) {
    pf::AudioSource* music = Soundmanager ? Soundmanager->get_component<pf::AudioSource>() : nullptr;
    if (!music) return;
    if (Number == 0) {
        music->set_volume(0.6f);
        music->clip = Playbg;
        music->loop = true;
        music->play();
    } else if (Number == 1) {
        music->set_volume(1);
        music->clip = Levelfail;
        music->loop = false;
        music->play();
    }
}

// The button gets the opposite face: Unmutetex while the sound is off, Mutetex while it is on.
void UIcontrol::Muteall() {
    Muteallwithoutex();
    if (Soundbtn) Soundbtn->picture = Unmutetex;
}

// Earlier volumes are not remembered: every listed source goes to 1, whatever it had before the
// mute.
void UIcontrol::Unmuteall() {
    for (auto& s : Allaudio)
        if (s) s->set_volume(1);
    if (Soundbtn) Soundbtn->picture = Mutetex;
}

// Leaves the button's face and Menupage::Ismute alone, so a pause can silence the ride without
// changing the player's own setting.
void UIcontrol::Muteallwithoutex() {
    for (auto& s : Allaudio)
        if (s) s->set_volume(0);
}

// The fail screen has its own retry and menu buttons: the crash's menu button gives way to them.
void UIcontrol::Showlevelfailnow() {
    show(pausesetcanvas, false);
    show(Retrybtn, false);
    show(Levelfailset, true);
    Soundstatus(1, false);
}

// The zero position is what start tests for a fresh start. Being static, this needs no HUD
// instance.
void UIcontrol::clear_save_point() {
    Savepointpos = pf::Vec3::zero();
    Savepointrot = pf::Vec3::zero();
}
