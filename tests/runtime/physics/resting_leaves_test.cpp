// A small ball's pairs in the broadphase's resting tree: from the resting leaves it keeps around it,
// against the walk of the whole tree that every other proxy makes. Both must offer the same pairs in
// the same order and count the same leaves met, whatever joins, leaves or moves in the tree, with a
// larger body beside it that walks the tree as before.

#include <algorithm>
#include <memory>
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

    // A rail of 80 boxes under one object (two chunks of several colliders), loose static boxes beside
    // it, triggers over it, three of them overlapping one another, and a box body at rest on it.
    void build() {
        Object* rail = world.create_object("Rail");
        for (int k = 0; k < 80; ++k)
            box("Sleeper" + std::to_string(k), {-10 + 0.25f * k, -0.1f, 0}, {0.2f, 0.2f, 1}, rail);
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
// side `z`, with the tree changed first (or, carrying a gate, on every step).
enum class Change { none, move_gate, remove_gate, add_gate, move_post, carry_gate };
struct Leg {
    float from, to;
    int steps;
    float y, z;
    Change change = Change::none;
};

TEST(RestingLeavesTest, ABallMeetsTheRestingLeavesAsTheWholeWalkWould) {
    const std::vector<Leg> legs = {
        {-10, -10, 130, 0.15f, 0},   // still while the crate falls asleep
        {-10, 10, 400, 0.15f, 0},    // slowly, within its kept leaves, through every gate
        {10, -10, 30, 0.15f, 0.3f},  // fast, back past the posts
        {7, 7, 3, 0.15f, 0},         // put somewhere else
        {-3, 4, 60, 0.15f, 0, Change::move_gate},
        {-1.1f, -1.1f, 3, 0.15f, 0},
        {-1.3f, -0.8f, 30, 0.15f, 0, Change::carry_gate},  // Gate3 carried off from under the ball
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
        // A cart alongside, low enough to meet the rail's chunks.
        Object* cart = ride.box("Cart", {-9.6f, 0.1f, -0.45f}, {0.8f, 0.3f, 0.5f});
        auto* cart_body = cart->add_component<RigidBody>();
        cart_body->set_mass(50);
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
                if (leg.change == Change::carry_gate)
                    world.find("Gate3")->set_position({-6 + 0.05f * s, 0.3f, 2});
                const Vec3 at{leg.from + (leg.to - leg.from) * t, leg.y, leg.z};
                o->set_position(at);
                cart->set_position(at + Vec3{0.4f, -0.05f, -0.45f});
                for (Object* mover : {o, cart}) mover->set_rotation(Quat::identity());
                for (RigidBody* body : {wheel, cart_body}) {
                    body->set_velocity({});
                    body->set_angular_velocity({});
                }
                ride.step();
                seen[keeping].push_back({ride.pairs(), ride.broadphase().leaves_met(), lines});
            }
        }
        walks = ride.broadphase().resting_walks();
    }

    // The ball met gates, the overlapping three at once, posts and the crate while it slept; the cart
    // met the rail's chunks, and at times several leaves at once.
    const auto met = [&](const std::string& a, const std::string& b) {
        for (const Seen& s : seen[1])
            for (const std::string& p : s.pairs)
                if (p == a + "|" + b || p == b + "|" + a) return true;
        return false;
    };
    for (const char* name : {"Gate0", "Gate4", "Gate7", "Gate8", "Cluster0", "Post0", "Post3", "Crate"})
        EXPECT_TRUE(met(name, "Wheel")) << name;
    EXPECT_TRUE(met("chunk", "Cart"));
    size_t most_for_cart = 0;
    for (const Seen& s : seen[1])
        most_for_cart = std::max<size_t>(
            most_for_cart, std::count_if(s.pairs.begin(), s.pairs.end(), [](const std::string& p) {
                return p.find("Cart") != std::string::npos;
            }));
    EXPECT_GE(most_for_cart, 4u);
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
    EXPECT_LT(walks, 600);

    ASSERT_EQ(seen[0].size(), seen[1].size());
    for (size_t s = 0; s < seen[0].size(); ++s) {
        SCOPED_TRACE(testing::Message() << "step " << s);
        EXPECT_EQ(seen[0][s].pairs, seen[1][s].pairs);
        EXPECT_EQ(seen[0][s].met, seen[1][s].met);
        EXPECT_EQ(seen[0][s].reports, seen[1][s].reports);
        if (testing::Test::HasFailure()) break;
    }
}

