/*
 * Turns point lists and boxes into triangles for drawing. Both shapes append to the same two lists
 * and offset their indices by the vertices already there, so they can be mixed in any order.
 * Filling a mesh then copies the lists out and leaves the builder's own geometry as it was.
 */
#include "content/track/track_mesh.h"

#include <cmath>

namespace game::track {

using pf::Vec3;

// Needs an entry in `ups` for each point. The tube is left open at both ends.
void MeshBuilder::tube(const std::vector<Vec3>& points, const std::vector<Vec3>& ups, float radius) {
    constexpr int k_sides = 6;
    if (points.size() < 2) return;
    const uint32_t first = static_cast<uint32_t>(vertices_.size());
    for (size_t k = 0; k < points.size(); ++k) {
        // An inner point takes its direction from the point before to the point after, so the two
        // pieces meeting there share one ring.
        Vec3 along = points[std::min(k + 1, points.size() - 1)] - points[k > 0 ? k - 1 : 0];
        Vec3 f = along.normalized();
        Vec3 side = pf::cross(ups[k], f).normalized();
        Vec3 up = pf::cross(f, side);
        for (int s = 0; s < k_sides; ++s) {
            float a = 2 * pf::k_pi * static_cast<float>(s) / k_sides;
            Vec3 n = side * std::cos(a) + up * std::sin(a);
            vertices_.push_back(
                {points[k] + n * radius, n, {static_cast<float>(s) / k_sides, static_cast<float>(k)}});
        }
    }
    for (uint32_t k = 0; k + 1 < points.size(); ++k)
        for (uint32_t s = 0; s < k_sides; ++s) {
            // The modulo closes the ring: with first 0, k 0 and s 5, the corners are a 5, b 0, c
            // 11 and d 6.
            uint32_t a = first + k * k_sides + s, b = first + k * k_sides + (s + 1) % k_sides;
            uint32_t c = a + k_sides, d = b + k_sides;
            indices_.insert(indices_.end(), {a, c, b, b, c, d});
        }
}

void MeshBuilder::box(Vec3 centre, Vec3 x, Vec3 y, Vec3 z, Vec3 half) {
    const Vec3 axes[3] = {x, y, z};
    const float halves[3] = {half.x, half.y, half.z};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            Vec3 n = axes[axis] * sign;
            Vec3 u = axes[(axis + 1) % 3] * halves[(axis + 1) % 3];
            Vec3 v = axes[(axis + 2) % 3] * halves[(axis + 2) % 3];
            Vec3 c = centre + n * halves[axis];
            // Each face has four vertices of its own, because a shared corner could carry just one
            // normal.
            const uint32_t first = static_cast<uint32_t>(vertices_.size());
            vertices_.push_back({c - u - v, n, {0, 0}});
            vertices_.push_back({c + u - v, n, {1, 0}});
            vertices_.push_back({c + u + v, n, {1, 1}});
            vertices_.push_back({c - u + v, n, {0, 1}});
            indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
}

void MeshBuilder::fill(pf::Mesh& mesh) const {
    mesh.vertices = vertices_;
    mesh.indices = indices_;
    // Faces follow their normals whatever order the corners were listed in.
    mesh.fix_winding();
    mesh.touch();
}

}  // namespace game::track
