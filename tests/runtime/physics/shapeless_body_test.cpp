// Kinematic bodies that can touch nothing (no collider of their own, no joint to a dynamic body) are
// kept out of Bullet's world while they ride below a moving body, and come back where their objects
// are once they get a collider, turn dynamic, are joined to a dynamic body or have their velocity read.
#include "physics_fixture.h"
#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf::test {
namespace {

class ShapelessBodyTest : public PhysicsTest {
protected:
    static constexpr Vec3 k_car_velocity{0, 0, 15};

    // A dynamic car gliding on without gravity, drawn interpolated, and an empty seat above it.
    void make_car() {
        car_body = body_on(box("Car", {0, 0, 0}, {2, 1, 3}), 100);
        car_body->set_use_gravity(false);
        car_body->set_velocity(k_car_velocity);
        car_body->set_interpolate(true);  // its drawn poses move the bodies below it for the physics
        seat = world.create_object("Seat", &car_body->object());
        seat->set_local_position({0, 3, 0});
    }
    // A kinematic body on an object below the seat, with no collider.
    RigidBody* bone(const std::string& name, Vec3 local) {
        Object* o = world.create_object(name, seat);
        o->set_local_position(local);
        RigidBody* b = body_on(o);
        b->set_kinematic(true);
        b->set_use_gravity(false);
        return b;
    }
    btRigidBody& bullet_of(const RigidBody& b) { return *PhysicsWorld::of(world).find_record(b)->proxy->rb; }
    int solved_joints() { return PhysicsWorld::of(world).dynamics().getNumConstraints(); }
    // The pairs Bullet keeps with this body.
    int pairs_of(const RigidBody& b) {
        const btBroadphaseProxy* proxy = bullet_of(b).getBroadphaseHandle();
        btOverlappingPairCache& cache = *PhysicsWorld::of(world).dynamics().getPairCache();
        int n = 0;
        for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
            n += proxy && (p.m_pProxy0 == proxy || p.m_pProxy1 == proxy);
        }
        return n;
    }

    RigidBody* car_body = nullptr;
    Object* seat = nullptr;
};

