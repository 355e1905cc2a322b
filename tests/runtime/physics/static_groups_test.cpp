// Solid colliders without a body share Bullet objects with the others under their object, on their
// layer and of their material; each still answers for itself in ray casts and reports, and long rows
// of them keep Bullet's trees shallow.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cmath>
#include <string>

#include "physics_fixture.h"
#include "runtime/physics/physics_world.h"

namespace pf::test {
namespace {

class StaticGroupsTest : public PhysicsTest {
protected:
    // `count` unit boxes 2 m apart along +x, children of `parent` (or roots), named Box0, Box1, ...
    std::vector<Object*> row(int count, Object* parent, float y = 0) {
        std::vector<Object*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(box("Box" + std::to_string(i), {2.0f * i, y, 0}, Vec3::one(), parent));
        return out;
    }
    btDiscreteDynamicsWorld& bullet() { return PhysicsWorld::of(world).dynamics(); }
};

TEST_F(StaticGroupsTest, CollidersUnderOneObjectShareFewBulletObjects) {
    struct Case {
        const char* what;
        int count;
        bool under_one_object;
        int every_other;  // 1: every other box gets friction 0; 2: layer 3; 3: is a trigger
        int expected_objects;
    };
    constexpr int k = detail::StaticGroup::k_chunk_size;
    for (Case c : {Case{"one box", 1, true, 0, 1}, Case{"a full chunk", k, true, 0, 1},
                   Case{"one more than a chunk", k + 1, true, 0, 2}, Case{"two materials", 3 * k, true, 1, 4},
                   Case{"two layers", 2 * k, true, 2, 2}, Case{"triggers keep their own", 40, true, 3, 21},
                   Case{"roots", 40, false, 0, 40}}) {
        SCOPED_TRACE(c.what);
        Object* parent = c.under_one_object ? world.create_object("Row") : nullptr;
        std::vector<Object*> boxes = row(c.count, parent);
        for (int i = 1; i < c.count; i += 2) {
            auto* collider = boxes[i]->get_component<Collider>();
            if (c.every_other == 1) collider->set_friction(0);
            if (c.every_other == 2) boxes[i]->set_layer(3);
            if (c.every_other == 3) collider->set_trigger(true);
        }
        step();
        EXPECT_EQ(bullet().getNumCollisionObjects(), c.expected_objects);
        world.clear_scene();
        step();
    }
}

TEST_F(StaticGroupsTest, EveryColliderOfAGroupIsFoundByRaysAndReports) {
    Object* parent = world.create_object("Row");
    constexpr int k = detail::StaticGroup::k_chunk_size;
    std::vector<Object*> boxes = row(2 * k + 6, parent);
    const int picks[] = {0, 17, k - 1, k, k + 18, 2 * k + 5};  // across three chunks
    std::vector<Object*> balls;
    for (int i : picks) {
        balls.push_back(ball("Ball" + std::to_string(i), {2.0f * i, 2, 0}, 0.4f));
        body_on(balls.back());
        log_on(balls.back());
    }
    step(60);
    for (size_t k = 0; k < std::size(picks); ++k) {
        const int i = picks[k];
        SCOPED_TRACE(i);
        const std::string name = "Box" + std::to_string(i);
        auto hit = physics::raycast({2.0f * i + 0.45f, 10, 0}, Vec3::down(), 20);  // beside the ball
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, boxes[i]);
        EXPECT_EQ(hit->collider, boxes[i]->get_component<Collider>());
        EXPECT_EQ(hit->rigidbody, nullptr);
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Ball" + std::to_string(i) + " hit " + name),
                  lines.end());
        EXPECT_NEAR(balls[k]->position().y, 0.9f, 0.02f);  // resting on it
    }
    EXPECT_EQ(lines.size(), std::size(picks));
}

