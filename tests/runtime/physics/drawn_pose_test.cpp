// An interpolated body shows a drawn pose between steps and its physics pose again before the next
// step: that pose, put back from what the write-back left in the object, is exactly the local pose
// worked out afresh from the physics pose under the object's parents as they stand.
#include <cstring>
#include <utility>

#include "physics_fixture.h"

namespace pf::test {
namespace {

bool same_bits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Before every step (the objects show their physics poses then) it compares each watched body's
// local pose with a probe placed at the body's physics pose under the same parent; not before the
// first step, nor right after the game wrote an object (its own pose is shown until the next step).
class PoseWatch : public Component {
public:
    std::vector<RigidBody*> bodies;
    bool skip_next = true;
    int compared = 0;
    int differed = 0;

    void fixed_update() override {
        if (std::exchange(skip_next, false)) return;
        for (RigidBody* b : bodies) {
            if (b->is_kinematic()) continue;  // shows the game's pose
            Object& o = b->object();
            Object* probe = world().create_object("Probe", o.parent());
            probe->set_position_and_rotation(b->position(), b->rotation());
            ++compared;
            if (!same_bits(o.local_position(), probe->local_position()) ||
                !same_bits(o.local_rotation(), probe->local_rotation()))
                ++differed;
            world().destroy_immediately(probe);
        }
    }
};

TEST(DrawnPoseTest, PutBackPoseEqualsTheOneWorkedOutAgain) {
    struct Case {
        const char* name;
        bool body_below_body;  // a second interpolated body rides below the first
        bool holder_moved;     // the game moves the holder above the bodies every 5th frame
        bool body_placed;      // the game puts the body somewhere every 7th frame
    };
    const Case cases[] = {
        {"below a turned, scaled holder", false, false, false},
        {"a body below another body", true, false, false},
        {"holder moved now and then", false, true, false},
        {"body placed by the game now and then", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext scene(0.013f);  // frames shorter than a step: poses are drawn
        World& world = scene.world;
        Object* root = world.create_object("Root");
        root->set_position({1.5f, -2.25f, 3});
        root->set_rotation(Quat::euler(10, 35, -20));
        root->set_local_scale({1.25f, 0.8f, 1.5f});
        Object* holder = world.create_object("Holder", root);
        holder->set_local_position({0.3f, 0.7f, -0.2f});
        holder->set_local_rotation(Quat::euler(-15, 5, 40));

        Object* outer = world.create_object("Outer", holder);
        outer->set_local_position({0.1f, 4, 0.2f});
        outer->add_component<SphereCollider>()->set_radius(0.5f);
        auto* outer_body = outer->add_component<RigidBody>();
        outer_body->set_interpolate(true);
        outer_body->set_velocity({1.3f, 0.4f, -2.1f});
        outer_body->set_angular_velocity({0.7f, -1.1f, 0.5f});
        auto* watch = world.create_object("Watch")->add_component<PoseWatch>();
        watch->bodies = {outer_body};
        if (c.body_below_body) {
            Object* inner = world.create_object("Inner", outer);
            inner->set_local_position({0, 0, 2});
            inner->add_component<SphereCollider>()->set_radius(0.25f);
            auto* inner_body = inner->add_component<RigidBody>();
            inner_body->set_interpolate(true);
            inner_body->set_velocity({-0.5f, 0.2f, 0.9f});
            watch->bodies.push_back(inner_body);
        }
        for (int frame = 0; frame < 120; ++frame) {
            if (c.holder_moved && frame % 5 == 2) {
                holder->set_local_position(holder->local_position() + Vec3{0.01f, 0.02f, -0.015f});
                watch->skip_next = true;
            }
            if (c.body_placed && frame % 7 == 3) {
                outer->set_position(outer->position() + Vec3{0, 0.01f, 0});
                watch->skip_next = true;
            }
            scene.step();
        }
        EXPECT_GT(watch->compared, 50);
        EXPECT_EQ(watch->differed, 0);
    }
}

}  // namespace
}  // namespace pf::test
