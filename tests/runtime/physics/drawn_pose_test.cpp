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

// Between frames (after the drawn poses are placed) it compares each watched body that sleeps, and
// slept at the step before, with a probe at its physics pose blended with itself: a still body's
// drawn pose. Not right after the game wrote an object.
class StillDrawWatch : public Component {
public:
    std::vector<RigidBody*> bodies;
    std::vector<bool> slept;
    bool skip_next = true;
    int compared = 0;
    int differed = 0;

    void update() override {
        const bool skip = std::exchange(skip_next, false);
        slept.resize(bodies.size());
        for (size_t i = 0; i < bodies.size(); ++i) {
            RigidBody* b = bodies[i];
            const bool still = b->is_sleeping() && slept[i];
            slept[i] = b->is_sleeping();
            if (skip || !still) continue;
            Object& o = b->object();
            Object* probe = world().create_object("Probe", o.parent());
            probe->set_position_and_rotation(lerp(b->position(), b->position(), 0.4f),
                                             slerp(b->rotation(), b->rotation(), 0.4f));
            ++compared;
            if (!same_bits(o.local_position(), probe->local_position()) ||
                !same_bits(o.local_rotation(), probe->local_rotation()))
                ++differed;
            world().destroy_immediately(probe);
        }
    }
};

// Sleeping bodies stand still, so the step's write-back and the drawing find their poses unchanged;
// what their objects show must still be what a fresh write would give, in steps and between them.
TEST(DrawnPoseTest, ASleepingBodyShowsThePoseWorkedOutAfresh) {
    struct Case {
        const char* name;
        bool holder_moved;  // the game slides the holder above the sleeper now and then
        bool body_placed;   // the game puts the sleeper somewhere now and then
        bool below_body;    // the sleeper hangs below a body that flies on
    };
    const Case cases[] = {
        {"asleep below a turned, scaled holder", false, false, false},
        {"holder slid now and then", true, false, false},
        {"sleeper placed by the game now and then", false, true, false},
        {"below a body that moves", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext scene(0.013f);  // frames shorter than a step: poses are drawn
        World& world = scene.world;
        Object* ground = world.create_object("Ground");
        ground->set_position({0, -0.5f, 0});
        ground->add_component<BoxCollider>()->set_size({100, 1, 100});
        Object* root = world.create_object("Root");
        root->set_position({1.5f, 0.25f, 3});
        root->set_rotation(Quat::euler(0, 35, 0));
        root->set_local_scale({1.25f, 0.8f, 1.5f});
        Object* holder = world.create_object("Holder", root);
        holder->set_local_position({0.3f, 0.7f, -0.2f});
        holder->set_local_rotation(Quat::euler(0, 5, 0));
        if (c.below_body) {
            // Far above the ground, without gravity, drifting sideways and turning.
            holder->set_local_position({0.3f, 20, -0.2f});
            holder->add_component<SphereCollider>()->set_radius(0.5f);
            auto* flyer = holder->add_component<RigidBody>();
            flyer->set_use_gravity(false);
            flyer->set_velocity({0.4f, 0, 0.1f});
            flyer->set_angular_velocity({0, 0.3f, 0});
        }

        Object* sleeper = world.create_object("Sleeper", holder);
        sleeper->set_position({2, 0.5f, 1});
        sleeper->set_rotation(Quat::euler(0, 20, 0));
        sleeper->add_component<BoxCollider>()->set_size({1, 1, 1});
        auto* body = sleeper->add_component<RigidBody>();
        body->set_interpolate(true);
        body->set_sleep_speed(0.05f);
        auto* watch = world.create_object("Watch")->add_component<PoseWatch>();
        watch->bodies = {body};
        auto* draw_watch = world.create_object("DrawWatch")->add_component<StillDrawWatch>();
        draw_watch->bodies = {body};
        int slept_frames = 0;
        for (int frame = 0; frame < 900; ++frame) {
            if (c.holder_moved && frame % 250 == 240) {
                holder->set_local_position(holder->local_position() + Vec3{0.5f, 0, -0.25f});
                watch->skip_next = draw_watch->skip_next = true;
            }
            if (c.body_placed && frame % 250 == 240) {
                sleeper->set_position(sleeper->position() + Vec3{-0.5f, 0, 0.75f});
                watch->skip_next = draw_watch->skip_next = true;
            }
            scene.step();
            slept_frames += body->is_sleeping();
        }
        EXPECT_GT(slept_frames, 150) << "the sleeper sleeps most of the time";
        EXPECT_GT(watch->compared, 150);
        EXPECT_EQ(watch->differed, 0);
        EXPECT_GT(draw_watch->compared, 150);
        EXPECT_EQ(draw_watch->differed, 0);
    }
}

}  // namespace
}  // namespace pf::test
