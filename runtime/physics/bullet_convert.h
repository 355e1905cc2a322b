#pragma once
// Conversions between our math types and Bullet's. Both use the same axes and the same quaternion
// convention, so the values pass through unchanged.

#include <LinearMath/btTransform.h>

#include <cstring>

#include "platform/math.h"

namespace pf {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }
inline Vec3 to_pf(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat to_pf(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Equal bit for bit: the sign of a zero counts, and a NaN equals the same NaN.
inline bool same_bits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same_bits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// The basis rows and the origin, without the fourth lane Bullet keeps unused in each.
inline bool same_bits(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        if (std::memcmp(&a.getBasis()[r], &b.getBasis()[r], 3 * sizeof(btScalar)) != 0) return false;
    return std::memcmp(&a.getOrigin(), &b.getOrigin(), 3 * sizeof(btScalar)) == 0;
}

}  // namespace pf
