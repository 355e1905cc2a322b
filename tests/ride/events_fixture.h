#pragma once
// A train on a straight with the parts of a level that the track events reach: the HUD with its
// control groups, timer and fail screen, and the ride camera. Volumes are trigger boxes; a test hands
// them to a car's receiver directly, or lets the physics report them.

#include <string>
#include <vector>

#include "camera_controls/camfollow.h"
#include "level_ui/uicontrol.h"
#include "menus/menupage.h"
#include "ride_fixture.h"

namespace ridetest {

class EventsTest : public RideTest {
protected:
    // The level played is level 1.
    void SetUp() override { Menupage::Levelselected = 1; }

    // The HUD of a level of `stations` finish stations and `limit` seconds.
    UIcontrol* add_hud(int stations = 3, float limit = 300, pf::Object* parent = nullptr) {
        pf::Object* hud = world.create_object("Hud", parent);
        ui = hud->add_component<UIcontrol>();
        ui->Totalleveltarget = {stations};
        ui->Totaltimervalues = {limit};
        ui->Horizontalset = world.create_object("Horizontalset", hud);
        ui->Verticalset = world.create_object("Verticalset", hud);
        ui->Controlset = world.create_object("Controlset", hud);
        ui->Pausebtn = world.create_object("Pausebtn", hud);
        ui->Retrybtn = world.create_object("Retrybtn", hud);
        ui->Levelfailset = world.create_object("Levelfailset", hud);
        ui->Timertext = world.create_object("Timertext", hud)->add_component<pf::TextMesh>();
        return ui;
    }

    Camfollow* add_camera(pf::Object* parent = nullptr) {
        pf::Object* cam = world.create_object("Ridecamera", parent);
        cam->add_component<pf::Camera>();
        camera = cam->add_component<Camfollow>();
        return camera;
    }

    // A train on a straight of `length` with the HUD and the camera, past its first frame.
    Engine* level_on_straight(float length = 300, int stations = 3) {
        build_straight(length);
        Engine* e = place_train({0, 0, 30});
        add_hud(stations);
        add_camera();
        world.step(k_step);
        return e;
    }

    // A train held on a straight (its first 7 s), so the track can vanish beneath it without the train
    // falling, as if it flew off on a jump. The throttle stays just above zero, so that braking does not
    // let the hold go. `track_holder` is the track's root, to switch off and on.
    Engine* held_train() {
        Controlsdrag::Dragvalue = 0.000001f;
        Engine* e = level_on_straight();
        track_holder = world.find("Track");
        return e;
    }
    pf::Object* track_holder = nullptr;

    // Lets the train go at once instead of after its 7 s hold.
    void release(Engine& e) {
        e.stop_all_sequences();
        e.Resetcart(false);
    }

    // A trigger box named `name` with `tag`.
    pf::Collider* volume(const std::string& name, const std::string& tag, pf::Vec3 at,
                         pf::Object* parent = nullptr, pf::Vec3 size = {4, 3, 1}) {
        pf::Object* o = world.create_object(name, parent);
        o->set_tag(tag);
        o->set_position(at);
        auto* box = o->add_component<pf::BoxCollider>();
        box->set_size(size);
        box->set_trigger(true);
        return box;
    }

    Engineref& car(const Engine& e, int index) const { return *e._engineref[index]; }
    Engineref& lead(const Engine& e) const { return car(e, 0); }

    bool held(const Engine& e) const { return e.AllBases[0]->is_kinematic(); }
    bool fail_screen_shown() const { return ui->Levelfailset->active_self(); }
    bool controls_hidden() const {
        return !ui->Horizontalset->active_self() && !ui->Verticalset->active_self() &&
               !ui->Controlset->active_self() && !ui->Pausebtn->active_self() &&
               !ui->Timertext->object().active_self();
    }

    UIcontrol* ui = nullptr;
    Camfollow* camera = nullptr;
};

}  // namespace ridetest
