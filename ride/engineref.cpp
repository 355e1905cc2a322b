/*
 * Turns what a car touches into ride events. Each car reacts to obstacles, while the lead car,
 * marked by Isengine, also reads the volumes along the track for save points, junctions, camera
 * views, stations, computer trains and lessons. A crash goes to the shared Engine, whose
 * Damagecart acts once and calls back into the first car's Levelfailednow. The train and camera
 * handles are taken in start, and where one is empty its effects are skipped.
 */
#include "ride/engineref.h"

#include "camera_controls/camera_views.h"
#include "camera_controls/camfollow.h"
#include "camera_controls/charactercontrollernew.h"
#include "level_ui/helplevel.h"
#include "level_ui/uicontrol.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "ride/changetrack.h"
#include "ride/computer_trains.h"
#include "ride/engine.h"
#include "ride/ride_end.h"

void Engineref::describe(pf::Describe<Engineref>& d) {
    d.field("_engineref", &Engineref::_engineref)
        .field("Isengine", &Engineref::Isengine)
        .field("Jointobject", &Engineref::Jointobject)
        .field("Positions", &Engineref::Positions)
        .field("_camscriptref", &Engineref::_camscriptref)
        .field("Finishpointparent", &Engineref::Finishpointparent)
        .field("Prevcamvalue", &Engineref::Prevcamvalue)
        .field("Prevpos", &Engineref::Prevpos)
        .field("Prevrot", &Engineref::Prevrot);
    // Checkfinish and Resetcam are started by name through invoke further down, so these strings
    // and those have to agree.
    d.method("Checkfinish", &Engineref::Checkfinish)
        .method("Startagain", &Engineref::Startagain)
        .method("Levelfailednow", &Engineref::Levelfailednow)
        .method("Showlevlfail", &Engineref::Showlevlfail)
        .method("Showlevelcomplete", &Engineref::Showlevelcomplete)
        .method("Resetcam", &Engineref::Resetcam)
        .method("Showcrashpos", &Engineref::Showcrashpos);
}

namespace {

// A kinematic computer train carries an obstacle volume too; the account tells them apart.
void note_obstacle(const pf::Object& obstacle) {
    // The train component sits on the obstacle's parent, so an obstacle without a parent counts as
    // a plain one.
    const pf::Object* parent = obstacle.parent();
    const bool train = parent && parent->get_component<AIengine2>();
    game::note_ride_end(train ? game::Rideendcause::Computertrain : game::Rideendcause::Obstacle);
}

}  // namespace

void Engineref::start() {
    // Overwrites an assigned handle only when a live train exists.
    if (Engine::Obj) _engineref = Engine::Obj;
    if (Camfollow::Obj) _camscriptref = Camfollow::Obj;
}

// ---- obstacles: every car ----

void Engineref::on_trigger_enter(pf::Collider& col) {
    if (col.object().compare_tag("Obstacle")) hit_obstacle(col);
    if (Isengine) lead_car_entered(col);
}

// The volume turns solid, so the cars behind meet a solid obstacle.
void Engineref::hit_obstacle(pf::Collider& col) {
    pf::log("Crashed now..trig");
    // The cause is noted before Damagecart, which goes straight on to the fail path.
    note_obstacle(col.object());
    col.set_trigger(false);
    // Passing false removes wheels and couplings instead of blowing the cars apart. Further cars
    // that hit something change nothing here, since Damagecart returns once the train has crashed.
    if (_engineref) _engineref->Damagecart(false, game::camera_view::k_watch);
    if (Charactercontrollernew::obj) Charactercontrollernew::obj->Allpassengerscrashed();
    // A kinematic computer train that was hit stops where it is.
    if (pf::Object* parent = col.object().parent())
        if (auto* train = parent->get_component<AIengine2>()) train->Isstart = false;
}

void Engineref::on_collision_enter(const pf::Collision& coll) {
    if (!coll.object || !coll.object->compare_tag("Obstacle")) return;
    pf::log("Crashed now...");
    note_obstacle(*coll.object);
    if (_engineref) {
        Engine& train = *_engineref;
        // Has to come before Damagecart, which sets Iscrashed: the test lets the sound play for
        // the first crash only, and not over one already playing.
        if (train.Crashsound && !train.Crashsound->is_playing() && !train.Iscrashed) {
            train.Crashsound->clip = train.Crashsoundclip;
            train.Crashsound->play();
        }
        train.Damagecart(false, game::camera_view::k_watch);
    }
    if (Charactercontrollernew::obj) Charactercontrollernew::obj->Allpassengerscrashed();
}

// ---- the lead car's volumes; one volume may match several words ----

