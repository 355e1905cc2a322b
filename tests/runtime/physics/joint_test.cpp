// Joints: coupling, uncoupling by destruction, breaking.
#include "physics_fixture.h"

namespace pf::test {
namespace {

using JointTest = PhysicsTest;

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
    Object* anchor_object = box("Hook", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
    RigidBody* hook = body_on(anchor_object);
    hook->set_kinematic(true);
    Object* load_object = box("Load", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
    RigidBody* load = body_on(load_object, 1);
    auto* rope = load_object->add_component<BallJoint>();
    rope->set_connected_body(hook);
    rope->set_anchor({0, 1, 0});
    rope->set_break_force(50);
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

}  // namespace
}  // namespace pf::test
