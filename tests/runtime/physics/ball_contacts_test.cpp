// Small balls against static chunks of several colliders: the contacts a ball finds itself, from the
// children around those it touched, against the contacts the broadphase pair of the ball and each
// chunk makes.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "runtime/physics/physics_world.h"

namespace pf::test {
namespace {

constexpr float k_tube_radius = 0.08f;
constexpr float k_ball_radius = 0.15f;
constexpr float k_groove_half_width = 0.2085f;
constexpr float k_bend_radius = 20;
constexpr float k_bend_degrees = 180;
constexpr float k_piece_length = 0.8f;  // 79 pieces a tube: the groove's 158 fill three chunks

struct Contact {
    std::string piece;
    btVector3 normal;  // on the tube, toward the ball
    btVector3 point;   // on the tube
    btScalar depth;
    int life;  // steps it was kept for
};

class BallContactsTest : public PhysicsTest {
protected:
    static int pieces() {
        return static_cast<int>(std::ceil(k_bend_degrees * k_deg_to_rad * k_bend_radius / k_piece_length));
    }
    // The groove's middle line at `angle` (radians), turning left about the origin from (radius, 0, 0).
    static Vec3 on_bend(float angle, float offset = 0) {
        const float r = k_bend_radius + offset;
        return {r * std::cos(angle), 0, r * std::sin(angle)};
    }
    static float seat() {
        const float reach = k_ball_radius + k_tube_radius;
        return std::sqrt(reach * reach - k_groove_half_width * k_groove_half_width);
    }

    // Both tubes of the groove under one object, so that they share chunks, on a deck of boxes (a
    // group of its own, for its friction) a little below the seated ball.
    Object* build_groove() {
        Object* groove = world.create_object("Groove");
        const float total = k_bend_degrees * k_deg_to_rad;
        const int n = pieces();
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < n; ++k) {
                const float offset = (side ? 1 : -1) * k_groove_half_width;
                const Vec3 from = on_bend(total * k / n, offset), to = on_bend(total * (k + 1) / n, offset);
                tube("Tube" + std::to_string(side) + "_" + std::to_string(k), from, to, k_tube_radius,
                     groove);
            }
        for (int k = 0; k + 2 <= n; k += 2) {
            const Vec3 from = on_bend(total * k / n), to = on_bend(total * (k + 2) / n);
            Object* o = box("Deck" + std::to_string(k), (from + to) * 0.5f + Vec3{0, -0.15f, 0},
                            {1.2f, 0.1f, distance(from, to)}, groove);
            o->set_rotation(Quat::look_rotation(to - from, Vec3::up()));
        }
        return groove;
    }
    // A floor with 60 plates on it, all in one group: the floor has too many children around it to
    // start from, so a ball on it goes by its searches of the trees.
    void build_yard() {
        Object* yard = world.create_object("Yard");
        box("Floor", k_yard + Vec3{0, -0.5f, 0}, {30, 1, 10}, yard);
        for (int k = 0; k < 60; ++k)
            box("Plate" + std::to_string(k), k_yard + Vec3{-14.5f + 0.5f * k, 0.025f, (k % 3) * 0.1f - 0.1f},
                {0.3f, 0.05f, 0.3f}, yard);
    }
    static constexpr Vec3 k_yard{0, -2, -15};  // the middle of the floor's top

    btRigidBody& bullet_body(RigidBody& body) { return *PhysicsWorld::of(world).record(body).proxy->rb; }

