// Bodies: drag, forces, kinematic holds, explosions, activation and moved transforms.
#include "physics_fixture.h"
#include "runtime/physics/physics_world.h"

namespace pf::test {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, DragScalesVelocityByTheRuleInOneStep) {
    RigidBody* b = body_on(ball("Ball", {0, 10, 0}));
    b->set_use_gravity(false);
    b->set_drag(10);
    b->set_velocity({0, 0, 10});
    step();
    EXPECT_FLOAT_EQ(b->velocity().z, 10.0f / (1 + 10 * 0.02f));
    EXPECT_FLOAT_EQ(b->object().position().z, 0.02f * 10.0f / 1.2f);
}

TEST_F(BodyTest, ContinuousForceGivesForceOverMassAndIsCleared) {
    RigidBody* b = body_on(ball("Ball", {0, 10, 0}), 3);
    b->set_use_gravity(false);
    for (int i = 0; i < 50; ++i) {
        b->add_force(b->forward() * b->mass() * 10);
        step();
    }
    EXPECT_NEAR(b->velocity().z, 10.0f, 1e-3f);  // one second at 10 m/s^2
    EXPECT_NEAR(b->object().position().z, 5.0f, 0.15f);
    step();
    EXPECT_NEAR(b->velocity().z, 10.0f, 1e-3f);  // nothing pushes any more
}

TEST_F(BodyTest, ForceModes) {
    struct Case {
        ForceMode mode;
        float expected_speed_after_one_step;
    };
    // Mass 2, push of 4 along z, no gravity.
    for (Case c : {Case{ForceMode::Force, 4.0f / 2 * 0.02f}, Case{ForceMode::Acceleration, 4.0f * 0.02f},
                   Case{ForceMode::Impulse, 2.0f}, Case{ForceMode::VelocityChange, 4.0f}}) {
        RigidBody* b = body_on(ball("Ball", {0, 10, 0}), 2);
        b->set_use_gravity(false);
        b->add_force({0, 0, 4}, c.mode);
        step();
        EXPECT_NEAR(b->velocity().z, c.expected_speed_after_one_step, 1e-5f) << static_cast<int>(c.mode);
        world.destroy(&b->object());
    }
}

