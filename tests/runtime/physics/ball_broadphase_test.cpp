// A small ball's pairs in the broadphase's resting tree: from the resting leaves it keeps around it,
// against the walk of the whole tree that every other proxy makes. Both must offer the same pairs in
// the same order and count the same leaves met, whatever joins, leaves or moves in the tree.

#include <string>
#include <vector>

#include "physics_fixture.h"
#include "runtime/physics/physics_world.h"
#include "tests/support/scene_context.h"

namespace pf::test {
namespace {

// A world of its own for each way, so that both start from the same broadphase.
class Ride : public test_support::SceneContext {
public:
    Ride() : SceneContext(test_support::k_step) {}

    detail::Broadphase& broadphase() {
        return dynamic_cast<detail::Broadphase&>(*PhysicsWorld::of(world).dynamics().getBroadphase());
    }

    Object* box(const std::string& name, Vec3 position, Vec3 size, Object* parent = nullptr) {
        Object* o = world.create_object(name, parent);
        o->set_position(position);
        o->add_component<BoxCollider>()->set_size(size);
        return o;
    }
    Object* gate(const std::string& name, Vec3 position, Vec3 size) {
        Object* o = box(name, position, size);
        o->get_component<Collider>()->set_trigger(true);
        return o;
    }

    static std::string name_of(const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const detail::ObjectTag*>(object->getUserPointer());
        if (!tag) return "?";
        if (tag->body) return tag->body->body->object().name();
        if (tag->collider) return tag->collider->collider->object().name();
        return "chunk";
    }

    // The pair cache in its order.
    std::vector<std::string> pairs() {
        std::vector<std::string> out;
        btOverlappingPairCache& cache = *PhysicsWorld::of(world).dynamics().getPairCache();
        for (int p = 0; p < cache.getNumOverlappingPairs(); ++p) {
            const btBroadphasePair& pair = cache.getOverlappingPairArray()[p];
            out.push_back(name_of(pair.m_pProxy0) + "|" + name_of(pair.m_pProxy1));
        }
        return out;
    }

