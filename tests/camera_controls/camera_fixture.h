#pragma once
// A ride camera and a small train standing still: the root "Train" with `Engine`, its lead car body
// "Leadcar" at (0, 1, 20) (no gravity) with the anchors "Requirecampos" (behind and above),
// "Camview2" (lower, closer) and "Pickposition", and the train's orbit anchor "Rotatecampos (1)".
// The camera starts at (0, 10, -30) looking along +z; the level's "Path1" has three points.

#include <gtest/gtest.h>

#include "camera_controls/camfollow.h"
#include "level_ui/uicontrol.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "ride/engine.h"
#include "tests/support/expect.h"
#include "tests/support/scene_context.h"

namespace ct {

using test_support::expect_facing;
using test_support::expect_near;

inline constexpr pf::Vec3 k_lead_start{0, 1, 20};
inline constexpr pf::Vec3 k_camera_start{0, 10, -30};

// Frames of exactly one physics step each.
class CameraTest : public test_support::SceneTest {
protected:
    CameraTest() : SceneTest(test_support::k_step) {}

    void SetUp() override {
        build_train();
        pf::Object* path = world.create_object("Path1");
        for (pf::Vec3 p : {pf::Vec3{20, 15, -10}, pf::Vec3{25, 10, 5}, pf::Vec3{10, 6, 12}})
            world.create_object("Node", path)->set_position(p);
        campos = world.create_object("Campos1");
    }

    void build_train() {
        pf::Object* train = world.create_object("Train");
        lead = world.create_object("Leadcar", train);
        lead->set_position(k_lead_start);
        lead_body = lead->add_component<pf::RigidBody>();
        lead_body->set_use_gravity(false);
        lead->add_component<pf::BoxCollider>();
        requirecampos = world.create_object("Requirecampos", lead);
        requirecampos->set_local_position({0, 4, -9});
        requirecampos->set_local_euler_angles({12, 0, 0});
        camview2 = world.create_object("Camview2", lead);
        camview2->set_local_position({0, 2, -4});
        camview2->set_local_euler_angles({5, 0, 3});
        world.create_object("Pickposition", lead)->set_local_position({6, 2, 0});
        orbit_anchor = world.create_object("Rotatecampos (1)", train);
        engine = train->add_component<Engine>();
    }

    // The camera as the "Ridecamera" template makes it; set-up runs at the next frame.
    Camfollow* add_camera() {
        pf::Object* eye = world.create_object("Ridecamera");
        eye->set_position(k_camera_start);
        eye->add_component<pf::Camera>();
        auto* c = eye->add_component<Camfollow>();
        c->Campos1 = campos;
        return c;
    }

    // A camera already following in `view` after a save-point restart (no fly-in); the train is
    // let go and the drive kept off, so the tests set its speed.
    Camfollow* follow_in(int view) {
        UIcontrol::Savepointpos = {1, 1, 1};
        Camfollow* c = add_camera();
        step();
        engine->Iscrashed = true;
        engine->Resetcart(false);
        pf::tween::stop(&c->object());
        c->Camview = view;
        return c;
    }

    pf::Vec3 camera_forward(Camfollow* c) const { return c->object().forward(); }

    pf::Object* lead = nullptr;
    pf::RigidBody* lead_body = nullptr;
    pf::Object* requirecampos = nullptr;
    pf::Object* camview2 = nullptr;
    pf::Object* orbit_anchor = nullptr;
    pf::Object* campos = nullptr;
    Engine* engine = nullptr;
};

}  // namespace ct
