// Joints: coupling, uncoupling by destruction, breaking, and changes made after they settled.
#include "physics_fixture.h"
#include "runtime/physics/physics_world.h"

namespace pf::test {
namespace {

class JointTest : public PhysicsTest {
protected:
    // A 1 kg box hung 1 m below a kinematic hook by a rope that breaks above 50 N.
    struct HungLoad {
        RigidBody* hook;
        Object* load_object;
        RigidBody* load;
        BallJoint* rope;
    };
    HungLoad hang_load(Object* hook_object) {
        RigidBody* hook = body_on(hook_object);
        hook->set_kinematic(true);
        Object* load_object = box("Load", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
        RigidBody* load = body_on(load_object, 1);
        auto* rope = load_object->add_component<BallJoint>();
        rope->set_connected_body(hook);
        rope->set_anchor({0, 1, 0});
        rope->set_break_force(50);  // holds the load's 9.81 N and a smooth lift's pull
        return {hook, load_object, load, rope};
    }
};

// Two cars coupled through a joint body; destroying the joint body's object uncouples them.
TEST_F(JointTest, DestroyingTheJointBodyUncouplesTheCars) {
    ground();
    RigidBody* front = body_on(box("Front", {0, 0.5f, 2}, {1, 1, 1.5f}));
    RigidBody* back = body_on(box("Back", {0, 0.5f, -0.5f}, {1, 1, 1.5f}));
    Object* coupling = ball("Joint", {0, 0.5f, 0.75f}, 0.2f);
    body_on(coupling, 0.5f);
    auto* to_front = coupling->add_component<BallJoint>();
    to_front->set_connected_body(front);
    auto* to_back = coupling->add_component<FixedJoint>();
    to_back->set_connected_body(back);
    Handle<Joint> joint_handle = to_front;

    for (int i = 0; i < 50; ++i) {
        front->add_force({0, 0, 20 * front->mass()});
        step();
    }
    EXPECT_GT(back->velocity().z, 3.0f);  // pulled along
    EXPECT_NEAR(front->object().position().z - back->object().position().z, 2.5f, 0.1f);

    world.destroy(coupling);
    EXPECT_FALSE(joint_handle);
    const float back_speed = back->velocity().z;
    for (int i = 0; i < 25; ++i) {
        front->add_force({0, 0, 20 * front->mass()});
        step();
    }
    EXPECT_LT(back->velocity().z, back_speed);  // slowed by friction, no longer pulled
    EXPECT_GT(front->object().position().z - back->object().position().z, 3.0f);
}

TEST_F(JointTest, JointBreaksAboveItsBreakForce) {
    auto [hook, load_object, load, rope] = hang_load(box("Hook", {0, 5, 0}, {0.2f, 0.2f, 0.2f}));
    Handle<Joint> handle = rope;
    step(20);
    EXPECT_TRUE(handle);  // 9.81 N holds
    EXPECT_NEAR(load_object->position().y, 4.0f, 0.02f);
    load->set_mass(20);  // about 200 N now
    step(5);
    EXPECT_FALSE(handle);
    step(20);
    EXPECT_LT(load_object->position().y, 3.5f);
}

// A hinge with no connected body holds its body at the anchor in the world.
TEST_F(JointTest, HingeToTheWorldSwings) {
    Object* door = box("Door", {1, 0, 0}, {2, 0.1f, 0.1f});
    body_on(door);
    auto* hinge = door->add_component<HingeJoint>();
    hinge->set_anchor({-1, 0, 0});
    hinge->set_axis(Vec3::forward());
    step(100);
    Vec3 end = door->transform_point({1, 0, 0});
    EXPECT_NEAR(door->transform_point({-1, 0, 0}).length(), 0.0f, 0.03f);  // still on the hinge
    EXPECT_NEAR(end.length(), 2.0f, 0.05f);
    EXPECT_NEAR(end.z, 0.0f, 0.03f);  // swings in the plane across the axis
}

// A load hangs from a kinematic hook with no collider of its own (in Bullet's world only through the
// joint to the load). After many quiet steps, each change reaches the joint and the hook within the
// next steps; the hook is then lifted smoothly by 2 m, and the load follows it only while still hung
// from it.
TEST_F(JointTest, AChangeAfterManyQuietStepsReachesTheJoint) {
    enum class Kept { Hung, Broken, HeldInTheWorld, Kinematic, Gone };
    struct Case {
        const char* name;
        void (*change)(BallJoint& rope, RigidBody& load);
        Kept kept;
    } cases[] = {
        {"nothing changed", [](BallJoint&, RigidBody&) {}, Kept::Hung},
        {"break force lowered", [](BallJoint& rope, RigidBody&) { rope.set_break_force(2); }, Kept::Broken},
        {"break force written as scene data",
         [](BallJoint& rope, RigidBody&) { ASSERT_TRUE(rope.type().field("Breakforce")->set(rope, 2.0f)); },
         Kept::Broken},
        {"connected body cleared", [](BallJoint& rope, RigidBody&) { rope.set_connected_body({}); },
         Kept::HeldInTheWorld},
        {"load made kinematic", [](BallJoint&, RigidBody& load) { load.set_kinematic(true); },
         Kept::Kinematic},
        {"load made kinematic as scene data",
         [](BallJoint&, RigidBody& load) { ASSERT_TRUE(load.type().field("Iskinematic")->set(load, true)); },
         Kept::Kinematic},
        {"joint destroyed", [](BallJoint& rope, RigidBody&) { rope.world().destroy(&rope); }, Kept::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* hook_object = world.create_object("Hook");
        hook_object->set_position({0, 5, 0});
        auto [hook, load_object, load, rope] = hang_load(hook_object);
        Handle<Joint> handle = rope;
        PhysicsWorld& physics = PhysicsWorld::of(world);
        step(30);
        btRigidBody* hook_rb = physics.find_record(*hook)->proxy->rb.get();
        ASSERT_TRUE(handle);
        ASSERT_TRUE(hook_rb->isInWorld());
        ASSERT_EQ(physics.dynamics().getNumConstraints(), 1);

        c.change(*rope, *load);
        step(2);
        EXPECT_EQ(bool(handle), c.kept != Kept::Broken && c.kept != Kept::Gone);
        EXPECT_EQ(physics.dynamics().getNumConstraints(),
                  c.kept == Kept::Hung || c.kept == Kept::HeldInTheWorld);
        EXPECT_EQ(hook_rb->isInWorld(), c.kept == Kept::Hung) << "in the world only while joined to the load";
        const float load_was = load_object->position().y;
        constexpr int k_lift_steps = 100;
        for (int i = 1; i <= k_lift_steps; ++i) {
            const float s = float(i) / k_lift_steps;
            hook_object->set_position({0, 5 + 2 * s * s * (3 - 2 * s), 0});
            step();
        }
        const float rise = load_object->position().y - load_was;
        switch (c.kept) {
            case Kept::Hung:
                EXPECT_NEAR(rise, 2.0f, 0.1f);
                break;
            case Kept::HeldInTheWorld:
            case Kept::Kinematic:
                EXPECT_NEAR(rise, 0.0f, 0.05f);
                break;
            case Kept::Broken:
            case Kept::Gone:
                EXPECT_LT(rise, -1.0f) << "falls";
                break;
        }
        world.destroy(hook_object);
        world.destroy(load_object);
        step();
    }
}

}  // namespace
}  // namespace pf::test
