#pragma once
// Closeness checks for vectors, directions and rotations.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math.h"

namespace test_support {

// Component-wise within `tolerance`.
inline void expect_near(pf::Vec3 actual, pf::Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The unit vector `forward` points along `direction`.
inline void expect_facing(pf::Vec3 forward, pf::Vec3 direction, float tolerance = 1e-3f) {
    EXPECT_GT(pf::dot(forward, direction.normalized()), 1 - tolerance);
}

// The same rotation (q and -q are the same).
inline void expect_same_rotation(pf::Quat actual, pf::Quat expected) {
    EXPECT_GT(std::fabs(pf::dot(actual, expected)), 0.99999f);
}

}  // namespace test_support
