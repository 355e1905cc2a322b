/*
 * Turns a set of points into a bounding sphere, carries it into world space, and tests it against
 * six planes taken from a view-projection matrix. Sphere and planes must be in the same space,
 * which is why transformed() belongs between the other two steps.
 */
#include "runtime/render/frustum.h"

#include <algorithm>
#include <cmath>

namespace pf {

BoundingSphere bounding_sphere_of(const Vec3* points, size_t count, size_t stride_bytes) {
    if (count == 0) return {};
    // The stride lets positions be read out of larger vertex records, as upload() in gl_device.cpp
    // does with sizeof(Vertex).
    auto at = [&](size_t i) -> const Vec3& {
        return *reinterpret_cast<const Vec3*>(reinterpret_cast<const char*>(points) + i * stride_bytes);
    };
    Vec3 lo = at(0), hi = at(0);
    for (size_t i = 1; i < count; ++i) {
        const Vec3& p = at(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    BoundingSphere s{(lo + hi) * 0.5f, 0};
    for (size_t i = 0; i < count; ++i) s.radius = std::max(s.radius, distance(at(i), s.centre));
    return s;
}

BoundingSphere transformed(const BoundingSphere& local, const Mat4& model) {
    float largest = 0;
    for (int column = 0; column < 3; ++column) {
        Vec3 axis{model.at(0, column), model.at(1, column), model.at(2, column)};
        largest = std::max(largest, axis.length());
    }
    return {model.transform_point(local.centre), local.radius * largest};
}

// Each plane is the last row of the matrix plus or minus one of the others (clip-space bounds).
Frustum::Frustum(const Mat4& m) {
    // Even i adds the row and odd i subtracts it: i = 3 gives row 3 minus row 1, the bound y <= w.
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float sign = i % 2 ? -1.0f : 1.0f;
        Vec4 p{m.at(3, 0) + sign * m.at(row, 0), m.at(3, 1) + sign * m.at(row, 1),
               m.at(3, 2) + sign * m.at(row, 2), m.at(3, 3) + sign * m.at(row, 3)};
        float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (length > 0) p = {p.x / length, p.y / length, p.z / length, p.w / length};
        planes_[i] = p;
    }
}

// With unit normals the sum is a signed distance: a sphere of radius 2 is rejected at -2.5 and
// kept at -2.
bool Frustum::may_see(const BoundingSphere& s) const {
    for (const Vec4& p : planes_)
        if (p.x * s.centre.x + p.y * s.centre.y + p.z * s.centre.z + p.w < -s.radius) return false;
    return true;
}

}  // namespace pf
