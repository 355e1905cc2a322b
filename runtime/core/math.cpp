/*
 * Angle, vector and quaternion arithmetic, taking and giving degrees while the trigonometry runs
 * in radians. Rotations are built from an axis and angle, from Euler angles or from a basis of
 * three axes, and most results are normalised again to keep rounding from building up. Degenerate
 * input, such as a zero direction or opposite vectors, is caught before a division could blow up.
 * Since q and -q are the same rotation, the comparing and blending functions allow for the sign.
 */
#include "platform/math.h"

#include <algorithm>

namespace pf {

// The shortest signed turn, above -180 and up to 180. From 350 to 10 the difference is -340, which
// becomes 20; an exact half turn comes out as 180 either way.
float delta_angle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

Vec3 Vec3::normalized() const {
    float len = length();
    return len > 1e-6f ? *this / len : Vec3::zero();
}

Vec3 move_towards(Vec3 from, Vec3 to, float max_delta) {
    Vec3 d = to - from;
    float len = d.length();
    // Returning `to` itself lands exactly on the target instead of overshooting. The second test
    // keeps a zero length out of the division when max_delta is negative.
    if (len <= max_delta || len < 1e-9f) return to;
    return from + d / len * max_delta;
}

Quat Quat::angle_axis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * k_deg_to_rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return angle_axis(d.y, Vec3::up()) * angle_axis(d.x, Vec3::right()) * angle_axis(d.z, Vec3::forward());
}

namespace {

float wrap_degrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay below
    // the upper end.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

// Quaternion from an orthonormal basis given as the matrix columns right, up, forward.
Quat from_basis(Vec3 r, Vec3 u, Vec3 f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a component that is well away from zero. A half turn about x has the
    // diagonal 1, -1, -1 and trace -1, so the second branch runs with s = 4 and gives x = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

Vec3 Quat::euler_angles() const {
    Quat q = normalized();
    float r02 = 2 * (q.x * q.z + q.w * q.y), r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z), r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z), r20 = 2 * (q.x * q.z - q.w * q.y);
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: z folds into y.
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {wrap_degrees(ex * k_rad_to_deg), wrap_degrees(ey * k_rad_to_deg),
            wrap_degrees(ez * k_rad_to_deg)};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.length_squared() < 1e-12f) return identity();
    Vec3 r = cross(up, f);
    if (r.length_squared() < 1e-12f) {
        // Forward is parallel to up: any right axis at a right angle will do.
        r = cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f);
    }
    r = r.normalized();
    // `up` is only a hint; the real up axis is rebuilt at right angles to the other two, and is
    // already of unit length.
    Vec3 u = cross(f, r);
    return from_basis(r, u, f);
}

Quat Quat::from_to_rotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    if (d > 0.999999f) return identity();
    if (d < -0.999999f) {
        // Any axis at a right angle serves for a half turn. The cross product with right vanishes
        // when `a` lies along it, so up steps in.
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.length_squared() < 1e-6f) axis = cross(Vec3::up(), a);
        return angle_axis(180.0f, axis);
    }
    Vec3 c = cross(a, b);
    // Normalising this gives the half angle without trigonometry: at 90 degrees d is 0 and c has
    // length 1, so w becomes 0.707, the cosine of 45.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float angle(Quat a, Quat b) {
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(d) * k_rad_to_deg;
}

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // Flipping one end keeps the rotation but makes the blend take the shorter way round.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

// Works out the angle and its sine once, so that at() can be called repeatedly on the same arc.
// For nearly equal ends both are left alone here, and at() uses nlerp instead of dividing by a
// sine close to zero.
SlerpArc::SlerpArc(Quat from, Quat to) : from_(from), toward_(to) {
    float d = dot(from_, toward_);
    if (d < 0) {
        toward_ = {-to.x, -to.y, -to.z, -to.w};
        d = -d;
    }
    straight_ = d > k_slerp_straight_dot;
    if (straight_) return;
    angle_ = std::acos(d);
    sin_angle_ = std::sin(angle_);
}

Quat SlerpArc::at(float t) const {
    t = clamp01(t);
    if (straight_) return nlerp(from_, toward_, t);
    const Quat& a = from_;
    const Quat& b = toward_;
    float wa = std::sin((1 - t) * angle_) / sin_angle_, wb = std::sin(t * angle_) / sin_angle_;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat slerp(Quat a, Quat b, float t) { return SlerpArc(a, b).at(t); }

}  // namespace pf
