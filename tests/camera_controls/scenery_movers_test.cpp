// The path follower and the cameras and movers a scene can put on any object: where they go, how
// they turn, and what they read from the motion sensors.

#include <gtest/gtest.h>

#include <memory>

#include "camera_controls/alternative_cameras.h"
#include "camera_controls/figure_animators.h"
#include "camera_controls/parachute.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "ride/level_instancing.h"
#include "runtime/input/input_state.h"
#include "tests/support/scene_context.h"

namespace {

// Builds small scenes around one mover or camera at a time, lets frames pass with `step` or `run`,
// and compares the resulting transforms with values worked out by hand. Sensor readings are queued
// as input and reach the components at the next frame. `FigureFlags` extends the same fixture with
// animators for the flag components. Tests that loop over cases clear the scene after each one, so
// object pointers from an earlier case must not be used again.
class Movers : public test_support::SceneTest {
protected:
    // A parachutist over three markers 10 m apart along x, with a carried model when asked.
    Parachute* parachutist(bool look, bool with_model) {
        pf::Object* path = world.create_object("Path1");
        for (int i = 0; i < 3; ++i) {
            pf::Object* marker = world.create_object("Point" + std::to_string(i + 1), path);
            marker->set_position({10.0f * i, 20, 0});
            marker->add_component<pf::MeshRenderer>();
        }
        pf::Object* flyer = world.create_object("Parachute");
        flyer->set_position({0, 20, 0});
        // `model` is written only when a model is asked for, so a test may read it only in that
        // case.
        if (with_model) model = world.create_object("Model", flyer)->add_component<Instancelevel>();
        auto* p = flyer->add_component<Parachute>();
        p->Pathparent = path;
        // With these markers a pass of 20 m takes 10 s, which sets the run times in the tests
        // below.
        p->Speed = 10;
        p->Islook = look;
        return p;
    }
    void sensors(pf::Vec3 acceleration, pf::Vec3 rotation_rate) {
        input().queue(pf::InputState::Sensors{acceleration, rotation_rate});
    }
    Instancelevel* model = nullptr;
};

TEST_F(Movers, AParachuteGoesBackAndForthAlongItsHiddenMarkers) {
    Parachute* p = parachutist(false, true);
    // The path is read from the markers during the first frame, so it can be checked only after
    // this step.
    step();
    ASSERT_EQ(p->_Path.size(), 3u);
    EXPECT_EQ(p->_Path[2], pf::Vec3(20, 20, 0));
    for (pf::Object* marker : p->Pathparent->children())
        EXPECT_FALSE(marker->get_component<pf::MeshRenderer>()->enabled());
    // One full pass ends at x 20, five more seconds reach the middle marker on the way back, and
    // another five return to x 0.
    run(10);
    EXPECT_NEAR(p->object().position().x, 20, 0.1f);
    run(5);
    EXPECT_NEAR(p->object().position().x, 10, 0.5f) << "on its way back";
    run(5);
    EXPECT_NEAR(p->object().position().x, 0, 0.1f);
    EXPECT_EQ(p->object().rotation(), pf::Quat()) << "without Islook it does not turn";
    EXPECT_FALSE(p->is_invoking("Setrot"));
    EXPECT_EQ(model->object().local_rotation(), pf::Quat());
}

// With Islook the carried model turns round each pass, 5 s a turn; without a model the turn-around
// keeps coming and turns nothing.
TEST_F(Movers, TheCarriedModelTurnsRoundEveryPass) {
    for (bool with_model : {true, false}) {
        Parachute* p = parachutist(true, with_model);
        step();
        // Stops just short of the end of the first pass, while the turn-around is still waiting to
        // run.
        run(9.9f);
        EXPECT_TRUE(p->is_invoking("Setrot")) << with_model;
        // Now about 15.1 s in: the turn that began near 10 s has had its 5 s, so the model stands
        // at 180 degrees and `count` is 1.
        run(5.2f);
        EXPECT_EQ(p->count, with_model ? 1 : 0);
        if (with_model) EXPECT_NEAR(model->object().local_euler_angles().y, 180, 0.5f);
        // At about 25.1 s the second turn is over as well, and `count` is back at 0.
        run(10);
        EXPECT_EQ(p->count, 0);
        // A full turn may read as just under 360 or just over 0, so the angle is compared by its
        // shortest difference from 0.
        if (with_model) EXPECT_NEAR(pf::delta_angle(model->object().local_euler_angles().y, 0), 0, 0.5f);
        EXPECT_TRUE(p->is_invoking("Setrot")) << with_model;
        world.clear_scene();
    }
}

// The orbit stands `distance` behind on its heading, looks at the target, and turns the short way.
TEST_F(Movers, CircleStandsBehindItsTargetAndTrailsItsGrowingAngle) {
    pf::Object* target = world.create_object("Train");
    target->set_position({5, 1, 10});
    target->set_euler_angles({0, 10, 0});
    pf::Object* cam = world.create_object("Orbitcamera");
    // From 350 to the target's 10 is 20 degrees through 0, but 340 the other way, so a heading
    // between 10 and 350 after one frame would mean the long way round.
    cam->set_euler_angles({0, 350, 0});
    auto* circle = cam->add_component<Circle>();
    circle->player = target;
    step();
    pf::Vec3 away = cam->position() - target->position();
    EXPECT_NEAR(std::sqrt(away.x * away.x + away.z * away.z), 2, 1e-3f);
    EXPECT_GT(cam->position().y, 1);
    EXPECT_LT(cam->position().y, 3);
    const float yaw = cam->euler_angles().y;
    EXPECT_TRUE(yaw > 350 || yaw < 10) << "turned the short way, through 0: " << yaw;
    // A dot product of 0.999 allows the view to be about 2.6 degrees off the target.
    EXPECT_GT(pf::dot(cam->forward(), (target->position() - cam->position()).normalized()), 0.999f);
    // These 300 frames and the first step make the 301 checked below. The wanted heading is then
    // 10 + 301 = 311, so a lag of 20..40 puts the camera between 271 and 291 degrees.
    run(5);
    // The wanted heading runs on at a degree a frame; the orbit trails it by a steady lag.
    const float lag = pf::delta_angle(cam->euler_angles().y, 10 + circle->angle);
    EXPECT_GT(lag, 20);
    EXPECT_LT(lag, 40);
    EXPECT_EQ(circle->angle, 301);
}

TEST_F(Movers, TiltTurnsBySidewaysAndForwardTiltAndStandsStillWithout) {
    auto* tilt = world.create_object("Tiltcamera")->add_component<TiltAround>();
    sensors({0, 0, 0}, {});
    run(1);
    EXPECT_EQ(tilt->object().rotation(), pf::Quat());
    sensors({0.5f, -0.25f, 0}, {});
    run(1);
    // The axes cross over: acceleration x appears in `localRotation.y` and acceleration y in
    // `localRotation.x`. One second is enough to come within 0.02 of the reading.
    EXPECT_NEAR(tilt->localRotation.y, 0.5f, 0.02f);
    EXPECT_NEAR(tilt->localRotation.x, -0.25f, 0.02f);
}

TEST_F(Movers, WithoutAGyroscopeGyroRotateStaysOffAndSaysSoWhenAskedTo) {
    for (bool debug : {false, true}) {
        pf::Object* o = world.create_object("Gyrocamera");
        // The gyroscope is looked for as soon as the component becomes active, so the object stays
        // inactive until `onDebug` is set.
        o->set_active(false);
        auto* gyro = o->add_component<GyroRotate>();
        gyro->onDebug = debug;
        o->set_active(true);
        EXPECT_FALSE(gyro->enabledGyro);
        EXPECT_FALSE(pf::input::gyro_enabled());
        EXPECT_EQ(logged("GyroRotate: \nThe device's gyroscope can't be detected"), debug);
        EXPECT_EQ(logged("GyroRotate: \nGyro Enabled: false"), debug);
        // Rates of 2 are far outside the dead band and would turn the object if the component were
        // on.
        sensors({}, {2, 2, 0});
        run(1);
        EXPECT_EQ(o->rotation(), pf::Quat());
        world.clear_scene();
    }
}

// Rates within 0.1 either way are none; larger ones turn 5 degrees per unit and second, against the
// rate: x about the object's own right axis, y about the world's up axis.
TEST_F(Movers, GyroRotateTurnsByRatesOutsideItsDeadBand) {
    struct Case {
        pf::Vec3 rate;
        pf::Vec3 turned;  // Euler degrees after one second
    } cases[] = {
        {{0.05f, 0, 0}, {0, 0, 0}}, {{0.1f, -0.1f, 0}, {0, 0, 0}},  {{1, 0, 0}, {-5, 0, 0}},
        {{0, -2, 0}, {0, 10, 0}},   {{0.12f, 0, 0}, {-0.6f, 0, 0}}, {{1, -2, 0}, {-5, 10, 0}},
    };
    // Has to come before the component is added, because `enabledGyro` is already decided at that
    // point.
    input().gyro_present = true;
    for (const Case& c : cases) {
        pf::Object* o = world.create_object("Gyrocamera");
        auto* gyro = o->add_component<GyroRotate>();
        ASSERT_TRUE(gyro->enabledGyro);
        sensors({}, c.rate);
        step();
        // Taken after the frame that delivers the reading, so the measured turn covers exactly the
        // second that follows.
        const pf::Quat before = o->rotation();
        run(1);
        const pf::Vec3 e = (before.inverse() * o->rotation()).euler_angles();
        for (int axis = 0; axis < 3; ++axis) {
            float got = (&e.x)[axis];
            // Euler angles may come back as 0..360, so a turn of -5 that reads 355 is folded back
            // to -5.
            if (got > 180) got -= 360;
            EXPECT_NEAR(got, (&c.turned.x)[axis], 0.05f) << c.rate.x << "," << c.rate.y << " axis " << axis;
        }
        world.clear_scene();
    }
}

TEST_F(Movers, FollowAndTheDemonstrationOrbit) {
    pf::Object* target = world.create_object("Target");
    pf::Object* shadow = world.create_object("Shadow");
    shadow->add_component<follow>()->target = target;
    pf::Object* cube = world.create_object("Cube");
    cube->set_position({1, 2, 3});
    pf::Object* sph = world.create_object("Sph");
    auto* demo = world.create_object("Demo")->add_component<getdir>();
    demo->Cube = cube;
    demo->Sph = sph;
    step();
    target->set_position({4, 5, 6});
    step();
    EXPECT_EQ(shadow->position(), pf::Vec3(4, 5, 6));
    EXPECT_EQ(demo->pos, pf::Vec3(1, 7, 3)) << "5 above the cube";
    // Frame 2: 4 degrees round a circle of radius 5 tilted across x and z.
    const float c = std::cos(4 * 3.14159265f / 180) * -5, s = std::sin(4 * 3.14159265f / 180) * -5;
    // The circle's centre is `pos`, not the cube. With c about -4.988 and s about -0.349 the
    // sphere is near (-3.988, 6.651, -1.988); x and z share the cosine.
    EXPECT_NEAR(sph->position().x, 1 + c, 1e-4f);
    EXPECT_NEAR(sph->position().y, 7 + s, 1e-4f);
    EXPECT_NEAR(sph->position().z, 3 + c, 1e-4f);
}

// Adds figures whose animator controllers hold just the parameters a test names, so the flag
// components can be checked by reading those integers back.
class FigureFlags : public Movers {
protected:
    pf::Animator* figure(const std::vector<std::string>& parameters) {
        auto controller = std::make_unique<pf::AnimatorController>("Figure" + std::to_string(++made_));
        for (const std::string& p : parameters) controller->parameters.push_back({p});
        // The resource store takes ownership of the controller, and the animator is given a plain
        // pointer to it.
        auto* c = static_cast<pf::AnimatorController*>(pf::resources().add_asset(std::move(controller)));
        auto* animator = world.create_object("Figure")->add_component<pf::Animator>();
        animator->controller = c;
        return animator;
    }
    int made_ = 0;
};

TEST_F(FigureFlags, CharacterAnimatorLetsOneFlagStandAndLowersThemAll) {
    struct Case {
        bool idle, walk, run, sit, drive;
        // The one parameter expected to be 1. Idle wins over walk and drive, and run over sit and
        // drive; the empty name matches no parameter, so all five must be 0.
        const char* stands;
    } cases[] = {
        {false, true, false, false, false, "Walk"},
        {false, false, true, true, true, "Run"},
        {true, true, false, false, true, "Idle"},
        {false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        pf::Animator* animator = figure({"Idle", "Walk", "Run", "Sit", "Drive"});
        // Every parameter starts at 1, so a 0 afterwards proves that it was lowered and not merely
        // left alone.
        for (const char* p : {"Idle", "Walk", "Run", "Sit", "Drive"}) animator->set_integer(p, 1);
        auto* flags = animator->object().add_component<CharacterAnimator>();
        step();
        flags->idle = c.idle, flags->walk = c.walk, flags->run = c.run, flags->sit = c.sit,
        flags->drive = c.drive;
        flags->changeState = true;
        step();
        for (const char* p : {"Idle", "Walk", "Run", "Sit", "Drive"})
            EXPECT_EQ(animator->integer(p), std::string(p) == c.stands ? 1 : 0) << c.stands << " " << p;
        // The requests are used up by the change, so the next one has to set its flags again.
        EXPECT_FALSE(flags->idle || flags->walk || flags->run || flags->sit || flags->drive ||
                     flags->changeState);
        world.clear_scene();
    }
}

TEST_F(FigureFlags, CharacterAnimatorKeepsTheFirstEnabledOne) {
    auto* first = figure({})->object().add_component<CharacterAnimator>();
    auto* second = figure({})->object().add_component<CharacterAnimator>();
    EXPECT_EQ(CharacterAnimator::instance.get(), first);
    // Disabling the holder empties `instance`; it does not pass to the second one, although that
    // is enabled.
    first->set_enabled(false);
    EXPECT_FALSE(CharacterAnimator::instance);
    // The second is already enabled, and it claims the free place only on being enabled, so it is
    // switched off and on again.
    second->set_enabled(false);
    second->set_enabled(true);
    EXPECT_EQ(CharacterAnimator::instance.get(), second);
}

TEST_F(FigureFlags, CharacterAnimSelectorWritesEveryFlagWhenAsked) {
    pf::Animator* animator = figure({"WithGun", "SittingOnRoad", "NormalWalk", "Dead"});
    auto* flags = animator->object().add_component<CharacterAnimSelector>();
    flags->walkWithGun = true;
    flags->sitOnRoad = true;
    step();
    EXPECT_EQ(animator->integer("WithGun"), 0) << "nothing is written until the change flag";
    flags->_changeState = true;
    step();
    // Two flags stand together here, unlike in `CharacterAnimator`, where one request wins.
    EXPECT_EQ(animator->integer("WithGun"), 1);
    EXPECT_EQ(animator->integer("SittingOnRoad"), 1);
    EXPECT_EQ(animator->integer("NormalWalk"), 0);
    EXPECT_FALSE(flags->_changeState);
    EXPECT_TRUE(flags->walkWithGun) << "the move flags stay as they are";
}

}  // namespace
