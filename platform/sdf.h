#pragma once
// Signed distances to flat shapes: negative inside, positive outside, in the units of the point.
// Pictures made in code are drawn from these, so that their edges can be smoothed by distance.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/math.h"

namespace pf::sdf {

inline float circle(Vec2 p, Vec2 centre, float radius) { return (p - centre).length() - radius; }

// A box of half extents `half` about `centre`, its corners rounded by `radius`.
inline float rounded_box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    float qx = std::abs(p.x - centre.x) - half.x + radius, qy = std::abs(p.y - centre.y) - half.y + radius;
    Vec2 outside{std::max(qx, 0.0f), std::max(qy, 0.0f)};
    return outside.length() + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A stroke of half width `half_width` from a to b with round ends.
inline float segment(Vec2 p, Vec2 a, Vec2 b, float half_width) {
    Vec2 pa = p - a, ba = b - a;
    float t =
        std::clamp((pa.x * ba.x + pa.y * ba.y) / std::max(ba.x * ba.x + ba.y * ba.y, 1e-12f), 0.0f, 1.0f);
    return (pa - ba * t).length() - half_width;
}

// Any simple polygon, corners in order.
inline float polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = (p - v[0]).length() * (p - v[0]).length();
    float sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        Vec2 b = w - e * t;
        d = std::min(d, b.x * b.x + b.y * b.y);
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// The corners of a star with `points` tips, the first tip straight up.
inline std::vector<Vec2> star_corners(Vec2 centre, float outer, float inner, int points) {
    std::vector<Vec2> corners;
    for (int i = 0; i < points * 2; ++i) {
        float a = k_pi * 0.5f + k_pi * i / points;
        float r = i % 2 ? inner : outer;
        corners.push_back(centre + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return corners;
}

// A ring of half width `half_width` about a circle, kept where the direction from the centre lies
// within `half_angle` radians of `facing` radians (a full ring for half_angle >= pi).
inline float arc(Vec2 p, Vec2 centre, float radius, float half_width, float facing, float half_angle) {
    Vec2 q = p - centre;
    float ring = std::abs(q.length() - radius) - half_width;
    if (half_angle >= k_pi) return ring;
    float angle = std::atan2(q.y, q.x) - facing;
    angle = std::remainder(angle, 2 * k_pi);
    if (std::abs(angle) <= half_angle) return ring;
    // Beyond the opening: the distance to the nearer end cap.
    float end = facing + (angle > 0 ? half_angle : -half_angle);
    Vec2 cap = centre + Vec2{std::cos(end), std::sin(end)} * radius;
    return (p - cap).length() - half_width;
}

inline float unite(float a, float b) { return std::min(a, b); }
inline float subtract(float from, float cut) { return std::max(from, -cut); }
inline float intersect(float a, float b) { return std::max(a, b); }
// The outline of a shape, `half_width` to either side of its edge.
inline float outline(float d, float half_width) { return std::abs(d) - half_width; }

}  // namespace pf::sdf
