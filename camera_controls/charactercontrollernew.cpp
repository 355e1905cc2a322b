/*
 * Pairs the level's passengers with the train's seats, starts their boarding and releases the
 * seated ones in a crash. `start` collects figures and seats and assigns them before it schedules
 * one of two boardings, chosen by whether a save point is set. The figures then carry out the
 * walking, sitting and falling themselves.
 */
#include "camera_controls/charactercontrollernew.h"

#include "camera_controls/characteranim.h"
#include "level_ui/uicontrol.h"
#include "ride/engine.h"

namespace {

constexpr float k_fresh_boarding_delay = 1;
constexpr float k_restart_boarding_delay = 0.1f;
constexpr float k_restart_sit_time = 0.5f;

}  // namespace

void Charactercontrollernew::describe(pf::Describe<Charactercontrollernew>& d) {
    d.field("Allcharacters", &Charactercontrollernew::Allcharacters)
        .field("Allppositions", &Charactercontrollernew::Allppositions)
        .field("_charanim", &Charactercontrollernew::_charanim)
        .field("_engineref", &Charactercontrollernew::_engineref)
        .field("Iscrashed", &Charactercontrollernew::Iscrashed);
    d.method("Movepassengerstocart", &Charactercontrollernew::Movepassengerstocart)
        .method("Movepassengerstocartall", &Charactercontrollernew::Movepassengerstocartall)
        .method("Allpassengerscrashed", &Charactercontrollernew::Allpassengerscrashed);
}

void Charactercontrollernew::start() {
    obj = this;
    if (Engine::Obj) _engineref = Engine::Obj;
    _charanim.clear();
    Allcharacters.clear();
    for (Characteranim* c : object().get_components_in_children<Characteranim>()) {
        _charanim.emplace_back(c);
        Allcharacters.emplace_back(&c->object());
    }
    Allppositions.clear();
    if (_engineref)
        for (const auto& seat : _engineref->Allpos) Allppositions.push_back(seat);
    // The loop stops at the shorter list: with five figures and three seats, figures 3 and 4 are
    // not assigned one.
    for (size_t i = 0; i < _charanim.size() && i < Allppositions.size(); ++i)
        _charanim[i]->Sitpos = Allppositions[i];
    if (UIcontrol::Savepointpos == pf::Vec3::zero())
        invoke("Movepassengerstocart", k_fresh_boarding_delay);
    else
        invoke("Movepassengerstocartall", k_restart_boarding_delay);
}

void Charactercontrollernew::on_destroy() {
    // The handle is cleared only while it still names this roster, so one that registered later is
    // not wiped.
    if (obj.get() == this) obj = {};
}

void Charactercontrollernew::Movepassengerstocart() {
    for (const auto& c : _charanim)
        if (c) c->Movecharacternow();
}

void Charactercontrollernew::Movepassengerstocartall() {
    for (const auto& c : _charanim)
        if (c) {
            c->Sittime = k_restart_sit_time;
            // No station is compared here, unlike in `Movepassengerstocart`, so each figure with a
            // seat and `Iswalk` set boards.
            c->Walktoseat(true);
        }
}

void Charactercontrollernew::Allpassengerscrashed() {
    // A second release would overwrite the velocities of figures already in flight.
    if (Iscrashed) return;
    Iscrashed = true;
    for (const auto& c : _charanim)
        if (c && c->OnCart) c->Enablealljoints();
}
