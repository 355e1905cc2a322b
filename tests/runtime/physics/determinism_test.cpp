// The same scene stepped twice gives the same trajectory, bit for bit.
#include <cstring>

#include "physics_fixture.h"

namespace pf::test {
namespace {

// Runs one jointed, colliding scene twice in the same process and compares a single 64-bit number
// for each run. ride_hash builds its own world, steps it for 300 frames and after each folds the
// position and rotation of its listed bodies into the hash. hash_bits mixes in a float's raw bits,
// not its value, so a difference in the last bit, or between 0 and -0, shows; the order of the
// values counts too.
uint64_t hash_bits(uint64_t h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

// A little train of jointed cars rolling over a bumpy floor into a pile of crates.
uint64_t ride_hash() {
    test_support::SceneContext context;
    World& world = context.world;
    Object* floor = world.create_object("Floor");
    floor->add_component<BoxCollider>()->set_size({50, 1, 200});
    floor->set_position({0, -0.5f, 0});
    for (int i = 0; i < 10; ++i) {
        Object* bump = world.create_object("Bump");
        bump->add_component<BoxCollider>()->set_size({4, 0.1f, 0.3f});
        bump->set_position({0, 0.05f, 3.0f + i * 2.5f});
    }
    std::vector<RigidBody*> bodies;
    RigidBody* previous = nullptr;
    for (int car = 0; car < 4; ++car) {
        Object* base = world.create_object("Base");
        base->add_component<BoxCollider>()->set_size({1, 0.5f, 1.6f});
        base->set_position({0, 0.8f, -car * 2.0f});
        auto* body = base->add_component<RigidBody>();
        body->set_mass(5);
        body->set_drag(0.1f);
        bodies.push_back(body);
        for (float x : {-0.6f, 0.6f}) {
            Object* wheel = world.create_object("Sphere");
            wheel->add_component<SphereCollider>()->set_radius(0.3f);
            wheel->set_position({x, 0.3f, -car * 2.0f});
            auto* w = wheel->add_component<RigidBody>();
            auto* hinge = wheel->add_component<HingeJoint>();
            hinge->set_connected_body(body);
            bodies.push_back(w);
        }
        if (previous) {
            auto* coupling = base->add_component<BallJoint>();
            coupling->set_connected_body(previous);
            // The cars stand 2 m apart along Z, so 1 m ahead of this one is halfway to the car in
            // front.
            coupling->set_anchor({0, 0, 1});
        }
        previous = body;
    }
    for (int i = 0; i < 6; ++i) {
        Object* crate = world.create_object("Crate");
        crate->add_component<BoxCollider>();
        // i / 3 divides integers: crates 0 to 2 start at height 0.5 and 3 to 5 at 1.5, two layers
        // of three.
        crate->set_position({(i % 3) - 1.0f, 0.5f + (i / 3), 30});
        bodies.push_back(crate->add_component<RigidBody>());
    }
    uint64_t h = 1469598103934665603ull;
    for (int frame = 0; frame < 300; ++frame) {
        // Only the first car is pushed, with 5 * 8 = 40 along its own forward; the couplings pull
        // the rest.
        bodies[0]->add_force(bodies[0]->forward() * bodies[0]->mass() * 8);
        context.step();
        for (RigidBody* b : bodies) {
            Vec3 p = b->object().position();
            Quat q = b->object().rotation();
            for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = hash_bits(h, v);
        }
    }
    // Without this, a scene in which nothing moved would pass with equal hashes.
    EXPECT_GT(bodies[0]->object().position().z, 5.0f);  // the ride went somewhere
    return h;
}

TEST(DeterminismTest, SameSceneTwiceGivesIdenticalTrajectories) { EXPECT_EQ(ride_hash(), ride_hash()); }

}  // namespace
}  // namespace pf::test
