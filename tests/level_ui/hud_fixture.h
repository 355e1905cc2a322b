#pragma once
// A small level for the HUD tests: a HUD camera looking at a wall of 3D buttons (each a box collider
// named as the HUD expects), the HUD's groups, a music source, a ride camera and, on request, a
// tutorial controller. Pointer input goes through the scene context, aimed at a button through the HUD
// camera.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "camera_controls/camfollow.h"
#include "level_ui/helplevel.h"
#include "level_ui/uicontrol.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "platform/audio.h"
#include "platform/describe.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/world.h"
#include "ride/engine.h"
#include "ride/engineref.h"
#include "runtime/input/input_state.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace hud_test {

// Frames of 1/60 s. The level played is level 1 of theme 2.
class HudTest : public test_support::SceneTest {
public:
    std::map<std::string, pf::Object*> buttons;
    pf::Object* hud = nullptr;
    UIcontrol* ui = nullptr;
    Camfollow* ride_camera = nullptr;
    pf::AudioSource* music = nullptr;
    pf::AudioSource* other_sound = nullptr;

    HudTest() {
        Menupage::Levelselected = 1;
        Menupage::Themeselected = 2;
    }

    pf::Object* group(const std::string& name, pf::Object* parent) {
        return world.create_object(name, parent);
    }

    // A 3D button in the plane z = 0, seen by the HUD camera.
    pf::Object* button(const std::string& name, pf::Object* parent, float x, float y) {
        pf::Object* b = world.create_object(name, parent);
        b->set_position({x, y, 0});
        b->add_component<pf::BoxCollider>()->set_size({0.8f, 0.8f, 0.2f});
        buttons[name] = b;
        return b;
    }

    // Builds the level; `limit` is the time limit of level 1. Call `begin()` to run its first frame.
    void build(float limit = 60, bool with_ride_camera = true) {
        hud = world.create_object("Hud");
        ui = hud->add_component<UIcontrol>();
        pf::Object* cam = world.create_object("Cam", hud);
        cam->set_position({0, 0, -10});
        ui->Cam = cam->add_component<pf::Camera>();

        pf::Object* controls = group("Controlset", hud);
        button("Camview", controls, -4, 3);
        ui->Camplus = button("Camplus", controls, -3, 3);
        ui->Camminus = button("Camminus", controls, -2, 3);
        ui->Controlset = controls;
        ui->Verticalset = group("Verticalset", hud);
        ui->Horizontalset = group("Horizontalset", hud);
        ui->Pausebtn = button("Pause", hud, 4, 3);
        ui->Retrybtn = button("Retry", hud, 3, 3);

        pf::Object* pause = group("Pauseset", hud);
        button("Resume", pause, -3, 0);
        button("Sound", pause, -2, 0);
        button("PauseHome", pause, -1, 0);
        button("PauseRetry", pause, 0, 0);
        ui->pausesetcanvas = group("pausesetcanvas", pause);
        auto* face = ui->pausesetcanvas->add_component<pf::Image>();
        ui->Soundbtn = face;
        ui->Mutetex = pf::resources().find<pf::Texture>("Mutetex");
        ui->Unmutetex = pf::resources().find<pf::Texture>("Unmutetex");
        ui->Pauseset = pause;
        pause->set_active(false);

        pf::Object* quit = group("Quitpage", hud);
        button("Exityes", quit, 1, -2);
        button("Exitno", quit, 2, -2);
        ui->Quitpage = quit;
        quit->set_active(false);

        pf::Object* fail = group("Levelfailset", hud);
        button("Home", fail, -3, -3);
        ui->Levelfailset = fail;

        pf::Object* timer = group("Timertext", hud);
        ui->Timertext = timer->add_component<pf::TextMesh>();
        timer->set_active(false);  // shown with the controls
        pf::Object* backdrop = group("Retrybg", hud);
        backdrop->add_component<pf::Image>()->set_alpha(1);
        ui->Retrybg = backdrop;

        pf::Object* sound = group("Soundmanager", hud);
        music = sound->add_component<pf::AudioSource>();
        ui->Soundmanager = sound;
        ui->Playbg = pf::resources().find<pf::AudioClip>("Playbg");
        ui->Levelfail = pf::resources().find<pf::AudioClip>("Levelfail");
        other_sound = world.create_object("Engine sound")->add_component<pf::AudioSource>();

        ui->Totalleveltarget = {3, 2, 4};
        ui->Totaltimervalues = {limit, 120, 150};

        if (with_ride_camera) {
            pf::Object* rc = world.create_object("Ridecamera");
            rc->add_component<pf::Camera>();
            ride_camera = rc->add_component<Camfollow>();
        }
    }

    // A one-car train whose lead car records the fail hand-over of the track events.
    // A one-car train whose lead car's receiver takes the fail hand-over.
    Engineref* add_train() {
        pf::Object* train = world.create_object("Train");
        pf::Object* car = world.create_object("Car", world.create_object("Carholder", train));
        auto* lead = car->add_component<Engineref>();
        lead->Isengine = true;
        train->add_component<Engine>();
        return lead;
    }

    Helplevel* add_tutorial(int level, int helpcount) {
        pf::Object* o = world.create_object("Tutorial");
        auto* help = o->add_component<Helplevel>();
        help->Levelnumber = level;
        help->Helpcount = helpcount;
        help->Accelobj = world.create_object("Accelobj");
        help->Accelobj->add_component<pf::SpriteRenderer>();
        help->Deaccelobj = world.create_object("Deaccelobj");
        help->Deaccelobj->add_component<pf::SpriteRenderer>();
        return help;
    }

    // The level's first frame.
    void begin() { step(); }

    // A tap on a button as the player makes it: the pointer goes down (or up) on the named button
    // through the HUD camera, then a frame is played.
    pf::Vec2 screen_point_of(const std::string& name) { return screen_point(*buttons.at(name), *ui->Cam); }
    using SceneContext::press;
    using SceneContext::release;
    void press(const std::string& name) {
        press(screen_point_of(name));
        step();
    }
    void release(const std::string& name) {
        release(screen_point_of(name));
        step();
    }
    void click(const std::string& name) {
        press(name);
        release(name);
    }

    bool shown(const pf::Handle<pf::Object>& o) const { return o && o->active_in_hierarchy(); }
    bool ride_controls_shown() const {
        return shown(ui->Controlset) && shown(ui->Verticalset) && shown(ui->Horizontalset) &&
               ui->Timertext->object().active_self();
    }
    bool ride_controls_hidden() const {
        return !shown(ui->Controlset) && !shown(ui->Verticalset) && !shown(ui->Horizontalset) &&
               !ui->Timertext->object().active_self();
    }
};

}  // namespace hud_test
