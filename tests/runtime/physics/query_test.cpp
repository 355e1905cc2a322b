// Ray casts and the layer collision matrix.
#include <functional>

#include "physics_fixture.h"

namespace pf::test {
namespace {

using QueryTest = PhysicsTest;

// Checks what a ray reports and how the layer matrix steers contacts, on small scenes of boxes,
// balls and a mesh. A ray passes over triggers and colliders outside its mask and gives the
// nearest one left. Several rays are cast right after a change with no step between, so the query
// itself has to take the change in; steps run where a body must fall or settle.
TEST_F(QueryTest, RayHitsNearestSolidOnTheMaskedLayers) {
    Object* near_trigger = box("Trigger", {0, 0, 2}, {4, 4, 1});
    near_trigger->get_component<Collider>()->set_trigger(true);
    Object* train = box("Train", {0, 0, 4}, {4, 4, 1});
    train->set_layer(8);
    Object* track = box("Track", {0, 0, 6}, {4, 4, 1});
    track->set_layer(9);

    struct Case {
        uint32_t mask;
        const char* expected;  // null: no hit
    };
    // The trigger at z = 2 is nearest but never the answer. Masking out layer 8 removes the train
    // and uncovers the track behind it; layer 0 alone leaves nothing solid.
    for (Case c : {Case{physics::k_all_layers, "Train"}, Case{~physics::layer_bit(8), "Track"},
                   Case{physics::layer_bit(9), "Track"}, Case{physics::layer_bit(0), nullptr}}) {
        auto hit = physics::raycast({0, 0, 0}, {0, 0, 2}, 100, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit) << hit->object->name();
            continue;
        }
        ASSERT_TRUE(hit) << c.expected;
        EXPECT_EQ(hit->object->name(), c.expected);
    }
    auto hit = physics::raycast({0, 0, 0}, Vec3::forward());
    ASSERT_TRUE(hit);
    // The train is centred at z = 4 and 1 deep, so its front face lies at 4 - 0.5 = 3.5, out of
    // reach for the ray of length 3 below.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 3.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(physics::raycast({0, 0, 0}, Vec3::forward(), 3.0f));  // too short
    EXPECT_FALSE(physics::raycast({0, 0, 0}, Vec3::zero()));
}

TEST_F(QueryTest, RayHitsColliderOfSimulatedBodyWhereItIsNow) {
    RigidBody* b = body_on(ball("Ball", {0, 10, 0}));
    step(50);
    auto hit = physics::raycast({0, 20, 0}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, b);
    // The ball's top is its radius, 0.5, above its centre; measuring from the current position
    // makes the check independent of how far it fell.
    EXPECT_NEAR(hit->point.y, b->object().position().y + 0.5f, 1e-3f);
}

TEST_F(QueryTest, LayerSwitchStopsAndRestoresContacts) {
    Object* floor = ground();
    floor->set_layer(8);
    Object* man = box("Passenger", {0, 0.5f, 0}, {1, 1, 1});
    man->set_layer(14);
    body_on(man);
    step(20);
    EXPECT_NEAR(man->position().y, 0.5f, 0.02f);  // standing on the train
    physics::set_layer_collision(8, 14, false);
    // Switched off as (8, 14) and read as (14, 8): the order of the pair doesn't matter, and layer
    // 8 against itself is unaffected.
    EXPECT_FALSE(physics::layer_collision(14, 8));
    EXPECT_TRUE(physics::layer_collision(8, 8));
    step(40);
    EXPECT_LT(man->position().y, -2.0f);  // falls through
    physics::set_layer_collision(14, 8, true);
    // The passenger is below the floor by now, so the restored contact can carry him only once he
    // is put back above it.
    man->set_position({0, 3, 0});
    step(60);
    EXPECT_NEAR(man->position().y, 0.5f, 0.05f);
}

TEST_F(QueryTest, DisabledColliderIsNotHitAndReenabledIs) {
    Object* button = box("Verticalbutton", {0, 0, 5}, {1, 1, 1});
    Collider* c = button->get_component<Collider>();
    c->set_enabled(false);
    EXPECT_FALSE(physics::raycast({0, 0, 0}, Vec3::forward()));
    c->set_enabled(true);
    auto hit = physics::raycast({0, 0, 0}, Vec3::forward());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Verticalbutton");
}

TEST_F(QueryTest, MeshColliderIsHitAndCarriesBodies) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Both triangles are wound so that their right-hand normals point up, towards the ray and the
    // ball. The ray at x = z = 3 comes down exactly on the diagonal they share.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    Object* track = world.create_object("Track");
    track->set_position({0, 1, 0});
    track->add_component<MeshCollider>()->set_mesh(mesh);
    auto hit = physics::raycast({3, 5, 3}, Vec3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
    RigidBody* b = body_on(ball("Wheel", {0, 3, 0}));
    step(100);
    EXPECT_NEAR(b->object().position().y, 1.5f, 0.05f);
}

// Rays cast one after another between the same two steps: each sees what changed since the one
// before, and a step that moved a body is seen by the first ray after it.
TEST_F(QueryTest, EveryRaySeesWhatChangedSinceTheLastOne) {
    Object* wall = box("Wall", {0, 0, 5}, {4, 4, 1});
    RigidBody* falling = body_on(ball("Ball", {10, 10, 0}));
    Object* holder = world.create_object("Holder");
    holder->set_position({0, 0, 2});
    auto distance_ahead = [] {
        auto hit = physics::raycast({0, 0, 0}, Vec3::forward(), 100);
        return hit ? hit->distance : -1.0f;
    };
    auto height_below = [](float x) {
        auto hit = physics::raycast({x, 30, 0}, Vec3::down(), 100);
        return hit ? 30 - hit->distance : -100.0f;
    };
    EXPECT_NEAR(distance_ahead(), 4.5f, 1e-4f);
    struct Case {
        const char* change;
        std::function<void()> make;
        std::function<float()> measure;
        std::function<float()> expected;
    };
    // Called only after the case's change is made, since the height after a step isn't known
    // beforehand.
    auto ball_top = [&] { return falling->object().position().y + 0.5f; };
    // The cases share one wall and ball, each starting from what the one before left, so their
    // order matters. The wall's front is at 8 - 0.5 = 7.5, then at 8 - 1.5 = 6.5 once it is 3
    // deep; under the holder at z = 2 it keeps its local 8, giving 2 + 8 - 1.5 = 8.5.
    const std::vector<Case> cases = {
        {"moved",
         [&] {
             wall->set_position({0, 0, 8});
         },
         distance_ahead, [] { return 7.5f; }},
        {"resized",
         [&] {
             wall->get_component<BoxCollider>()->set_size({4, 4, 3});
         },
         distance_ahead, [] { return 6.5f; }},
        {"parented", [&] { wall->set_parent(holder, false); }, distance_ahead, [] { return 8.5f; }},
        {"body placed",
         [&] {
             falling->object().set_position({10, 5, 0});
         },
         [&] { return height_below(10); }, [] { return 5.5f; }},
        {"stepped", [&] { step(1); }, [&] { return height_below(10); }, ball_top},
        {"on a layer the ray leaves out", [&] { wall->set_layer(3); },
         [] {
             auto hit = physics::raycast({0, 0, 0}, Vec3::forward(), 100, ~physics::layer_bit(3));
             return hit ? hit->distance : -1.0f;
         },
         [] { return -1.0f; }},
        {"back on its layer", [&] { wall->set_layer(0); },
         [] {
             auto hit = physics::raycast({0, 0, 0}, Vec3::forward(), 100, ~physics::layer_bit(3));
             return hit ? hit->distance : -1.0f;
         },
         [] { return 8.5f; }},
        {"nothing", [] {}, distance_ahead, [] { return 8.5f; }},
        {"disabled", [&] { wall->get_component<Collider>()->set_enabled(false); }, distance_ahead,
         [] { return -1.0f; }},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_NEAR(c.measure(), c.expected(), 1e-3f) << c.change;
    }
    // The stepped case compares the ray with the ball's own position, so this shows that the step
    // really moved the ball down from 5.
    EXPECT_LT(falling->object().position().y, 5.0f);
}
}  // namespace
}  // namespace pf::test