TEST_F(ShapelessBodyTest, OnlyAKinematicBodyThatCanTouchNothingStaysOutOfBulletsWorld) {
    enum class Own { Nothing, DisabledBox, Box, Trigger };
    enum class Joined { Nobody, Kinematic, Dynamic };
    struct Case {
        const char* name;
        bool kinematic;
        Own own;
        Joined joined;
        bool velocity_read;
        bool aside;
    } cases[] = {
        {"bare", true, Own::Nothing, Joined::Nobody, false, true},
        {"its collider off", true, Own::DisabledBox, Joined::Nobody, false, true},
        {"joined to a kinematic body", true, Own::Nothing, Joined::Kinematic, false, true},
        {"with a box", true, Own::Box, Joined::Nobody, false, false},
        {"with a trigger", true, Own::Trigger, Joined::Nobody, false, false},
        {"joined to a dynamic body", true, Own::Nothing, Joined::Dynamic, false, false},
        {"its velocity read", true, Own::Nothing, Joined::Nobody, true, false},
        {"dynamic", false, Own::Nothing, Joined::Nobody, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_car();
        RigidBody* b = bone("Bone", {0, 0, 0});
        b->set_kinematic(c.kinematic);
        if (c.own != Own::Nothing) {
            auto* box = b->object().add_component<BoxCollider>();
            box->set_size({0.2f, 0.2f, 0.2f});
            box->set_trigger(c.own == Own::Trigger);
            box->set_enabled(c.own != Own::DisabledBox);
        }
        if (c.joined != Joined::Nobody) {
            // A kinematic partner with nothing of its own, or a dynamic one with a ball, above the bone.
            RigidBody* partner = bone("Partner", {0, 1, 0});
            if (c.joined == Joined::Dynamic) {
                partner->set_kinematic(false);
                partner->object().add_component<SphereCollider>()->set_radius(0.1f);
            }
            b->object().add_component<BallJoint>()->set_connected_body(partner);
        }
        step();
        if (c.velocity_read) b->velocity();
        step();
        const btTransform held = bullet_of(*b).getWorldTransform();
        const Vec3 object_was = b->object().position();
        step(5);
        if (c.kinematic)
            EXPECT_GT(distance(b->object().position(), object_was), 1.0f) << "rides with the car";
        EXPECT_EQ(!bullet_of(*b).isInWorld(), c.aside);
        if (c.aside) {
            EXPECT_EQ(pairs_of(*b), 0);
            EXPECT_EQ(solved_joints(), 0) << "a joint between bodies that nothing pushes is not solved";
            EXPECT_EQ(bullet_of(*b).getWorldTransform(), held) << "nothing moves it";
        } else if (c.kinematic) {
            // In the world it follows its object, a step behind the car's write-back.
            EXPECT_NEAR(
                distance(to_pf(bullet_of(*b).getWorldTransform().getOrigin()), b->object().position()), 0.0f,
                k_car_velocity.z * 0.02f + 1e-3f);
        }
        if (c.joined == Joined::Dynamic) EXPECT_EQ(solved_joints(), 1);
        world.destroy(&car_body->object());
        step();
    }
}

// Let go from aside, a body starts exactly where its object is with the velocity it was given, as its
// collider comes on or not, and gravity pulls it from its first step in the world; a joint made while both
// its bodies were aside holds them as they stood.
TEST_F(ShapelessBodyTest, ABodyLetGoFromAsideStartsWhereItsObjectIsWithItsVelocity) {
    struct Case {
        const char* name;
        bool collider;
        Vec3 velocity;
        bool gravity;
    } cases[] = {
        {"thrown, its box on", true, {3, 1, 15}, false},
        {"thrown, bare", false, {0, 2, 15}, false},
        {"from rest, its box on", true, {0, 0, 0}, false},
        {"dropped, bare", false, {0, 0, 15}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_car();
        car_body->set_interpolate(false);  // the object stands where the next sync finds it
        RigidBody* b = bone("Bone", {0, 0, 0});
        BoxCollider* box = nullptr;
        if (c.collider) {
            box = b->object().add_component<BoxCollider>();
            box->set_size({0.2f, 0.2f, 0.2f});
            box->set_enabled(false);
        }
        step(10);
        ASSERT_FALSE(bullet_of(*b).isInWorld());
        b->set_kinematic(false);
        b->set_use_gravity(c.gravity);
        b->set_velocity(c.velocity);
        if (box) box->set_enabled(true);
        const Vec3 at = b->object().position();
        EXPECT_EQ(b->position(), at);
        step();
        EXPECT_TRUE(bullet_of(*b).isInWorld());
        const Vec3 velocity =
            c.gravity ? c.velocity + PhysicsWorld::of(world).gravity() * test_support::k_step : c.velocity;
        EXPECT_EQ(b->velocity(), velocity);
        const Vec3 expected = at + velocity * test_support::k_step;
        EXPECT_NEAR(distance(b->position(), expected), 0.0f, 1e-4f);
        EXPECT_NEAR(distance(b->object().position(), expected), 0.0f, 1e-4f);
        world.destroy(&car_body->object());
        step();
    }
}

TEST_F(ShapelessBodyTest, AJointMadeWhileItsBodiesAreAsideHoldsThemWhereTheirObjectsAre) {
    make_car();
    RigidBody* hand = bone("Hand", {0, 0, 0});
    RigidBody* arm = bone("Arm", {0, 1, 0});
    step(10);                                          // both ride 3 m on, aside
    hand->object().set_local_position({0, -0.5f, 0});  // and the hand moves down
    auto* joint = hand->object().add_component<FixedJoint>();
    joint->set_connected_body(arm);
    joint->set_anchor({0, 0.75f, 0});
    step();
    EXPECT_EQ(solved_joints(), 0);
    // The hand is let go with the car's motion; the arm, joined to it, rides on in the world.
    hand->set_kinematic(false);
    hand->set_velocity(k_car_velocity);
    hand->object().add_component<SphereCollider>()->set_radius(0.1f);
    step(20);
    EXPECT_EQ(solved_joints(), 1);
    EXPECT_TRUE(bullet_of(*arm).isInWorld());
    const Vec3 arm_at = to_pf(bullet_of(*arm).getWorldTransform().getOrigin());
    // It trails the arm a little as the joint pulls it along.
    EXPECT_NEAR(distance(hand->position(), arm_at + Vec3{0, -1.5f, 0}), 0.0f, 0.2f);
}

}  // namespace
}  // namespace pf::test
