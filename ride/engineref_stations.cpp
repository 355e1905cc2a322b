// The finish stations and the fail hand-over of the lead car's receiver.
//
// A station counts 3 s after its volume, unless the train is stopped or crashed by then. The last
// one completes the level; at the others the train stands 6 s while that station's passengers board
// and the camera watches from the pick-up view, then it drives on and the station's gate swings open 2 s
// later.

#include <string>

#include "camera_controls/camera_views.h"
#include "camera_controls/camfollow.h"
#include "camera_controls/charactercontrollernew.h"
#include "level_ui/level_table.h"
#include "level_ui/levelcomplete.h"
#include "level_ui/uicontrol.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "ride/engine.h"
#include "ride/engineref.h"

namespace {

void hide(pf::Object* o) {
    if (o) o->set_active(false);
}

void hide(const pf::Handle<pf::Object>& o) { hide(o.get()); }

}  // namespace

void Engineref::Checkfinish() {
    if (!_engineref || _engineref->Isstop || _engineref->Iscrashed) return;
    UIcontrol* ui = UIcontrol::Obj.get();
    if (!ui) return;
    ui->Checkleveltarget += 1;
    pf::log("UIcontrol.Obj.Checkleveltarget " + std::to_string(ui->Checkleveltarget));
    if (_camscriptref) {
        Prevcamvalue = _camscriptref->Camview;
        _camscriptref->Camview = game::camera_view::k_left_to_tweens;
    }
    _engineref->Isstop = true;
    if (_camscriptref) {
        Prevpos = _camscriptref->object().position();
        Prevrot = _camscriptref->object().euler_angles();
    }
    if (ui->Checkleveltarget == ui->Leveltarget)
        complete_level();
    else
        stop_at_station();
    _engineref->Resetcart(true);
    if (Finishpointparent) hide(Finishpointparent->find_child("Cartobj"));
}

void Engineref::complete_level() {
    UIcontrol& ui = *UIcontrol::Obj;
    ui.Islevelcomplete = true;
    if (_camscriptref) _camscriptref->Camview = game::camera_view::k_victory_orbit;
    ui.Stoptimer();
    game::level_entry(ui.Totaltimervalues, Levelcomplete::Gametimer);
    Levelcomplete::Finishtimer = ui.Timervalue;
    hide_level_controls();
    pf::log("Levelcomplete");
    invoke("Showlevelcomplete", 5);
}

void Engineref::stop_at_station() {
    invoke("Startagain", 6);
    if (Charactercontrollernew::obj) Charactercontrollernew::obj->Movepassengerstocart();
    if (!_camscriptref || !_camscriptref->Pickpos) return;
    pf::Object* camera = &_camscriptref->object();
    const pf::Object& pick = *_camscriptref->Pickpos;
    pf::tween::stop(camera);
    pf::tween::rotate_to(
        camera,
        {{"rotation", pick.euler_angles()}, {"time", 2.0f}, {"easetype", "linear"}, {"islocal", true}});
    pf::tween::move_to(
        camera, {{"position", pick.position()}, {"time", 2.0f}, {"easetype", "linear"}, {"islocal", true}});
}

void Engineref::Startagain() {
    if (_camscriptref) _camscriptref->Camview = Prevcamvalue;
    if (_engineref) _engineref->Isstop = false;
    if (_camscriptref) {
        pf::Object* camera = &_camscriptref->object();
        pf::tween::move_to(
            camera, {{"position", Prevpos}, {"time", 1.0f}, {"easetype", "linear"}, {"islocal", true}});
        pf::tween::rotate_to(
            camera, {{"rotation", Prevrot}, {"time", 1.0f}, {"easetype", "linear"}, {"islocal", true}});
    }
    if (_engineref) _engineref->Resetcart(false);
    if (!Finishpointparent) return;
    if (pf::Object* gate = Finishpointparent->find_child("Gate")) {
        if (auto* block = gate->get_component_in_children<pf::Collider>(true)) block->set_enabled(false);
        pf::tween::rotate_to(gate, {{"z", -80.0f}, {"time", 1.0f}, {"delay", 2.0f}, {"islocal", true}});
    }
    hide(Finishpointparent->find_child("Cartobj"));
}

void Engineref::Showlevelcomplete() { pf::scene::load("Levelcomplete"); }

// ---- the fail hand-over ----

// May run twice (a crash, then the time-up): each run hides the same controls and asks again.
void Engineref::Levelfailednow() {
    hide_level_controls();
    invoke("Showlevlfail", 2);
}

void Engineref::Showlevlfail() {
    if (UIcontrol::Obj) UIcontrol::Obj->Showlevelfailnow();
}

void Engineref::hide_level_controls() {
    UIcontrol* ui = UIcontrol::Obj.get();
    if (!ui) return;
    hide(ui->Horizontalset);
    hide(ui->Verticalset);
    hide(ui->Controlset);
    if (ui->Timertext) hide(&ui->Timertext->object());
    hide(ui->Pausebtn);
}

void Engineref::Resetcam() { Camfollow::Iscamlong = false; }

void Engineref::Showcrashpos() { pf::time::set_scale(1); }