TEST_F(StaticGroupsTest, AMovedRemovedOrRelayeredColliderLeavesTheRestInPlace) {
    Object* parent = world.create_object("Row");
    std::vector<Object*> boxes = row(70, parent);  // two chunks
    Object* resting = ball("Ball", {2.0f * 40, 2, 0}, 0.4f);
    body_on(resting);
    step(60);
    boxes[5]->set_position({10, 3, 0});  // up by 3: a ball dropped on it lands there
    Object* dropped = ball("Dropped", {10, 5, 0}, 0.4f);
    body_on(dropped);
    step(60);
    EXPECT_NEAR(dropped->position().y, 3.9f, 0.02f);
    world.destroy(boxes[20]);
    boxes[33]->set_layer(7);
    boxes[34]->get_component<Collider>()->set_friction(0);  // into a group of its own
    step(30);
    struct Case {
        int at;
        uint32_t mask;
        float top;  // NAN: nothing there
        int box;
    };
    for (Case c : {Case{5, physics::k_all_layers, 3.5f, 5}, Case{4, physics::k_all_layers, 0.5f, 4},
                   Case{20, physics::k_all_layers, NAN, -1}, Case{19, physics::k_all_layers, 0.5f, 19},
                   Case{21, physics::k_all_layers, 0.5f, 21}, Case{33, physics::layer_bit(0), NAN, -1},
                   Case{33, physics::layer_bit(7), 0.5f, 33}, Case{34, physics::layer_bit(0), 0.5f, 34},
                   Case{69, physics::layer_bit(0), 0.5f, 69}}) {
        SCOPED_TRACE(testing::Message() << "box " << c.at << " mask " << c.mask);
        auto hit =
            physics::raycast({2.0f * c.at + 0.45f, 10, 0}, Vec3::down(), 20, c.mask);  // beside the balls
        if (std::isnan(c.top)) {
            EXPECT_FALSE(hit) << hit->object->name();
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, boxes[c.box]);
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f);
    }
    EXPECT_NEAR(resting->position().y, 0.9f, 0.02f);
    EXPECT_NEAR(resting->position().x, 80, 0.02f);
}

// A long row joined in order along a line would make Bullet's trees chains as deep as the row is long,
// which every insert and query then walks: the first steps would take time quadratic in the row.
TEST_F(StaticGroupsTest, ALongRowKeepsBulletsTreesShallow) {
    constexpr int k_count = 4096;  // 2^12
    for (bool under_one_object : {true, false}) {
        SCOPED_TRACE(under_one_object ? "under one object" : "roots");
        row(k_count, under_one_object ? world.create_object("Row") : nullptr);
        Object* b = ball("Ball", {2.0f * (k_count / 3), 1, 0}, 0.4f);
        body_on(b);
        step(30);
        auto& broadphase = static_cast<btDbvtBroadphase&>(*bullet().getBroadphase());
        const int objects = bullet().getNumCollisionObjects();
        constexpr int k = detail::StaticGroup::k_chunk_size;
        EXPECT_EQ(objects, under_one_object ? k_count / k + 1 : k_count + 1);
        const int deepest = std::max(btDbvt::maxdepth(broadphase.m_sets[0].m_root),
                                     btDbvt::maxdepth(broadphase.m_sets[1].m_root));
        EXPECT_LE(deepest, 4 * std::log2(objects));
        int deepest_compound = 0;
        for (int i = 0; i < objects; ++i) {
            const btCollisionObject* object = bullet().getCollisionObjectArray()[i];
            auto* compound = dynamic_cast<const btCompoundShape*>(object->getCollisionShape());
            if (compound && object->isStaticObject())
                deepest_compound =
                    std::max(deepest_compound, btDbvt::maxdepth(compound->getDynamicAabbTree()->m_root));
        }
        EXPECT_LE(deepest_compound, under_one_object ? 2 * std::log2(k) : 0);
        EXPECT_NEAR(b->position().y, 0.9f, 0.02f);
        world.clear_scene();
        step();
    }
}

}  // namespace
}  // namespace pf::test
