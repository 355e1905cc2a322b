// Which changes make the physics look at every collider again: a collider without a body leaving
// (a station's volume switched off as the train passes, a wall taken away) does not; it only stops
// being heard, and the world goes on as if it had never been there.
#include "physics_fixture.h"

namespace pf::test {
namespace {

using FullSyncTest = PhysicsTest;

TEST_F(FullSyncTest, AColliderWithoutABodyLeavesWithoutAFullSync) {
    struct Case {
        const char* name;
        void (*leave)(World&, Object& volume, Object& wall);
        bool volume_left;  // else the wall did
    };
    const Case cases[] = {
        {"volume switched off", [](World&, Object& volume, Object&) { volume.set_active(false); }, true},
        {"volume's collider disabled",
         [](World&, Object& volume, Object&) { volume.get_component<Collider>()->set_enabled(false); }, true},
        {"wall destroyed", [](World& w, Object&, Object& wall) { w.destroy(&wall); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.clear_scene();
        lines.clear();
        Object* volume = box("Volume", {0, 0, 5}, {4, 4, 1});
        volume->get_component<Collider>()->set_trigger(true);
        Object* far_volume = box("FarVolume", {0, 0, 15}, {4, 4, 1});
        far_volume->get_component<Collider>()->set_trigger(true);
        log_on(far_volume);
        Object* wall = box("Wall", {0, 0, 25}, {4, 4, 1});
        Object* car = ball("Car", {0, 0, 0});
        RigidBody* b = body_on(car);
        b->set_use_gravity(false);
        step();
        const long before = world.profile().full_physics_syncs;

        c.leave(world, *volume, *wall);
        b->set_velocity({0, 0, 10});
        step(150);
        EXPECT_EQ(world.profile().full_physics_syncs, before);
        // The volume that stayed still reports; the one that left, written to, stays gone.
        EXPECT_EQ(lines, (std::vector<std::string>{"FarVolume enter Car", "FarVolume exit Car"}));
        if (c.volume_left) {
            volume->set_position({0, 0, 40});
            step();
            EXPECT_FALSE(physics::raycast({0, 0, 30}, Vec3::forward(), 20));
        }
    }
}

// A collider coming, or one of a body leaving, still takes one: the body's colliders are ranked
// again. The count shows it.
TEST_F(FullSyncTest, CollidersComingOrABodysColliderLeavingTakeOne) {
    Object* car = ball("Car", {0, 0, 0});
    body_on(car)->set_use_gravity(false);
    step();
    const long before = world.profile().full_physics_syncs;
    box("Wall", {0, 0, 25}, {4, 4, 1});
    step();
    EXPECT_EQ(world.profile().full_physics_syncs, before + 1);
    car->get_component<Collider>()->set_enabled(false);
    step();
    EXPECT_EQ(world.profile().full_physics_syncs, before + 2);
}

}  // namespace
}  // namespace pf::test