// Nothing falls for ever: a body that drops far below the world stays where it passed 500 below
// the origin, whatever gravity, drag or pushes say; moved back up from outside, it falls again.
TEST_F(BodyTest, ABodyFallingFarBelowTheWorldIsPutToRest) {
    struct Case {
        const char* name;
        Vec3 push;  // a continuous push every step, as a drive would give
    } cases[] = {{"falling", {}}, {"pushed", {0, 0, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigidBody* b = body_on(ball("Ball", {0, -400, 0}));
        for (int i = 0; i < 50 * 60; ++i) {
            b->add_force(c.push * b->mass());
            step();
        }
        const Vec3 rest = b->object().position();
        EXPECT_LT(rest.y, -500);
        EXPECT_GT(rest.y, -520);
        EXPECT_EQ(b->velocity(), Vec3{});
        step();
        EXPECT_EQ(b->object().position(), rest);
        b->object().set_position({0, -100, 0});
        step();
        EXPECT_LT(b->velocity().y, 0);
        EXPECT_LT(b->object().position().y, -100);
        world.destroy_immediately(&b->object());
    }
}

TEST_F(BodyTest, GravityAndGroundContact) {
    ground();
    RigidBody* b = body_on(ball("Ball", {0, 3, 0}));
    step(150);
    EXPECT_NEAR(b->object().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b->velocity().length(), 0.0f, 0.05f);
}

// A kinematic base holds a wheel jointed to it; released, both fall.
TEST_F(BodyTest, KinematicHoldThroughJoint) {
    Object* base_object = box("Base", {0, 5, 0}, {2, 0.5f, 2});
    RigidBody* base = body_on(base_object, 10);
    base->set_kinematic(true);
    Object* wheel_object = ball("Sphere", {1.5f, 4.5f, 0}, 0.4f);
    RigidBody* wheel = body_on(wheel_object);
    auto* hinge = wheel_object->add_component<HingeJoint>();
    hinge->set_connected_body(base);
    step(100);
    EXPECT_NEAR(base_object->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(wheel_object->position().y, 4.5f, 0.02f);
    EXPECT_NEAR(wheel_object->position().x, 1.5f, 0.02f);

    base->set_kinematic(false);
    step(25);  // half a second of free fall: 1.2 m
    EXPECT_NEAR(base_object->position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.05f);
    EXPECT_NEAR(wheel_object->position().y - base_object->position().y, -0.5f, 0.05f);
    EXPECT_LT(wheel->velocity().y, -4.0f);
}

// A body carried along while kinematic is released from rest, or with the velocity given to it in
// the same frame.
TEST_F(BodyTest, AReleasedBodyStartsFromRestOrWithTheVelocityGivenToIt) {
    struct Case {
        const char* name;
        bool given;
        float speed;
    } cases[] = {{"from rest", false, 0}, {"given a velocity", true, 12}};
    for (const Case& c : cases) {
        Object* carrier = world.create_object("Carrier");
        RigidBody* b = body_on(ball("Rider", {0, 10, 0}, 0.5f, carrier));
        b->set_kinematic(true);
        b->set_use_gravity(false);
        for (int i = 0; i < 10; ++i) {
            carrier->translate({0, 0, 0.24f});  // 12 m/s
            step();
        }
        b->set_kinematic(false);
        if (c.given) b->set_velocity({0, 0, 12});
        const float z = b->object().position().z;
        step();
        EXPECT_NEAR(b->velocity().z, c.speed, 1e-4f) << c.name;
        EXPECT_NEAR(b->object().position().z - z, c.speed * 0.02f, 1e-4f) << c.name;
        world.destroy_immediately(carrier);
    }
}

TEST_F(BodyTest, ExplosionThrowsBodiesUpAndApart) {
    ground();
    RigidBody* left = body_on(box("Left", {-1, 0.5f, 0}, Vec3::one()), 2);
    RigidBody* right = body_on(box("Right", {1, 0.5f, 0}, Vec3::one()), 2);
    RigidBody* far = body_on(box("Far", {30, 0.5f, 0}, Vec3::one()), 2);
    step();
    for (RigidBody* b : {left, right, far}) b->add_explosion_force(b->mass() * 150, {0, 0.5f, 0}, 20, 1);
    step();
    EXPECT_GT(left->velocity().y, 1.0f);
    EXPECT_GT(right->velocity().y, 1.0f);
    EXPECT_LT(left->velocity().x, -1.0f);
    EXPECT_GT(right->velocity().x, 1.0f);
    EXPECT_NEAR(far->velocity().length(), 0.0f, 1e-3f);  // outside the radius
    step(5);
    EXPECT_GT(left->object().position().y, 0.6f);
    EXPECT_GT(right->object().position().x - left->object().position().x, 2.2f);
}

// Centred on the body itself, the explosion lifts it straight up with the full strength.
TEST_F(BodyTest, ExplosionAtTheBodyItselfGoesUp) {
    RigidBody* b = body_on(ball("Ball", {3, 2, 1}), 4);
    b->set_use_gravity(false);
    b->add_explosion_force(4 * 150, {3, 2, 1}, 200, 5);
    step();
    EXPECT_NEAR(b->velocity().x, 0, 1e-5f);
    EXPECT_NEAR(b->velocity().y, 150 * 0.02f, 1e-4f);
}

TEST_F(BodyTest, DeactivatingRemovesAndActivatingRestoresPhysics) {
    ground();
    Object* o = ball("Ball", {0, 5, 0});
    RigidBody* b = body_on(o);
    step();
    o->set_active(false);
    step(30);
    EXPECT_GT(o->position().y, 4.9f);  // not simulated while inactive
    o->set_active(true);
    step(30);
    EXPECT_LT(o->position().y, 4.0f);
    EXPECT_LT(b->velocity().y, -1.0f);
}

TEST_F(BodyTest, MovingStaticOrKinematicTransformMovesItInTheWorld) {
    Object* wall = box("Wall", {0, 0, 10}, {10, 10, 1});
    auto hit = physics::raycast({0, 0, 0}, Vec3::forward());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    wall->set_position({0, 0, 20});
    hit = physics::raycast({0, 0, 0}, Vec3::forward());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 19.5f, 1e-4f);

    // A kinematic body carried by its moving parent pushes a ball out of the way.
    Object* carrier = world.create_object("Carrier");
    Object* paddle = box("Paddle", {0, 0.5f, -3}, {2, 1, 0.2f}, carrier);
    body_on(paddle)->set_kinematic(true);
    ground();
    RigidBody* ball_body = body_on(ball("Ball", {0, 0.5f, 0}));
    for (int i = 0; i < 40; ++i) {
        carrier->translate({0, 0, 0.1f});
        step();
    }
    EXPECT_GT(ball_body->object().position().z, 0.9f);
}

// After every step the broadphase bounds of each body hold its shape at its pose: for kinematic
// bodies carried by a parent or placed anew each step, a dynamic body placed from outside and one
// falling freely. Stale bounds lose contacts where the body went.
TEST_F(BodyTest, EveryBodysBoundsHoldItsPoseAfterEachStep) {
    ground();
    Object* carrier = world.create_object("Carrier");
    body_on(box("Paddle", {0, 0.5f, -3}, {2, 1, 0.2f}, carrier))->set_kinematic(true);
    Object* jumper = box("Jumper", {-10, 3, 0}, {1, 1, 1});
    body_on(jumper)->set_kinematic(true);
    Object* placed = ball("Placed", {5, 3, 0});
    body_on(placed);
    body_on(ball("Falling", {0, 4, 5}));
    btDiscreteDynamicsWorld& dynamics = PhysicsWorld::of(world).dynamics();
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        carrier->translate({0, 0, 0.1f});
        jumper->set_position({-10 + 3.0f * float(i % 5), 3, float(i % 3)});
        if (i % 4 == 0) placed->set_position({5, 3, float(i)});
        step();
        for (int k = 0; k < dynamics.getNumCollisionObjects(); ++k) {
            btRigidBody* rb = btRigidBody::upcast(dynamics.getCollisionObjectArray()[k]);
            if (!rb) continue;
            btVector3 lo, hi;
            rb->getCollisionShape()->getAabb(rb->getWorldTransform(), lo, hi);
            const btBroadphaseProxy* proxy = rb->getBroadphaseHandle();
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_LE(proxy->m_aabbMin[axis], lo[axis]);
                EXPECT_GE(proxy->m_aabbMax[axis], hi[axis]);
            }
        }
    }
}

