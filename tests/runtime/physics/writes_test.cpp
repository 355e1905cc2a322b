// The physics hears every write that moves or changes what it simulates: of a body's colliders, of a
// body's place, of a destruction, and keeps a body's velocity and a joint's bodies across their
// absences.
#include "physics_fixture.h"
#include "runtime/physics/physics_world.h"

namespace pf::test {
namespace {

using WritesTest = PhysicsTest;

void set_size_field(Object& o, Vec3 size) {
    Collider& c = *o.get_component<BoxCollider>();
    ASSERT_TRUE(c.type().field("Size")->set(c, Value(size)));
}

// A kinematic car at z = 10 carries a plate (through a holder) that the ray along +z meets at
// `distance` (none: missed); after many resting steps each change is still seen in the next step.
TEST_F(WritesTest, ColliderOfABodyChangedAfterLongRestIsSeen) {
    struct Car {
        Object* car;
        Object* holder;
        Object* plate;
        BoxCollider& box() const { return *plate->get_component<BoxCollider>(); }
    };
    struct Case {
        const char* name;
        void (*change)(const Car& c);
        float distance;
    };
    const Case cases[] = {
        {"nothing", [](const Car&) {}, 9.5f},
        {"plate moved in the car",
         [](const Car& c) {
             c.plate->set_local_position({0, 0, 2});
         },
         12.5f},
        {"holder moved in the car",
         [](const Car& c) {
             c.holder->set_local_position({0, 0, 3});
         },
         11.5f},
        {"holder turned in the car",
         [](const Car& c) {
             c.holder->set_local_euler_angles({0, 180, 0});
         },
         11.5f},
        {"car moved",
         [](const Car& c) {
             c.car->set_position({0, 0, 15});
         },
         14.5f},
        {"size by setter",
         [](const Car& c) {
             c.box().set_size({10, 10, 3});
         },
         8.5f},
        {"size by reflection",
         [](const Car& c) {
             set_size_field(*c.plate, {10, 10, 5});
         },
         7.5f},
        {"turned into a trigger", [](const Car& c) { c.box().set_trigger(true); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context(test_support::k_step);
        World& w = context.world;
        Car car{w.create_object("Car"), nullptr, nullptr};
        car.car->set_position({0, 0, 10});
        car.car->add_component<RigidBody>()->set_kinematic(true);
        car.holder = w.create_object("Holder", car.car);
        car.holder->set_local_position({0, 0, 1});
        car.plate = w.create_object("Plate", car.holder);
        car.plate->set_local_position({0, 0, -1});
        car.plate->add_component<BoxCollider>()->set_size({10, 10, 1});
        context.step(60);
        c.change(car);
        context.step();
        auto hit = physics::raycast({0, 0, 0}, Vec3::forward());
        if (c.distance < 0) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->object, car.plate);
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        }
    }
}

// A body of two colliders of different materials carries the material its colliders' pass leaves,
// the last one's, in the steps after each change: also after its compound was made again.
TEST_F(WritesTest, BodyOfTwoMaterialsCarriesTheLastCollidersMaterialAfterChanges) {
    struct Case {
        const char* name;
        void (*change)(Object& first, Object& second);
        float friction;
    };
    const Case cases[] = {
        {"resting", [](Object&, Object&) {}, 0.9f},
        {"a collider moved in the body",
         [](Object& first, Object&) {
             first.set_local_position({0, 0.5f, 0});
         },
         0.9f},
        {"the first collider's friction edited",
         [](Object& first, Object&) { first.get_component<BoxCollider>()->set_friction(0.5f); }, 0.9f},
        {"the last collider's friction edited",
         [](Object&, Object& second) { second.get_component<BoxCollider>()->set_friction(0.4f); }, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context(test_support::k_step);
        World& w = context.world;
        Object* crate = w.create_object("Crate");
        crate->set_position({0, 50, 0});
        auto* body = crate->add_component<RigidBody>();
        body->set_use_gravity(false);
        Object* first = w.create_object("First", crate);
        first->add_component<BoxCollider>()->set_friction(0.2f);
        Object* second = w.create_object("Second", crate);
        second->set_local_position({0, 0, 2});
        second->add_component<BoxCollider>()->set_friction(0.9f);
        context.step(5);
        c.change(*first, *second);
        context.step(3);
        const btRigidBody* rb = PhysicsWorld::of(w).find_record(*body)->proxy->rb.get();
        ASSERT_NE(rb, nullptr);
        EXPECT_FLOAT_EQ(rb->getFriction(), c.friction);
    }
}

// A resting dynamic body (no gravity) below two objects: whatever moves it, the physics goes on
// from where it was put, and does not put it back.
TEST_F(WritesTest, BodyMovedByTheGameIsSimulatedFromThere) {
    struct Case {
        const char* name;
        void (*change)(Object& top, Object& holder, Object& ball, Object& elsewhere);
    };
    const Case cases[] = {
        {"nothing", [](Object&, Object&, Object&, Object&) {}},
        {"own object moved",
         [](Object&, Object&, Object& ball, Object&) {
             ball.set_position({3, 1, 2});
         }},
        {"holder moved",
         [](Object&, Object& holder, Object&, Object&) {
             holder.set_local_position({0, 4, 0});
         }},
        {"top turned",
         [](Object& top, Object&, Object&, Object&) {
             top.set_local_euler_angles({0, 90, 0});
         }},
        {"moved to another root",
         [](Object&, Object&, Object& ball, Object& elsewhere) { ball.set_parent(&elsewhere, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context(test_support::k_step);
        World& w = context.world;
        Object* top = w.create_object("Top");
        Object* holder = w.create_object("Holder", top);
        holder->set_local_position({0, 0, 5});
        Object* ball = w.create_object("Ball", holder);
        ball->set_local_position({2, 0, 0});
        ball->add_component<SphereCollider>();
        auto* body = ball->add_component<RigidBody>();
        body->set_use_gravity(false);
        Object* elsewhere = w.create_object("Elsewhere");
        elsewhere->set_position({-7, 0, 0});
        context.step(30);
        c.change(*top, *holder, *ball, *elsewhere);
        const Vec3 put = ball->position();
        context.step(3);
        EXPECT_NEAR(distance(body->position(), put), 0, 1e-4f);
        EXPECT_NEAR(distance(ball->position(), put), 0, 1e-4f);
    }
}

// A ray meets a wall of a body at 9.5; the destruction of each part is seen by the next query at
// once, in the same frame.
TEST_F(WritesTest, DestructionIsSeenByTheNextQuery) {
    struct Case {
        const char* name;
        void (*destroy)(World& w, Object& wall);
        bool hit;
        bool hit_has_body;
    };
    const Case cases[] = {
        {"nothing", [](World&, Object&) {}, true, true},
        {"object", [](World& w, Object& wall) { w.destroy(&wall); }, false, false},
        {"collider", [](World& w, Object& wall) { w.destroy(wall.get_component<Collider>()); }, false, false},
        {"body", [](World& w, Object& wall) { w.destroy(wall.get_component<RigidBody>()); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context(test_support::k_step);
        World& w = context.world;
        Object* wall = w.create_object("Wall");
        wall->set_position({0, 0, 10});
        wall->add_component<BoxCollider>()->set_size({10, 10, 1});
        wall->add_component<RigidBody>()->set_kinematic(true);
        context.step(5);
        c.destroy(w, *wall);
        auto hit = physics::raycast({0, 0, 0}, Vec3::forward());
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) EXPECT_EQ(hit->rigidbody != nullptr, c.hit_has_body);
    }
}

// Objects that a collider or body heard from may be written after it left the simulation (at once,
// when disabled), and move nothing.
TEST_F(WritesTest, WritesAfterAColliderOrBodyLeftMoveNothing) {
    Object* top = world.create_object("Top");
    Object* wall = box("Wall", {0, 0, 10}, {10, 10, 1}, top);
    Object* carrier = world.create_object("Carrier");
    Object* cart = ball("Cart", {20, 0, 0}, 0.5f, carrier);
    body_on(cart)->set_use_gravity(false);
    step(5);
    wall->get_component<Collider>()->set_enabled(false);
    cart->get_component<RigidBody>()->set_enabled(false);
    top->set_position({0, 0, -5});
    carrier->set_position({0, 0, 3});
    step();
    EXPECT_FALSE(physics::raycast({0, 0, 0}, Vec3::forward()));
    auto hit = physics::raycast({20, 10, 3}, Vec3::down());
    ASSERT_TRUE(hit);  // the cart's ball is a static collider now, where its carrier put it
    EXPECT_EQ(hit->object, cart);
    EXPECT_EQ(hit->rigidbody, nullptr);
}

// A body out of the simulation keeps the velocity it had or was given there, and moves with it once
// it is back.
TEST_F(WritesTest, BodyKeepsItsVelocityWhileOutOfTheSimulation) {
    struct Case {
        const char* name;
        bool simulated_before;  // for a step before it is taken out
        bool moving_before;     // pushed to 5 m/s in that step
        bool given_while_out;   // 5 m/s
    };
    const Case cases[] = {
        {"given before it was ever simulated", false, false, true},
        {"given while taken out", true, false, true},
        {"moving when taken out", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context(test_support::k_step);
        Object* ball = context.world.create_object("Ball");
        ball->add_component<SphereCollider>();
        auto* body = ball->add_component<RigidBody>();
        body->set_use_gravity(false);
        if (c.moving_before) body->add_force({0, 0, 250}, ForceMode::Acceleration);  // 5 m/s after a step
        if (c.simulated_before) context.step();
        ball->set_active(false);
        if (c.given_while_out) body->set_velocity({0, 0, 5});
        const float out_at = ball->position().z;
        context.step(10);
        EXPECT_NEAR(body->velocity().z, 5, 1e-5f);
        EXPECT_NEAR(ball->position().z, out_at, 1e-6f);  // held while out
        ball->set_active(true);
        context.step(50);
        EXPECT_NEAR(ball->position().z, out_at + 5, 1e-3f);  // one second at 5 m/s
    }
}

// A ball held below a kinematic anchor by a joint falls while the anchor is out of the simulation,
// and is held again where it stands when the anchor is back.
TEST_F(WritesTest, JointHoldsAgainWhenItsBodyIsBack) {
    Object* anchor = ball("Anchor", {0, 5, 0}, 0.2f);
    body_on(anchor)->set_kinematic(true);
    Object* weight = ball("Weight", {0, 4, 0}, 0.2f);
    body_on(weight);
    weight->add_component<BallJoint>()->set_connected_body(anchor->get_component<RigidBody>());
    step(20);
    EXPECT_NEAR(weight->position().y, 4, 0.01f);
    anchor->set_active(false);
    step(20);
    EXPECT_LT(weight->position().y, 3.5f);
    anchor->set_active(true);
    step();
    const float held_at = weight->position().y;
    step(30);
    EXPECT_NEAR(weight->position().y, held_at, 0.05f);

    // The joint's own object gets a new body in place of its old one: the joint holds that one.
    world.destroy(weight->get_component<RigidBody>());
    body_on(weight);
    step();
    const float held_again_at = weight->position().y;
    step(30);
    EXPECT_NEAR(weight->position().y, held_again_at, 0.05f);
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// A static wall moved below another root follows that root when it moves later; a box put below a
// falling body becomes part of it.
TEST_F(WritesTest, ColliderMovedToAnotherParentFollowsIt) {
    Object* wall = box("Wall", {0, 0, 10}, {10, 10, 1});
    Object* mover = world.create_object("Mover");
    step(10);
    wall->set_parent(mover);
    step();
    mover->set_position({0, 0, 5});
    step();
    auto hit = physics::raycast({0, 0, 0}, Vec3::forward());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 14.5f, 1e-3f);

    RigidBody* faller = body_on(ball("Faller", {30, 20, 0}));
    Object* crate = box("Crate", {30, 21, 0}, {1, 1, 1});
    step(10);
    const float above = crate->position().y - faller->object().position().y;
    crate->set_parent(&faller->object());
    step(20);
    EXPECT_EQ(crate->get_component<Collider>()->attached_rigidbody(), faller);
    EXPECT_NEAR(crate->position().y, faller->object().position().y + above, 1e-3f);
    hit = physics::raycast({30, 30, 0}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, crate);
    EXPECT_EQ(hit->rigidbody, faller);
}

// Walls below holders come and go by the hundred and move between holders, while the listeners
// are set up again each time: whatever wall is left follows the holder it is below now, and only
// that one.
TEST_F(WritesTest, WallsLeftAfterManyCameAndWentFollowTheirHoldersOnly) {
    std::vector<Object*> holders;
    for (int i = 0; i < 300; ++i) {
        holders.push_back(world.create_object("Holder" + std::to_string(i)));
        box("Wall" + std::to_string(i), {float(i) * 20, 0, 10}, {10, 10, 1}, holders.back());
    }
    step();
    for (int i = 2; i < 300; ++i) world.destroy(holders[i]);
    step();
    Object* wall = holders[0]->children().front();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Object* now = holders[round % 2];
        Object* before = holders[1 - round % 2];
        wall->set_parent(now);
        step();
        before->set_position(before->position() + Vec3{0, 0, 1});
        now->set_position(now->position() + Vec3{0, 0, -1});
        step();
        auto hit = physics::raycast({0, 0, 0}, Vec3::forward());
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, wall);
        EXPECT_NEAR(hit->distance, wall->position().z - 0.5f, 1e-3f);
    }
}

// A dynamic body below another shows its own simulated pose after every step: the outer body is
// placed first, also when the inner one joined first or was moved below it later.
TEST_F(WritesTest, ABodyBelowAnotherShowsItsOwnPose) {
    struct Case {
        const char* name;
        bool moved_below_later;
    };
    for (Case c : {Case{"made below it", false}, Case{"moved below it after a step", true}}) {
        SCOPED_TRACE(c.name);
        Object* outer = ball(std::string("Outer ") + c.name, {0, 10, 0});
        Object* inner =
            ball(std::string("Inner ") + c.name, {0, 10, 5}, 0.5f, c.moved_below_later ? nullptr : outer);
        RigidBody* inner_body = body_on(inner);
        RigidBody* outer_body = body_on(outer);
        for (RigidBody* b : {inner_body, outer_body}) b->set_use_gravity(false);
        outer_body->set_velocity({10, 0, 0});
        inner_body->set_velocity({0, 0, 10});
        step();
        if (c.moved_below_later) inner->set_parent(outer);
        step(3);
        for (RigidBody* b : {inner_body, outer_body}) {
            EXPECT_NEAR(distance(b->object().position(), b->position()), 0, 1e-4f) << b->object().name();
        }
        EXPECT_NEAR(inner->position().z, 5 + 10 * 4 * test_support::k_step, 1e-3f);
        world.destroy_immediately(outer);
    }
}

// A query between frames, while an interpolated body shows a drawn pose, does not take that pose for
// a move: the body goes on from its physics pose.
TEST_F(WritesTest, QueryWhileADrawnPoseIsShownLeavesTheBodyWhereThePhysicsHasIt) {
    RigidBody* b = body_on(ball("Smooth", {0, 10, 0}));
    b->set_use_gravity(false);
    b->set_velocity({0, 0, 10});
    b->set_interpolate(true);
    for (int i = 0; i < 9; ++i) world.step(0.01f);  // 4 steps, half a step left over
    EXPECT_NEAR(b->object().position().z, 0.7f, 1e-4f);
    EXPECT_FALSE(physics::raycast({5, 5, 5}, Vec3::up()));
    EXPECT_NEAR(b->position().z, 0.8f, 1e-4f);
    for (int i = 0; i < 91; ++i) world.step(0.01f);
    EXPECT_NEAR(b->position().z, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace pf::test