    // A rail of 40 boxes under one object (chunks of several colliders), loose static boxes beside
    // it, triggers over it, three of them overlapping one another, and a box body at rest on it.
    void build() {
        Object* rail = world.create_object("Rail");
        for (int k = 0; k < 40; ++k)
            box("Sleeper" + std::to_string(k), {-10 + 0.5f * k, -0.1f, 0}, {0.4f, 0.2f, 1}, rail);
        for (int k = 0; k < 6; ++k)
            box("Post" + std::to_string(k), {-9 + 3.5f * k, 0.2f, 0.3f}, {0.2f, 0.4f, 0.2f});
        for (int k = 0; k < 8; ++k)
            gate("Gate" + std::to_string(k), {-8 + 2.3f * k, 0.3f, 0}, {0.3f, 1, 1.5f});
        for (int k = 0; k < 3; ++k)
            gate("Cluster" + std::to_string(k), {1.5f + 0.15f * k, 0.3f, 0.1f * k}, {0.6f, 1, 1});
        Object* crate = box("Crate", {6, 0.21f, -0.4f}, {0.4f, 0.4f, 0.4f});
        auto* b = crate->add_component<RigidBody>();
        b->set_mass(2);
        b->set_sleep_speed(0.5f);
    }
};

// One stretch of the ball's path along the rail (x in metres) in `steps` steps, at height `y` and
// side `z`, with the tree changed first.
enum class Change { none, move_gate, remove_gate, add_gate, move_post };
struct Leg {
    float from, to;
    int steps;
    float y, z;
    Change change = Change::none;
};

TEST(BallBroadphaseTest, ABallMeetsTheRestingLeavesAsTheWholeWalkWould) {
    const std::vector<Leg> legs = {
        {-10, -10, 130, 0.15f, 0},   // still while the crate falls asleep
        {-10, 10, 400, 0.15f, 0},    // slowly, within its kept leaves, through every gate
        {10, -10, 30, 0.15f, 0.3f},  // fast, back past the posts
        {7, 7, 3, 0.15f, 0},         // put somewhere else
        {-3, 4, 60, 0.15f, 0, Change::move_gate},
        {4, -3.4f, 60, 0.15f, 0},
        {-3.4f, -2.6f, 60, 0.15f, 0, Change::remove_gate},  // taken away from under the ball
        {-3, 4, 60, 0.15f, 0, Change::add_gate},
        {-10, 10, 120, 0.15f, 0.3f, Change::move_post},
        {10, -10, 90, 3, 0},  // high above everything
    };
    struct Seen {
        std::vector<std::string> pairs;
        long long met;
        std::vector<std::string> reports;
    };
    std::vector<Seen> seen[2];
    long long walks = 0;
    for (int keeping = 0; keeping < 2; ++keeping) {
        Ride ride;
        World& world = ride.world;
        ride.broadphase().set_balls_keep_resting(keeping == 1);
        ride.build();
        Object* o = world.create_object("Wheel");
        o->set_position({-10, 0.15f, 0});
        o->add_component<SphereCollider>()->set_radius(0.15f);
        auto* wheel = o->add_component<RigidBody>();
        wheel->set_mass(15);
        std::vector<std::string> lines;
        o->add_component<ReportLog>()->lines = &lines;
        for (const Leg& leg : legs) {
            if (leg.change == Change::move_gate) {
                world.find("Gate4")->set_position({0.2f, 0.3f, 0.1f});
            } else if (leg.change == Change::remove_gate) {
                world.destroy(world.find("Gate2"));
            } else if (leg.change == Change::add_gate) {
                ride.gate("Gate8", {0.5f, 0.3f, 0}, {0.5f, 1, 1.5f});
            } else if (leg.change == Change::move_post) {
                world.find("Post3")->set_position({-6, 0.2f, 0.3f});
            }
            for (int s = 0; s < leg.steps; ++s) {
                const float t = leg.steps > 1 ? float(s) / float(leg.steps - 1) : 0;
                o->set_position({leg.from + (leg.to - leg.from) * t, leg.y, leg.z});
                o->set_rotation(Quat::identity());
                wheel->set_velocity({});
                wheel->set_angular_velocity({});
                ride.step();
                seen[keeping].push_back({ride.pairs(), ride.broadphase().leaves_met(), lines});
            }
        }
        walks = ride.broadphase().ball_resting_walks();
    }

    // The ball met gates, the overlapping three at once, posts and the crate while it slept.
    const auto met = [&](const std::string& name) {
        for (const Seen& s : seen[1])
            for (const std::string& p : s.pairs)
                if (p.find(name) != std::string::npos) return true;
        return false;
    };
    for (const char* name : {"Gate0", "Gate4", "Gate7", "Gate8", "Cluster0", "Post0", "Post3", "Crate"})
        EXPECT_TRUE(met(name)) << name;
    bool all_three = false;
    for (const Seen& s : seen[1]) {
        int n = 0;
        for (const std::string& p : s.pairs) n += p.find("Cluster") != std::string::npos;
        all_three |= n == 3;
    }
    EXPECT_TRUE(all_three);
    EXPECT_GT(seen[1].back().reports.size(), 10u);
    // Kept leaves served most of its moves.
    EXPECT_GT(walks, 0);
    EXPECT_LT(walks, 300);

    ASSERT_EQ(seen[0].size(), seen[1].size());
    for (size_t s = 0; s < seen[0].size(); ++s) {
        SCOPED_TRACE(testing::Message() << "step " << s);
        EXPECT_EQ(seen[0][s].pairs, seen[1][s].pairs);
        EXPECT_EQ(seen[0][s].met, seen[1][s].met);
        EXPECT_EQ(seen[0][s].reports, seen[1][s].reports);
        if (testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace pf::test