void set_field(Object& wall, const char* name, Value v) {
    Collider& c = *wall.get_component<BoxCollider>();
    ASSERT_TRUE(c.type().field(name)->set(c, v));
}

// After many resting steps (while a falling ball keeps its own object moving), every kind of change
// to a static collider still reaches the world: the ray along +z then meets the wall at `distance`
// (none: missed).
TEST_F(BodyTest, StaticColliderChangedAfterLongRestIsSeen) {
    struct Case {
        const char* name;
        void (*change)(Object& top, Object& wall, Object& elsewhere);
        float distance;
        uint32_t mask = physics::k_all_layers;
    };
    const Case cases[] = {
        {"nothing", [](Object&, Object&, Object&) {}, 9.5f},
        {"ancestor moved",
         [](Object& top, Object&, Object&) {
             top.set_position({0, 0, 5});
         },
         14.5f},
        {"own transform moved",
         [](Object&, Object& wall, Object&) {
             wall.set_local_position({0, 0, 12});
         },
         11.5f},
        {"parent moved",
         [](Object&, Object& wall, Object&) {
             wall.parent()->set_local_position({0, 0, 3});
         },
         12.5f},
        {"ancestor scaled",
         [](Object& top, Object&, Object&) {
             top.set_local_scale({1, 1, 3});
         },
         28.5f},
        {"size by setter",
         [](Object&, Object& wall, Object&) {
             wall.get_component<BoxCollider>()->set_size({10, 10, 3});
         },
         8.5f},
        {"size by reflection",
         [](Object&, Object& wall, Object&) {
             set_field(wall, "Size", Vec3{10, 10, 5});
         },
         7.5f},
        {"centre by reflection",
         [](Object&, Object& wall, Object&) {
             set_field(wall, "Center", Vec3{0, 0, 1});
         },
         10.5f},
        {"trigger by setter",
         [](Object&, Object& wall, Object&) { wall.get_component<BoxCollider>()->set_trigger(true); }, -1},
        {"trigger by reflection", [](Object&, Object& wall, Object&) { set_field(wall, "Istrigger", true); },
         -1},
        {"collider disabled",
         [](Object&, Object& wall, Object&) { wall.get_component<BoxCollider>()->set_enabled(false); }, -1},
        {"ancestor deactivated", [](Object& top, Object&, Object&) { top.set_active(false); }, -1},
        {"layer changed", [](Object&, Object& wall, Object&) { wall.set_layer(3); }, -1,
         physics::layer_bit(0)},
        {"moved to another root",
         [](Object&, Object& wall, Object& elsewhere) { wall.set_parent(&elsewhere, false); }, 19.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context(test_support::k_step);  // a fresh world for each case
        Object* top = context.world.create_object("Top");
        Object* middle = context.world.create_object("Middle", top);
        Object* wall = context.world.create_object("Wall", middle);
        wall->set_position({0, 0, 10});
        wall->add_component<BoxCollider>()->set_size({10, 10, 1});
        Object* elsewhere = context.world.create_object("Elsewhere");
        elsewhere->set_position({0, 0, 10});
        Object* faller = context.world.create_object("Faller");
        faller->set_position({50, 0, 0});
        faller->add_component<SphereCollider>();
        faller->add_component<RigidBody>();
        context.step(60);
        c.change(*top, *wall, *elsewhere);
        context.step();
        const Vec3 fall_start = faller->position();
        context.step();
        EXPECT_LT(faller->position().y, fall_start.y);
        auto hit = physics::raycast({0, 0, 0}, Vec3::forward(), physics::k_infinity, c.mask);
        if (c.distance < 0) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        }
    }
}

