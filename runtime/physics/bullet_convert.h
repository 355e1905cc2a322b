#pragma once
// Conversions between our math types and Bullet's. Both use the same axes and the same quaternion
// convention, so the values pass through unchanged.

#include <LinearMath/btTransform.h>

#include "platform/math.h"

namespace pf {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }
inline Vec3 to_pf(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat to_pf(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace pf
