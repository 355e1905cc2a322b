/*
 * Builds the train from its hierarchy, holds it at the start, chooses in every physics step
 * between driving and slowing down, and passes turn requests to the junction ahead. In awake the
 * cars are found first because seat numbering walks that list, and the bodies are sorted before
 * start, whose hold acts on the sorted bases. After that Iscrashed and Isstop decide what a step
 * does, and in_start_hold_ tells the drive code whether braking may release the train.
 */
#include "ride/engine.h"

#include <string>

#include "camera_controls/controlsdrag.h"
#include "level_ui/helplevel.h"
#include "level_ui/uicontrol.h"
#include "platform/time.h"
#include "platform/world.h"
#include "ride/changetrack.h"
#include "ride/engineref.h"
#include "ride/ride_end.h"

namespace {

bool contains(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

}  // namespace

void Engine::describe(pf::Describe<Engine>& d) {
    d.field("Speed", &Engine::Speed)
        .field("Maxspeed", &Engine::Maxspeed)
        .field("Myrigidbody", &Engine::Myrigidbody)
        .field("Totalrigids", &Engine::Totalrigids)
        .field("Alljoints", &Engine::Alljoints)
        .field("AllBases", &Engine::AllBases)
        .field("Allwheels", &Engine::Allwheels)
        .field("Allpos", &Engine::Allpos)
        .field("_engineref", &Engine::_engineref)
        .field("_controldrag", &Engine::_controldrag)
        .field("Iscrashed", &Engine::Iscrashed)
        .field("Isstop", &Engine::Isstop)
        .field("Isslowdown", &Engine::Isslowdown)
        .field("Jointcount", &Engine::Jointcount)
        .field("Pointcount", &Engine::Pointcount)
        .field("Isbrake", &Engine::Isbrake)
        .field("Enginespeed", &Engine::Enginespeed)
        .field("Nooftrailers", &Engine::Nooftrailers)
        .field("Crashedpos", &Engine::Crashedpos)
        .field("Applyspeed", &Engine::Applyspeed)
        .field("Secondsleft", &Engine::Secondsleft)
        .field("Enginesound", &Engine::Enginesound)
        .field("Brakesound", &Engine::Brakesound)
        .field("Airsound", &Engine::Airsound)
        .field("Crashsound", &Engine::Crashsound)
        .field("Brakesoundclips", &Engine::Brakesoundclips)
        .field("Airsoundclips", &Engine::Airsoundclips)
        .field("Crashsoundclip", &Engine::Crashsoundclip)
        .field("Falloftracksoundclip", &Engine::Falloftracksoundclip)
        .field("Pitchvalue", &Engine::Pitchvalue)
        .field("Direction", &Engine::Direction)
        .field("Triggerobj", &Engine::Triggerobj)
        .field("_Speedlinesparticle", &Engine::_Speedlinesparticle)
        .field("_Airparticle", &Engine::_Airparticle);
    d.field("_Helpref", &Engine::_Helpref);
    d.method("Movecart", &Engine::Movecart)
        .method("Resetcart", &Engine::Resetcart)
        .method("Iskinematicfalse", &Engine::Iskinematicfalse)
        .method("Accelarationsound", &Engine::Accelarationsound)
        .method("Brakesoundfunc", &Engine::Brakesoundfunc)
        .method("Airsoundfunc", &Engine::Airsoundfunc)
        .method("Muteallsounds", &Engine::Muteallsounds)
        .method("Turnleft", &Engine::Turnleft)
        .method("Turnright", &Engine::Turnright)
        .method("DamagebyAI", &Engine::DamagebyAI)
        .method("Blast", &Engine::Blast)
        .method("Disablealljoints", &Engine::Disablealljoints)
        .method("Disablealldownwheels", &Engine::Disablealldownwheels)
        .method("Breakalljoints", &Engine::Breakalljoints)
        .method("Setsavepointvalues", &Engine::Setsavepointvalues)
        .method("Resetsavepointplayer", &Engine::Resetsavepointplayer);
}

// ---- set-up at creation ----

void Engine::awake() {
    // Engineref::start copies this handle, so it has to be set before the cars start.
    Obj = this;
    game::clear_ride_end();
    find_cars();
    sort_bodies();
    number_seats();
}

void Engine::on_destroy() {
    // Clears the handle only while it still points here, so a train that has registered since
    // keeps its place.
    if (Obj.get() == this) Obj = {};
}

void Engine::find_cars() {
    _engineref.clear();
    for (Engineref* e : object().get_components_in_children<Engineref>()) _engineref.emplace_back(e);
    // Sized up front so that index i means the same car in both lists; a car without a body leaves
    // an empty handle, which is why users of the list test each entry.
    Myrigidbody.assign(_engineref.size(), {});
    const int cars = static_cast<int>(_engineref.size());
    // The count is only ever lowered here, so a setting of 5 with three cars found becomes 3.
    if (Nooftrailers > cars) Nooftrailers = cars;
    for (int i = 0; i < cars; ++i) {
        pf::Object& body = _engineref[i]->object();
        Myrigidbody[i] = body.get_component<pf::RigidBody>();
        if (const auto& joint = _engineref[i]->Jointobject)
            if (auto* rb = joint->get_component<pf::RigidBody>()) Alljoints.emplace_back(rb);
        // Switches whole cars by their parent object: with Nooftrailers 3, indexes 0 to 2 stay
        // active and the rest are turned off.
        if (pf::Object* holder = body.parent()) holder->set_active(i <= Nooftrailers - 1);
    }
}

// Bodies are sorted once by the words in their names: "Joint" couples cars, "Base" is held by the
// hold, "Sphere" is a wheel. A body named with none of them is in both the base and wheel lists.
void Engine::sort_bodies() {
    Totalrigids.clear();
    for (pf::RigidBody* rb : object().get_components_in_children<pf::RigidBody>()) {
        Totalrigids.emplace_back(rb);
        const std::string& name = rb->object().name();
        // The tests exclude words instead of requiring them, so a new body's name matters: one in
        // both lists is frozen by the hold and also removed with the wheels in a crash. A "Joint"
        // body enters neither.
        if (!contains(name, "Joint") && !contains(name, "Sphere")) AllBases.emplace_back(rb);
        if (!contains(name, "Joint") && !contains(name, "Base")) Allwheels.emplace_back(rb);
    }
}

// Seats of every car found, the removed trailers' too, are numbered from 1 in hierarchy order.
void Engine::number_seats() {
    for (const auto& car : _engineref) {
        if (!car || !car->Positions) continue;
        for (pf::Object* seat : car->Positions->children()) {
            // Pointcount ends one past the last number: from 1, two cars with four seats each give
            // Position1 to Position8 and leave it at 9.
            seat->set_name("Position" + std::to_string(Pointcount));
            Allpos.emplace_back(seat);
            ++Pointcount;
        }
    }
}

// ---- before the first frame ----

void Engine::start() {
    // A control that is already assigned is kept; the one from the UI only fills a gap.
    if (!_controldrag && UIcontrol::Obj && UIcontrol::Obj->Verticalset)
        _controldrag = UIcontrol::Obj->Verticalset->get_component<Controlsdrag>();
    Crashedpos = pf::create_object("Crashedpos");
    Resetcart(true);
    // Set next to the hold because Resetcart(true) does not set it, and drive_car reads it to keep
    // braking from releasing the train early. The timer's Resetcart(false) clears it.
    in_start_hold_ = true;
    Iskinematicfalse(k_start_hold_seconds);
    pf::time::set_target_frame_rate(60);
    Secondsleft = 2;
    if (Enginesound) Enginesound->play();
    if (Helplevel::Obj) _Helpref = Helplevel::Obj;
    if (_Speedlinesparticle) _Speedlinesparticle->stop();
    if (_Airparticle) _Airparticle->set_active(false);
}

// ---- every physics step ----

void Engine::fixed_update() {
    // A time scale below 1 also skips the drive, so neither a pause nor slow motion adds push or
    // brake drag.
    if (!Iscrashed && !Isstop && pf::time::scale() >= 1) Movecart();
    if (!Isstop) return;
    const float dt = pf::time::delta();
    for (int i = 0; i < Nooftrailers && i < static_cast<int>(Myrigidbody.size()); ++i) {
        pf::RigidBody* car = Myrigidbody[i].get();
        if (!car) continue;
        // The flag is set at the first car, so only the lead car is brought to rest, and only once.
        if (!Isslowdown) {
            Isslowdown = true;
            car->set_velocity({});
            car->set_angular_velocity({});
        }
        // Every kept car is slowed by drag that creeps towards 10: with a step of 0.02 s the
        // factor is 0.002, so a drag of 0 becomes 0.02 after the first step.
        car->set_drag(pf::lerp(car->drag(), 10, dt * 0.1f));
    }
}

// Only the bases change; wheels and couplings are left as they are. A hold set later in the ride,
// as by a "Brakenow" volume, does not count as a start hold, so braking can end it.
void Engine::Resetcart(bool Value) {
    for (const auto& base : AllBases)
        if (base) base->set_kinematic(Value);
    if (!Value) in_start_hold_ = false;  // whatever lets the train go ends the start hold
}

// Each call runs its own timer and cancels no earlier one, so the first to finish lets the train
// go.
void Engine::Iskinematicfalse(float sec) { start_sequence(release_after(sec)); }

pf::Sequence Engine::release_after(float sec) {
    co_await pf::wait_seconds(sec);
    Resetcart(false);
}

// ---- junction requests ----

void Engine::Turnleft() { turn(static_cast<int>(Changetrack::Directiontype::Left)); }
void Engine::Turnright() { turn(static_cast<int>(Changetrack::Directiontype::Right)); }

// Works only while the lead car is inside a junction volume, because Engineref fills Triggerobj on
// entry and empties it on exit. A request for the wrong side leaves the handle in place, so the
// right one can still follow; a successful one clears it, which allows one change per entry.
void Engine::turn(int direction) {
    if (!Triggerobj) return;
    auto* junction = Triggerobj->get_component<Changetrack>();
    if (!junction || static_cast<int>(junction->Getdirection) != direction) return;
    junction->Changenow();
    Triggerobj = {};
}