TEST_F(BodyTest, DestroyedBodyLeavesTheWorldAndItsHandleTestsFalse) {
    Object* o = ball("Ball", {0, 0, 5}, 1);
    Handle<RigidBody> body = body_on(o);
    Handle<Collider> collider = o->get_component<Collider>();
    step();
    world.destroy(o);
    EXPECT_FALSE(body);
    EXPECT_FALSE(collider);
    EXPECT_FALSE(physics::raycast({0, 0, 0}, Vec3::forward()));
    step();
    EXPECT_FALSE(physics::raycast({0, 0, 0}, Vec3::forward()));
}

// A collider on a child belongs to the body above it and moves with it.
TEST_F(BodyTest, ChildColliderIsPartOfTheBody) {
    ground();
    Object* car = box("Car", {0, 2, 0}, {1, 0.2f, 1});
    RigidBody* b = body_on(car);
    Object* bumper = box("Bumper", {0, 2, 1}, {1, 0.2f, 1}, car);
    step(100);
    EXPECT_EQ(bumper->get_component<Collider>()->attached_rigidbody(), b);
    EXPECT_NEAR(bumper->position().y, 0.1f, 0.02f);  // fell with the car and lies flat
    auto hit = physics::raycast({0, 5, 1.2f}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, bumper);
    EXPECT_EQ(hit->rigidbody, b);
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// At 100 frames a second an interpolated body is drawn halfway between its last two physics poses,
// while the physics and fixed steps go on from the real pose.
TEST_F(BodyTest, InterpolatedBodyIsDrawnBetweenPhysicsPoses) {
    auto make = [&](const char* name, bool smooth) {
        RigidBody* b = body_on(ball(name, {0, 10, 0}));
        b->set_use_gravity(false);
        b->set_velocity({0, 0, 10});
        b->set_interpolate(smooth);
        return b;
    };
    RigidBody* smooth = make("Smooth", true);
    RigidBody* plain = make("Plain", false);
    for (int i = 0; i < 9; ++i) world.step(0.01f);  // 4 steps, half a step left over
    EXPECT_NEAR(plain->object().position().z, 0.8f, 1e-4f);
    EXPECT_NEAR(smooth->object().position().z, 0.7f, 1e-4f);  // half way from 0.6 to 0.8
    EXPECT_NEAR(smooth->position().z, 0.8f, 1e-4f);
    for (int i = 0; i < 91; ++i) world.step(0.01f);
    EXPECT_NEAR(plain->object().position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(smooth->object().position().z, 9.8f, 1e-3f);  // drawn one step behind at most
    smooth->object().set_position({0, 10, 0});                // the game can still move it
    world.step(0.02f);
    EXPECT_NEAR(smooth->position().z, 0.2f, 1e-3f);
    EXPECT_NEAR(smooth->object().position().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace pf::test
