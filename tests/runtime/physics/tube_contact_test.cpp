// A ball rolled along a groove of two tubes through a bend made of straight capsule pieces joined end
// to end: the tubes turn it as one smooth bend would, with no knock where one piece meets the next.

#include <algorithm>
#include <cmath>

#include "physics_fixture.h"

namespace pf::test {
namespace {

constexpr float k_tube_radius = 0.08f;
constexpr float k_ball_radius = 0.15f;
constexpr float k_groove_half_width = 0.2085f;  // tube centre line from the groove's middle

struct Bend {
    float radius;        // of the groove's middle line, about the origin, in the ground plane
    float degrees;       // how far it turns
    float piece_length;  // the chord of each straight piece
};

class TubeContactTest : public PhysicsTest {
protected:
    // The groove's middle line at `angle` (radians) along the bend; it starts at (radius, 0, 0) and runs
    // toward +z, turning left about the origin.
    static Vec3 on_bend(const Bend& b, float angle, float offset = 0) {
        const float r = b.radius + offset;
        return {r * std::cos(angle), 0, r * std::sin(angle)};
    }

    // Both tubes of the groove, as capsules from one chord point to the next: objects of their own,
    // or children of one object, which share one Bullet object per few dozen pieces (the first bend
    // so has two).
    void build_groove(const Bend& b, bool under_one_object) {
        Object* parent = under_one_object ? world.create_object("Groove") : nullptr;
        const float total = b.degrees * k_deg_to_rad;
        const int pieces = static_cast<int>(std::ceil(total * b.radius / b.piece_length));
        for (float side : {-1.0f, 1.0f})
            for (int k = 0; k < pieces; ++k) {
                const Vec3 from = on_bend(b, total * k / pieces, side * k_groove_half_width);
                const Vec3 to = on_bend(b, total * (k + 1) / pieces, side * k_groove_half_width);
                tube("Tube", from, to, k_tube_radius, parent);
            }
    }

    // A ball seated in the groove at its start, rolling along it at `speed`.
    RigidBody* roll_ball(const Bend& b, float speed) {
        const float reach = k_ball_radius + k_tube_radius;
        const float seat = std::sqrt(reach * reach - k_groove_half_width * k_groove_half_width);
        Object* o = ball("Wheel", on_bend(b, 0) + Vec3{0, seat, 0}, k_ball_radius);
        o->get_component<SphereCollider>()->set_friction(0);
        RigidBody* body = body_on(o, 15);
        body->set_velocity({0, 0, speed});
        return body;
    }
};

// The sideways (toward the bend's centre) impulse of each step, over the middle of the bend, against
// the m v² / r dt that a smooth bend gives.
TEST_F(TubeContactTest, ABendOfJoinedPiecesTurnsAWheelSteadily) {
    struct Case {
        Bend bend;
        float speed;
        bool under_one_object;
    };
    for (Case c : {Case{{35, 120, 3}, 15, false}, Case{{20, 150, 2}, 10, false}, Case{{60, 90, 5}, 20, false},
                   Case{{35, 120, 1.5f}, 15, true}, Case{{20, 150, 2}, 10, true}}) {
        SCOPED_TRACE(testing::Message() << "radius " << c.bend.radius << " at " << c.speed
                                        << (c.under_one_object ? " under one object" : ""));
        build_groove(c.bend, c.under_one_object);
        RigidBody* wheel = roll_ball(c.bend, c.speed);
        const float total = c.bend.degrees * k_deg_to_rad;
        float lowest = 1e9f, highest = 0;
        int measured = 0;
        bool through = false;
        for (int i = 0; i < 1000 && !through; ++i) {
            const Vec3 before = wheel->velocity();
            step();
            const Vec3 p = wheel->position();
            const float angle = std::atan2(p.z, p.x);
            through = angle > total || (angle < 0 && p.z < 0);
            if (angle < 0.15f * total || angle > 0.85f * total) continue;
            const Vec3 inward = Vec3{-p.x, 0, -p.z}.normalized();
            const float impulse = wheel->mass() * dot(wheel->velocity() - before, inward);
            const float speed = Vec3{before.x, 0, before.z}.length();
            const float expected = wheel->mass() * speed * speed / c.bend.radius * Clock::k_fixed_step;
            lowest = std::min(lowest, impulse / expected);
            highest = std::max(highest, impulse / expected);
            ++measured;
        }
        EXPECT_TRUE(through);
        EXPECT_GT(measured, 100);
        EXPECT_GT(lowest, 0.95f);
        EXPECT_LT(highest, 1.05f);
        world.clear_scene();
    }
}

}  // namespace
}  // namespace pf::test