// The broadphase against Bullet's own, driven alike: a ball jumps into several resting leaves at
// once, within the leaves it keeps, after the resting tree was rebuilt without any leaf joining or
// leaving it (which changes the order its walk meets them in). Both must hold the same pairs in the
// same order.
TEST(RestingLeavesTest, PairsFoundAfterTheRestingTreeIsRebuiltComeInTheWalksOrder) {
    struct Case {
        const char* rebuild;
        int clusters;  // leaves around the spot the ball jumps to
    };
    const Case cases[] = {{"top down", 6}, {"top down", 11}, {"bit by bit", 9}, {"bit by bit", 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rebuild << ", " << c.clusters << " leaves");
        detail::BodyProxy body;
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        std::vector<detail::ObjectTag> tags(c.clusters + 12 + 1);
        const auto object_with = [&](detail::ObjectTag& tag) {
            objects.push_back(std::make_unique<btCollisionObject>());
            objects.back()->setUserPointer(&tag);
            return objects.back().get();
        };
        btDbvtBroadphase bullets;
        detail::Broadphase ours;
        btBroadphaseInterface* both[2] = {&bullets, &ours};
        std::vector<btBroadphaseProxy*> proxies[2];
        const auto add = [&](btCollisionObject* o, btVector3 lo, btVector3 hi) {
            for (int k = 0; k < 2; ++k)
                proxies[k].push_back(both[k]->createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, o, 1, -1, nullptr));
        };
        // Leaves scattered along a line, and a bunch of them around x = 5 that all meet there.
        for (int k = 0; k < 12; ++k) {
            const btVector3 at(float(k) * 1.1f, 0, 0);
            add(object_with(tags[k]), at - btVector3(0.3f, 0.3f, 0.3f), at + btVector3(0.3f, 0.3f, 0.3f));
        }
        for (int k = 0; k < c.clusters; ++k) {
            const btVector3 at(5 + 0.05f * float(k % 4), 0.04f * float(k), -0.03f * float(k % 3));
            add(object_with(tags[12 + k]), at - btVector3(0.4f, 0.4f, 0.4f),
                at + btVector3(0.4f, 0.4f, 0.4f));
        }
        detail::ObjectTag& mover = tags.back();
        mover.body = &body;
        mover.dynamic = true;
        mover.ball = true;
        btCollisionObject* mover_object = object_with(mover);
        const btVector3 half(0.15f, 0.15f, 0.15f);
        btVector3 at(4.0f, 0, 0);
        btBroadphaseProxy* moving[2];
        for (int k = 0; k < 2; ++k)
            proxies[k].push_back(moving[k] = both[k]->createProxy(at - half, at + half, BOX_SHAPE_PROXYTYPE,
                                                                  mover_object, 1, -1, nullptr));
        const auto move_to = [&](btVector3 to) {
            at = to;
            for (int k = 0; k < 2; ++k) both[k]->setAabb(moving[k], at - half, at + half, nullptr);
        };
        const auto step = [&](int n) {
            for (int s = 0; s < n; ++s) {
                move_to(at);
                for (btBroadphaseInterface* b : both) b->calculateOverlappingPairs(nullptr);
            }
        };
        // The still leaves come to rest.
        step(4);
        if (std::string(c.rebuild) == "bit by bit") {
            // A leaf joins far away: once it rests, the resting tree is rebuilt bit by bit over the
            // next steps.
            add(object_with(tags[0]), btVector3(40, 40, 40), btVector3(41, 41, 41));
            step(3);
        }
        // The ball creeps and keeps the leaves around it.
        move_to(at + btVector3(0.25f, 0, 0));
        step(1);
        if (std::string(c.rebuild) == "top down") {
            bullets.optimize();
            ours.optimize();
        } else {
            step(60);
        }
        const long long walks = ours.resting_walks();
        move_to(btVector3(5.05f, 0.1f, 0));  // into the bunch
        for (btBroadphaseInterface* b : both) b->calculateOverlappingPairs(nullptr);
        EXPECT_EQ(ours.resting_walks(), walks) << "the jump stayed within the kept leaves";
        const btBroadphasePairArray& want = bullets.getOverlappingPairCache()->getOverlappingPairArray();
        const btBroadphasePairArray& got = ours.getOverlappingPairCache()->getOverlappingPairArray();
        ASSERT_EQ(want.size(), got.size());
        EXPECT_GE(want.size(), c.clusters);
        const auto index_of = [](const std::vector<btBroadphaseProxy*>& list, const btBroadphaseProxy* p) {
            return std::find(list.begin(), list.end(), p) - list.begin();
        };
        for (int i = 0; i < want.size(); ++i) {
            EXPECT_EQ(index_of(proxies[0], want[i].m_pProxy0), index_of(proxies[1], got[i].m_pProxy0)) << i;
            EXPECT_EQ(index_of(proxies[0], want[i].m_pProxy1), index_of(proxies[1], got[i].m_pProxy1)) << i;
        }
        for (int k = 0; k < 2; ++k)
            for (btBroadphaseProxy* p : proxies[k]) both[k]->destroyProxy(p, nullptr);
    }
}

}  // namespace
}  // namespace pf::test
