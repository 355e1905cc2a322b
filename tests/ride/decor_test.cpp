// The self-running decoration: lamps lit in turn, props spun, swung and turned, a scrolling texture,
// buttons that pulse once shown, and the guard that keeps a fast body from passing through a wall.

#include "ride/decor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "ride/pass_through_guard.h"
#include "tests/support/scene_context.h"

namespace {

class Decor : public test_support::SceneTest {};

pf::MeshRenderer* lamp(pf::World& world, const char* name) {
    auto* r = world.create_object(name)->add_component<pf::MeshRenderer>();
    r->set_alpha(0);
    return r;
}

// Lamps at 0, 0.3 and 0.6 s: each starts to light at its time and to go dark half a second later;
// the pattern starts again at 0.85 s.
TEST_F(Decor, BlinksLightTheLampsInTurnAndRepeatAfterTheLastPlusAQuarter) {
    pf::MeshRenderer* lamps[] = {lamp(world, "Lamp1"), lamp(world, "Lamp2"), lamp(world, "Lamp3")};
    auto* blinks = world.create_object("Lamps")->add_component<Blinks>();
    for (auto* l : lamps) blinks->Lights.push_back(&l->object());
    blinks->Blinktime = {0, 0.3f, 0.6f};
    struct Moment {
        float at;
        float alpha[3];  // -1: between 0 and 1
    } moments[] = {
        {0.15f, {-1, 0, 0}}, {0.4f, {1, -1, 0}},   {0.65f, {-1, 1, -1}},
        {0.78f, {0, 1, -1}}, {0.95f, {-1, -1, 1}}, {1.3f, {1, -1, -1}},
    };
    float now = 0;
    for (const Moment& m : moments) {
        run(m.at - now);
        now = m.at;
        for (int i = 0; i < 3; ++i) {
            const float a = lamps[i]->alpha();
            if (m.alpha[i] < 0) {
                EXPECT_GT(a, 0.05f) << "lamp " << i + 1 << " at " << m.at;
                EXPECT_LT(a, 0.95f) << "lamp " << i + 1 << " at " << m.at;
            } else {
                EXPECT_NEAR(a, m.alpha[i], 0.01f) << "lamp " << i + 1 << " at " << m.at;
            }
        }
    }
}

TEST_F(Decor, RotateobjSpinsATenthOfADegreeASecondAboutLocalXByDefault) {
    pf::Object* prop = world.create_object("Windmill");
    prop->add_component<Rotateobj>();
    run(5.05f);
    const pf::Vec3 e = prop->local_euler_angles();
    EXPECT_NEAR(e.x, 0.5f, 0.02f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

TEST_F(Decor, RotateobjSwingsBetweenItsAngleAndItsOwnRotation) {
    pf::Object* prop = world.create_object("Swing");
    auto* swing = prop->add_component<Rotateobj>();
    swing->isloop = true;
    swing->Axisname = "z";
    swing->speedamount = 30;
    swing->speed = 1;
    float low = 360, high = -360;
    for (int i = 0; i < 240; ++i) {
        step();
        float z = prop->local_euler_angles().z;
        if (z > 180) z -= 360;
        low = std::min(low, z);
        high = std::max(high, z);
    }
    EXPECT_NEAR(low, 0, 1);
    EXPECT_NEAR(high, 30, 1);
}

TEST_F(Decor, ObjectRotationTurnsAFixedAmountEveryFrame) {
    pf::Object* prop = world.create_object("Fan");
    prop->add_component<objectRotation>()->Y_axsis = 2;
    step(10);
    EXPECT_NEAR(prop->local_euler_angles().y, 20, 1e-3f);
}

// The scroll is the game time times the speed, each way and axis as set; the offset field starts over
// past 10.
TEST_F(Decor, ArrowPanelScrollsItsMaterialByTheTime) {
    struct Case {
        bool front, backward, to_left;
        pf::Vec2 way;
    } cases[] = {
        {false, false, false, {1, 0}},
        {false, false, true, {-1, 0}},
        {true, false, false, {0, 1}},
        {true, true, false, {0, -1}},
    };
    for (const Case& c : cases) {
        auto* r = world.create_object("Arrows")->add_component<pf::MeshRenderer>();
        r->set_material(0, pf::resources().find<pf::Material>("Passengershirt"));
        auto* arrows = r->object().add_component<ArrowPanelAnimation>();
        arrows->AnimationSpeed = 0.5f;
        arrows->front = c.front;
        arrows->backward = c.backward;
        arrows->ToLeft = c.to_left;
        run(2);
        const float travelled = pf::time::now() * 0.5f;
        const pf::Vec2 offset = r->material(0)->texture_offset;
        EXPECT_NEAR(offset.x, c.way.x * travelled, 1e-3f);
        EXPECT_NEAR(offset.y, c.way.y * travelled, 1e-3f);
        world.clear_scene();
    }
    auto* r = world.create_object("Arrows")->add_component<pf::MeshRenderer>();
    r->set_material(0, pf::resources().find<pf::Material>("Passengershirt"));
    auto* arrows = r->object().add_component<ArrowPanelAnimation>();
    while (pf::time::now() < 10) step();
    EXPECT_EQ(arrows->offset, 0);
    EXPECT_GE(r->material(0)->texture_offset.x, 10);
}

// Shown, a button waits a quarter second and then pulses; hidden before that, it never does.
TEST_F(Decor, AButtonPulsesOnlyWhenItStaysShownPastItsWait) {
    for (bool scaling : {false, true}) {
        pf::Object* button = world.create_object("Play");
        button->set_active(false);
        button->add_component<ButtonHighLightScript>()->isScaling = scaling;
        step();
        button->set_active(true);
        float largest = 0;
        for (int i = 0; i < 90; ++i) {
            step();
            largest = std::max(largest, button->local_scale().x);
        }
        EXPECT_GT(largest, 1.01f) << scaling;
        if (scaling) EXPECT_NEAR(largest, 1.1f, 0.01f);

        // Hidden by deactivating the object, or by switching the pulse itself off.
        for (bool whole_object : {true, false}) {
            pf::Object* hidden = world.create_object("Garage");
            hidden->set_active(false);
            auto* pulse = hidden->add_component<ButtonHighLightScript>();
            pulse->isScaling = scaling;
            step();
            hidden->set_active(true);
            run(0.2f);
            if (whole_object)
                hidden->set_active(false);
            else
                pulse->set_enabled(false);
            run(1);
            EXPECT_EQ(pf::tween::count(hidden), 0) << scaling << " " << whole_object;
        }
        world.clear_scene();
    }
}

// A ball at 600 m/s crosses a 5 cm wall between two steps; with the guard it is put back in front.
TEST_F(Decor, TheGuardKeepsAFastBodyInFrontOfAThinWall) {
    for (bool guarded : {false, true}) {
        pf::Object* wall = world.create_object("Wall");
        wall->set_layer(1);
        wall->set_position({0, 0, 5});
        wall->add_component<pf::BoxCollider>()->set_size({10, 10, 0.05f});
        pf::Object* ball = world.create_object("Ball");
        ball->add_component<pf::SphereCollider>()->set_radius(0.2f);
        auto* body = ball->add_component<pf::RigidBody>();
        body->set_use_gravity(false);
        if (guarded) ball->add_component<game::PassThroughGuard>();
        step();
        body->set_velocity({0, 0, 600});
        step(3);
        if (guarded)
            EXPECT_LT(ball->position().z, 5);
        else
            EXPECT_GT(ball->position().z, 5) << "without the guard the ball passes through";
        world.clear_scene();
    }
}

}  // namespace