    // The ball's contact points after the last step, by the piece they are on.
    std::vector<Contact> contacts_of(RigidBody& body) {
        PhysicsWorld& physics = PhysicsWorld::of(world);
        const btRigidBody* rb = &bullet_body(body);
        btDispatcher& dispatcher = *physics.dynamics().getDispatcher();
        std::vector<Contact> out;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const bool first = manifold->getBody0() == rb;
            if (!first && manifold->getBody1() != rb) continue;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& pt = manifold->getContactPoint(p);
                const auto* piece = physics.collider_at(first ? manifold->getBody1() : manifold->getBody0(),
                                                        first ? pt.m_index1 : pt.m_index0);
                out.push_back({piece ? piece->collider->object().name() : "?",
                               first ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB,
                               first ? pt.m_positionWorldOnB : pt.m_positionWorldOnA, pt.getDistance(),
                               pt.getLifeTime()});
            }
        }
        std::sort(out.begin(), out.end(),
                  [](const Contact& a, const Contact& b) { return a.piece < b.piece; });
        return out;
    }
};

// One stretch of the ball's path: from one place along the bend to another (in degrees) in `steps`
// steps, out from the groove's middle line by `outward` and above its seat by `lift`, with the groove
// changed first; or across the yard (in metres from its middle), resting on its floor.
enum class Change { none, move_groove, remove_piece, move_piece };
struct Leg {
    float from, to;
    int steps;
    float outward, lift;
    bool touching;  // the ball touches something all along
    Change change = Change::none;
    bool in_yard = false;
};

// The ball is placed on every step (it does not move by itself), so both ways see the same poses.
TEST_F(BallContactsTest, ABallPlacedAlongTheGrooveTouchesItAsTheBroadphasePairsWould) {
    const std::vector<Leg> legs = {
        {0, 175, 220, 0, 0, true},            // seated, through all three chunks and every seam
        {175, 120, 40, 0, -0.02f, true},      // pressed into the groove, backwards
        {120, 100, 20, 0.12f, 0, true},       // against the outer tube only
        {100, 100, 5, 0, 1.5f, false},        // lifted off
        {30, 40, 10, 0, 0, true},             // put back elsewhere
        {40, 40.5f, 3, 0, 0.08f, false},      // just out of reach, then back on
        {100, 90, 10, 0.45f, -0.057f, true},  // on the deck beside the groove
        {40.5f, 60, 20, 0, 0, true, Change::move_groove},
        {60, 80, 20, 0, 0, true, Change::remove_piece},
        {80, 60, 20, 0, 0, true, Change::move_piece},   // over a piece laid across the groove
        {-12, 12, 80, 0, 0, true, Change::none, true},  // across the yard, over its plates
    };
    std::vector<std::vector<Contact>> seen[2];
    for (int riding = 0; riding < 2; ++riding) {
        PhysicsWorld::of(world).set_balls_walk_chunks(riding == 1);
        Object* groove = build_groove();
        build_yard();
        Object* o = ball("Wheel", on_bend(0) + Vec3{0, seat(), 0}, k_ball_radius);
        o->get_component<SphereCollider>()->set_friction(0);
        RigidBody* wheel = body_on(o, 15);
        Vec3 shift;
        for (const Leg& leg : legs) {
            if (leg.change == Change::move_groove) {
                shift = {0, 0.01f, 0.02f};
                groove->set_position(shift);
            } else if (leg.change == Change::remove_piece) {
                Object* piece = world.find("Groove/Tube0_" + std::to_string(pieces() * 7 / 18));
                ASSERT_TRUE(piece);
                world.destroy(piece);
            } else if (leg.change == Change::move_piece) {
                Object* piece = world.find("Groove/Tube0_" + std::to_string(pieces() / 18));
                ASSERT_TRUE(piece);
                const float at = 70 * k_deg_to_rad;
                piece->set_position(on_bend(at) + Vec3{0, 0.05f, 0} + shift);
                piece->set_rotation(Quat::look_rotation(on_bend(at), Vec3::up()));
            }
            for (int s = 0; s < leg.steps; ++s) {
                const float t = leg.steps > 1 ? float(s) / float(leg.steps - 1) : 0;
                const float along = leg.from + (leg.to - leg.from) * t;
                if (leg.in_yard)
                    o->set_position(k_yard + Vec3{along, k_ball_radius - 0.01f, 0});
                else
                    o->set_position(on_bend(along * k_deg_to_rad, leg.outward) +
                                    Vec3{0, seat() + leg.lift, 0} + shift);
                o->set_rotation(Quat::identity());
                wheel->set_velocity({});
                wheel->set_angular_velocity({});
                step();
                seen[riding].push_back(contacts_of(*wheel));
                EXPECT_EQ(!seen[riding].back().empty(), leg.touching)
                    << "leg from " << leg.from << " step " << s << (riding ? " riding" : "");
            }
        }
        world.clear_scene();
        step();
    }
    // Each kind of child was touched.
    for (const char* kind : {"Tube", "Deck", "Floor", "Plate"})
        EXPECT_TRUE(std::any_of(seen[1].begin(), seen[1].end(), [kind](const std::vector<Contact>& step) {
            return std::any_of(step.begin(), step.end(),
                               [kind](const Contact& c) { return c.piece.rfind(kind, 0) == 0; });
        })) << kind;
    const std::string moved = "Tube0_" + std::to_string(pieces() / 18);
    EXPECT_TRUE(std::any_of(seen[1].begin(), seen[1].end(), [&moved](const std::vector<Contact>& step) {
        return std::any_of(step.begin(), step.end(), [&moved](const Contact& c) { return c.piece == moved; });
    })) << "the piece laid across the groove";
    ASSERT_EQ(seen[0].size(), seen[1].size());
    for (size_t s = 0; s < seen[0].size(); ++s) {
        SCOPED_TRACE(testing::Message() << "step " << s);
        ASSERT_EQ(seen[0][s].size(), seen[1][s].size());
        for (size_t i = 0; i < seen[0][s].size(); ++i) {
            const Contact &pair = seen[0][s][i], &ride = seen[1][s][i];
            EXPECT_EQ(pair.piece, ride.piece);
            EXPECT_LT((pair.normal - ride.normal).length(), 1e-6f);
            EXPECT_LT((pair.point - ride.point).length(), 1e-6f);
            EXPECT_NEAR(pair.depth, ride.depth, 1e-6f);
            EXPECT_EQ(pair.life, ride.life);
        }
    }
}

