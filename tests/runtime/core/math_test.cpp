#include "platform/math.h"

#include <gtest/gtest.h>

#include "tests/support/expect.h"

namespace pf {
namespace {

using test_support::expect_near;

TEST(Rotation, EulerAppliesZThenXThenY) {
    // Each case: Euler angles, a vector, and where the rotation takes it (left-handed, +z forward).
    struct Case {
        Vec3 euler, in, out;
    } cases[] = {
        {{0, 90, 0}, Vec3::forward(), Vec3::right()},
        {{90, 0, 0}, Vec3::forward(), Vec3::down()},
        {{0, 0, 90}, Vec3::right(), Vec3::up()},
        // z first (right -> up), then x (up -> forward), then y (forward -> right).
        {{90, 90, 90}, Vec3::right(), Vec3::right()},
        {{90, 90, 0}, Vec3::up(), Vec3::right()},
    };
    for (const Case& c : cases) expect_near(Quat::euler(c.euler) * c.in, c.out);
}

TEST(Rotation, EulerRoundTrip) {
    const Vec3 angles[] = {{10, 20, 30}, {0, 359, 0}, {45, 180, 270},
                           {300, 5, 90}, {89, 10, 0}, {271, 33, 12}};
    for (Vec3 e : angles) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.euler_angles());
        EXPECT_LT(angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    expect_near(Quat::euler(10, 20, 30).euler_angles(), {10, 20, 30});
    expect_near(Quat::euler(-10, 0, 0).euler_angles(), {350, 0, 0});
}

TEST(Rotation, LookRotationFacesTheTarget) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (Vec3 d : dirs) {
        Quat q = Quat::look_rotation(d);
        expect_near(q * Vec3::forward(), d.normalized());
        EXPECT_NEAR(dot(q * Vec3::right(), d.normalized()), 0, 1e-4f);
    }
    // With a free up axis, up stays as close to +y as it can.
    expect_near(Quat::look_rotation({1, 0, 0}) * Vec3::up(), Vec3::up());
}

TEST(Rotation, NlerpTakesTheShortArcAndHitsItsEnds) {
    Quat a = Quat::euler(0, 10, 0), b = Quat::euler(0, 350, 0);
    EXPECT_LT(angle(nlerp(a, b, 0), a), 0.01f);
    EXPECT_LT(angle(nlerp(a, b, 1), b), 0.01f);
    EXPECT_LT(angle(nlerp(a, b, 0.5f), Quat::identity()), 0.01f);
    EXPECT_LT(angle(nlerp(a, b, 2.0f), b), 0.01f);  // t is clamped
}

TEST(Rotation, SlerpTurnsEvenlyAlongTheShortArc) {
    // From 10 degrees to 130 about y, a quarter of the way is 40; the far end given with the
    // opposite sign is the same rotation; nearly equal ends and clamped shares still land right.
    struct Case {
        float from, to, t, expected;
        bool flip;
    } cases[] = {
        {10, 130, 0.25f, 40, false},      {10, 130, 0.75f, 100, true}, {10, 350, 0.5f, 0, false},
        {20, 20.5f, 0.5f, 20.25f, false}, {10, 130, -1, 10, false},    {10, 130, 3, 130, true},
    };
    for (const Case& c : cases) {
        Quat a = Quat::euler(0, c.from, 0), b = Quat::euler(0, c.to, 0);
        if (c.flip) b = {-b.x, -b.y, -b.z, -b.w};
        EXPECT_LT(angle(slerp(a, b, c.t), Quat::euler(0, c.expected, 0)), 0.01f)
            << c.from << " to " << c.to << " at " << c.t;
        // An arc worked out once blends as slerp does, bit for bit.
        EXPECT_EQ(SlerpArc(a, b).at(c.t), slerp(a, b, c.t));
    }
}

TEST(Scalars, Helpers) {
    EXPECT_EQ(clamp(5.0f, 0.0f, 1.5f), 1.5f);
    EXPECT_EQ(clamp(-3, 0, 14), 0);
    EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(floor_to_int(-0.5f), -1);
    EXPECT_EQ(ceil_to_int(2.01f), 3);
    EXPECT_FLOAT_EQ(delta_angle(350, 10), 20);
    EXPECT_FLOAT_EQ(delta_angle(10, 350), -20);
}

}  // namespace
}  // namespace pf
