// Sleeping bodies: a body with a sleep speed that stays still falls asleep and stands there; a
// force, a set velocity, a move by the game or an awake body's touch wakes it.
#include "physics_fixture.h"

namespace pf::test {
namespace {

using SleepTest = PhysicsTest;

// 150 steps of 0.02 s make 3 s. The tests use it as the settling time, so it has to outlast the
// stillness a body needs before it sleeps.
constexpr int k_three_seconds = 150;  // steps of 0.02 s

TEST_F(SleepTest, OnlyADynamicBodyWithASleepSpeedFallsAsleepAtRest) {
    struct Case {
        const char* name;
        float sleep_speed;
        bool kinematic;
        bool sleeps;
    };
    // The last two cases each change one condition of the first: no sleep speed, or kinematic.
    for (Case c : {Case{"sleepy", 0.05f, false, true}, Case{"never", 0, false, false},
                   Case{"kinematic", 0.05f, true, false}}) {
        SCOPED_TRACE(c.name);
        RigidBody* b = body_on(box(c.name, {0, 0.5f, 0}, {1, 1, 1}));
        b->set_sleep_speed(c.sleep_speed);
        b->set_kinematic(c.kinematic);
        Object* g = ground();
        step(k_three_seconds);
        EXPECT_EQ(b->is_sleeping(), c.sleeps);
        const Vec3 at = b->object().position();
        // Another 50 steps, 1 s, show that the state lasts and doesn't flicker.
        step(50);
        EXPECT_EQ(b->is_sleeping(), c.sleeps);
        if (c.sleeps) {
            // Exact equality on purpose: even a tiny drift while asleep fails.
            EXPECT_EQ(b->object().position(), at) << "it stands where it fell asleep";
            EXPECT_EQ(b->velocity(), Vec3{});
        }
        // The next case puts its box in the same place, so this one and its ground go first.
        world.destroy(&b->object());
        world.destroy(g);
        step();
    }
}

TEST_F(SleepTest, ABodyStillMovingStaysAwake) {
    RigidBody* b = body_on(box("Slider", {0, 0.5f, 0}, {1, 1, 1}));
    b->set_sleep_speed(0.05f);
    // With no gravity and no ground, nothing slows the box from 0.2 m/s, four times its sleep
    // speed.
    b->set_use_gravity(false);
    b->set_velocity({0, 0, 0.2f});
    step(k_three_seconds);
    EXPECT_FALSE(b->is_sleeping());
    EXPECT_NEAR(b->object().position().z, 0.2f * 3, 0.02f);
}

TEST_F(SleepTest, ASleepingBodyIsWokenByForcesVelocitiesMovesAndTouches) {
    enum class Wake { Force, Torque, Velocity, Spin, Moved, Struck };
    for (Wake wake : {Wake::Force, Wake::Torque, Wake::Velocity, Wake::Spin, Wake::Moved, Wake::Struck}) {
        SCOPED_TRACE(static_cast<int>(wake));
        Object* g = ground();
        RigidBody* b = body_on(box("Sleeper", {0, 0.5f, 0}, {1, 1, 1}));
        b->set_sleep_speed(0.05f);
        step(k_three_seconds);
        // Stops here if the box never slept, since the wake check below would then prove nothing.
        ASSERT_TRUE(b->is_sleeping());
        const Vec3 at = b->object().position();
        // Torque and spin turn the box about its own upright axis, so the rotation may be all that
        // changes.
        const Quat facing = b->object().rotation();
        Object* hammer = nullptr;
        switch (wake) {
            case Wake::Force:
                b->add_force({0, 0, 500});
                break;
            case Wake::Torque:
                b->add_torque({0, 50, 0});
                break;
            case Wake::Velocity:
                b->set_velocity({0, 0, 2});
                break;
            case Wake::Spin:
                b->set_angular_velocity({0, 2, 0});
                break;
            case Wake::Moved:
                b->object().set_position({0, 3, 0});
                break;
            case Wake::Struck: {
                // The ball's edge starts at x = -1.6 and the box's face is at -0.5. At 8 m/s, 0.16
                // m a step, the 1.1 m gap closes in about seven steps, within the ten below.
                hammer = ball("Hammer", {-2, 0.5f, 0}, 0.4f);
                RigidBody* h = body_on(hammer, 20);
                // Keeps the ball level, so it strikes at the height of the box's centre.
                h->set_use_gravity(false);
                h->set_velocity({8, 0, 0});
                break;
            }
        }
        step(10);
        EXPECT_FALSE(b->is_sleeping());
        EXPECT_TRUE(b->object().position() != at || b->object().rotation() != facing) << "it moved";
        world.destroy(&b->object());
        world.destroy(g);
        if (hammer) world.destroy(hammer);
        step();
    }
}

}  // namespace
}  // namespace pf::test
