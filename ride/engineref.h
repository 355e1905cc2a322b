#pragma once
// The per-car receiver of track events, on each car body of a train. Every car reacts to obstacles;
// only the lead car (`Isengine`) acts on the other volumes of the level: save points, junctions,
// camera volumes, the hold before a station, the start volumes of computer trains, tutorial volumes,
// pass-by sounds and the finish stations. It also carries the level-fail hand-over that crashes and the HUD's
// time-up use: the controls vanish and the fail screen follows 2 s later.
//
// A finish station is a parent object holding its "Finishpoint" volume, its "Gate" (with a collider
// below it that blocks the way on) and its waiting car "Cartobj". 3 s after the volume the station
// counts; at the level's last one the level is complete and "Levelcomplete" loads 5 s later, at the
// others the train stands for 6 s while the camera looks from the pick-up view, then the gate opens.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

class Engine;
class Camfollow;

class Engineref : public pf::Component {
public:
    static void describe(pf::Describe<Engineref>& d);

    pf::Handle<Engine> _engineref;
    bool Isengine = false;               // this car is the lead car
    pf::Handle<pf::Object> Jointobject;  // the joint body coupling this car to its neighbour
    pf::Handle<pf::Object> Positions;    // holder of this car's seat markers
    pf::Handle<Camfollow> _camscriptref;
    pf::Handle<pf::Object> Finishpointparent;  // the station of the last finish volume entered
    int Prevcamvalue = 0;                      // camera view, position and angles when the train stopped
    pf::Vec3 Prevpos;
    pf::Vec3 Prevrot;

    void start() override;
    void on_trigger_enter(pf::Collider& col) override;
    void on_trigger_exit(pf::Collider& col) override;
    void on_collision_enter(const pf::Collision& coll) override;

    void Checkfinish();
    void Startagain();
    void Levelfailednow();
    void Showlevlfail();
    void Showlevelcomplete();
    void Resetcam();
    void Showcrashpos();

private:
    void hit_obstacle(pf::Collider& col);
    void lead_car_entered(pf::Collider& col);
    void camera_volume(pf::Object& volume);
    void finish_volume(pf::Object& volume);
    void tutorial_volume(pf::Object& volume);
    void start_computer_train(pf::Object& volume);
    void complete_level();
    void stop_at_station();
    void hide_level_controls();
};