void Engineref::lead_car_entered(pf::Collider& col) {
    pf::Object& volume = col.object();
    if (volume.compare_tag("Savepoint")) {
        // The position is stored before Savepointreached is called, and it is stored even when no
        // UI object exists.
        UIcontrol::Savepointpos = volume.position();
        UIcontrol::Savepointrot = volume.euler_angles();
        if (UIcontrol::Obj) UIcontrol::Obj->Savepointreached();
    }
    if (volume.compare_tag("Changetrack") && volume.get_component<Changetrack>() && _engineref) {
        // Remembered for Turnleft and Turnright until the lead car leaves the volume or the track
        // is changed.
        _engineref->Triggerobj = &volume;
        game::note_junction_passed();
    }
    camera_volume(volume);
    if (volume.compare_tag("Finishpoint")) finish_volume(volume);
    // Matched by name, not by tag. The train stands until it is let go, which the drive step does
    // after 0.15 s when the throttle is at or below zero, Isbrake is not yet set and the start
    // hold is over.
    if (volume.name() == "Brakenow" && _engineref) _engineref->Resetcart(true);
    if (volume.compare_tag("AIstarttrigger")) start_computer_train(volume);
    tutorial_volume(volume);
    // Enginespeed holds the speed of the car driven last in the step, not always the lead car's;
    // at exactly 10 the sound stays silent.
    if (volume.compare_tag("Passobject") && _engineref && _engineref->Enginespeed > Engine::k_sound_speed)
        if (auto* sound = volume.get_component<pf::AudioSource>()) sound->play();
}

void Engineref::camera_volume(pf::Object& volume) {
    if (volume.compare_tag("Longview")) {
        // A long view needs its post; a volume without "Campos" leaves the camera as it is.
        pf::Object* post = volume.find_child("Campos");
        if (post && _camscriptref) {
            Camfollow::Iscamlong = true;
            _camscriptref->Longcamview = game::long_view::k_post;
            _camscriptref->Longcampos = post;
        }
    }
    if (volume.compare_tag("Normalview")) {
        // Both the flag and the post are dropped, so the old post is not kept for a later long
        // view.
        Camfollow::Iscamlong = false;
        if (_camscriptref) _camscriptref->Longcampos = {};
    }
    const bool orbit_low = volume.compare_tag("Camviewchange1");
    if (orbit_low || volume.compare_tag("Camviewchange2")) {
        Camfollow::Iscamlong = true;
        if (_camscriptref)
            _camscriptref->Longcamview =
                orbit_low ? game::long_view::k_low_orbit : game::long_view::k_swinging_orbit;
        // Cancelling first makes a second orbit volume restart the wait: entered at 0 s and 4 s,
        // the camera resets at 10 s, not at 6.
        cancel_invoke("Resetcam");
        invoke("Resetcam", 6);
    }
}

// The volume disappears, so a station counts once per run.
void Engineref::finish_volume(pf::Object& volume) {
    // The call is pending on this car, not on the volume, so switching the volume off does not
    // stop it.
    invoke("Checkfinish", 3);
    Finishpointparent = volume.parent();
    volume.set_active(false);
}

// Leaving clears whatever junction is stored without comparing it, so junction volumes must not
// overlap: entering a second before leaving the first would lose the second.
void Engineref::on_trigger_exit(pf::Collider& col) {
    if (!Isengine || !_engineref) return;
    if (col.object().compare_tag("Changetrack") && col.object().get_component<Changetrack>())
        _engineref->Triggerobj = {};
}

// A start volume sits below the computer train it starts; a parent with neither kind starts nothing.
void Engineref::start_computer_train(pf::Object& volume) {
    pf::Object* parent = volume.parent();
    if (!parent) return;
    if (auto* sliding = parent->get_component<AIengine2>()) sliding->Startnow();
    if (auto* driven = parent->get_component<AIengine>()) driven->Startnow();
}

void Engineref::tutorial_volume(pf::Object& volume) {
    Helplevel* help = Helplevel::Obj.get();
    if (!help) return;
    if (volume.name() == "Braketrigger" && help->Levelnumber == Helplevel::k_throttle_lesson &&
        help->Helpcount == 1) {
        help->Helpcount1(1);
        if (_engineref) {
            // From the class defaults this doubles the push, from 5 to 10 per unit of mass at
            // throttle 1, and raises the cap from 20 to 50.
            _engineref->Speed = 100;
            _engineref->Maxspeed = 50;
        }
    }
    // Requires the lesson to be at its first step, so the trigger does nothing once Helpcount has
    // moved on.
    const bool turn_lesson = help->Levelnumber == Helplevel::k_junction_lesson && help->Helpcount == 0;
    if (volume.name() == "Turntrigger" && turn_lesson) {
        help->Helpcount2(0);
        if (help->Showtutorialcollider) help->Showtutorialcollider->set_active(false);
    }
}