// A ball rolling along the whole groove makes no broadphase pair with its chunks and searches their
// trees only for its first contact.
TEST_F(BallContactsTest, ABallRollingAlongTheGrooveSearchesTheTreesOnlyForItsFirstContact) {
    PhysicsWorld& physics = PhysicsWorld::of(world);
    build_groove();
    Object* o = ball("Wheel", on_bend(0) + Vec3{0, seat(), 0}, k_ball_radius);
    o->get_component<SphereCollider>()->set_friction(0);
    RigidBody* wheel = body_on(o, 15);
    wheel->set_velocity({0, 0, 12});
    step();
    const uint64_t first = physics.chunk_searches();
    EXPECT_GE(first, 1u);
    int touching = 0, pairs_with_chunks = 0;
    float last_angle = 0;
    for (int i = 0; i < 240; ++i) {
        step();
        touching += !contacts_of(*wheel).empty();
        btOverlappingPairCache& cache = *physics.dynamics().getPairCache();
        for (int p = 0; p < cache.getNumOverlappingPairs(); ++p) {
            const btBroadphasePair& pair = cache.getOverlappingPairArray()[p];
            for (const btBroadphaseProxy* proxy : {pair.m_pProxy0, pair.m_pProxy1}) {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                pairs_with_chunks += static_cast<const detail::ObjectTag*>(object->getUserPointer())->grouped;
            }
        }
        last_angle = std::atan2(wheel->position().z, wheel->position().x);
    }
    EXPECT_EQ(touching, 240);
    EXPECT_GT(last_angle / k_deg_to_rad, 150);  // through all three chunks
    EXPECT_EQ(pairs_with_chunks, 0);
    EXPECT_EQ(physics.chunk_searches(), first);
}

}  // namespace
}  // namespace pf::test
