/*
 * Makes the built-in shapes on first request, keeps them for later calls, and corrects the winding
 * or normals of meshes. Flat faces come from add_quad and round shapes from add_lathe, which joins
 * rings of vertices. Neither cares which way its triangles turn: builtin_mesh_at_detail runs
 * fix_winding on each new mesh, and that goes by the vertex normals, so a builder has to get those
 * right.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "runtime/render/mesh_detail.h"

namespace pf {

void Mesh::fix_winding() {
    // `i + 2 < size` also holds up for an empty list, where `size - 2` would wrap around.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        Vec3 face = cross(b.position - a.position, c.position - a.position);
        if (dot(face, a.normal + b.normal + c.normal) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
    touch();
}

// The reverse of fix_winding: takes the winding as right and derives the normals from it. The
// cross product's length is twice the triangle's area, so large triangles count for more at a
// shared vertex.
void Mesh::recalculate_normals() {
    for (Vertex& v : vertices) v.normal = {};
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        Vec3 face = cross(b.position - a.position, c.position - a.position);
        a.normal += face;
        b.normal += face;
        c.normal += face;
    }
    for (Vertex& v : vertices) v.normal = v.normal.normalized();
    touch();
}

namespace {

void add_quad(Mesh& m, Vec3 center, Vec3 u, Vec3 v, Vec3 normal) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({center - u - v, normal, {0, 0}});
    m.vertices.push_back({center + u - v, normal, {1, 0}});
    m.vertices.push_back({center + u + v, normal, {1, 1}});
    m.vertices.push_back({center - u + v, normal, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

std::unique_ptr<Mesh> make_box() {
    auto m = std::make_unique<Mesh>("Box");
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n, u, v;
            // u x v points along +axis for both signs of s, so the faces with s = -1 are wound
            // against their normal until fix_winding turns them.
            n[axis] = s;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            add_quad(*m, n * 0.5f, u, v, n);
        }
    return m;
}

// Rings of `segments` vertices around y; `profile` gives radius and height per ring, and the
// normal per ring as (radial part, y part).
struct Ring {
    float radius, y, normal_radial, normal_y;
};

// Needs at least two rings, as the v coordinate divides by their count less one.
void add_lathe(Mesh& m, const std::vector<Ring>& rings, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (size_t r = 0; r < rings.size(); ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * k_pi * s / segments;
            Vec3 radial{std::sin(a), 0, std::cos(a)};
            const Ring& ring = rings[r];
            Vec3 n = (radial * ring.normal_radial + Vec3{0, ring.normal_y, 0}).normalized();
            m.vertices.push_back({radial * ring.radius + Vec3{0, ring.y, 0},
                                  n,
                                  {float(s) / segments, float(r) / (rings.size() - 1)}});
        }
    // A ring of radius zero (a pole, the centre of a cap) makes one triangle of each of its quads
    // a sliver with no area: it covers no pixel, so it is left out instead of being processed.
    auto point = [&](size_t r) { return std::abs(rings[r].radius) < 1e-5f; };
    auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
            // a and b coincide when ring r is a point, c and d when ring r + 1 is one; only the
            // triangle that holds both is dropped.
            if (!point(r)) m.indices.insert(m.indices.end(), {a, b, d});
            if (!point(r + 1)) m.indices.insert(m.indices.end(), {a, d, c});
        }
}

// Rings run upward for either `dir`: with steps = 2, dir -1 gives angles of 90, 45, 0 degrees from
// pole to equator, and dir 1 gives 0, 45, 90.
std::vector<Ring> hemisphere_rings(float radius, float centre_y, float dir, int steps) {
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        float t = (dir > 0 ? float(i) : float(steps - i)) / steps * k_pi * 0.5f;
        float ny = std::sin(t) * dir, nr = std::cos(t);
        rings.push_back({radius * nr, centre_y + radius * ny, nr, ny});
    }
    return rings;
}

// Segments around and steps per quarter turn of the round shapes, finest first.
struct Tessellation {
    int sphere_segments, sphere_steps, capsule_segments, capsule_steps, cylinder_segments;
};
constexpr Tessellation k_tessellation[k_mesh_detail_levels] = {
    {16, 5, 14, 4, 14}, {10, 3, 10, 3, 10}, {6, 2, 6, 2, 6}, {5, 2, 5, 1, 5}};

std::unique_ptr<Mesh> make_sphere(const Tessellation& t) {
    auto m = std::make_unique<Mesh>("Sphere");
    auto rings = hemisphere_rings(0.5f, 0, -1, t.sphere_steps);
    auto top = hemisphere_rings(0.5f, 0, 1, t.sphere_steps);
    // Both halves hold the equator; the second copy is skipped, as it would add a band of no
    // height.
    rings.insert(rings.end(), top.begin() + 1, top.end());
    add_lathe(*m, rings, t.sphere_segments);
    return m;
}

std::unique_ptr<Mesh> make_capsule(const Tessellation& t) {
    auto m = std::make_unique<Mesh>("Capsule");
    auto rings = hemisphere_rings(0.5f, -0.5f, -1, t.capsule_steps);
    auto top = hemisphere_rings(0.5f, 0.5f, 1, t.capsule_steps);
    // The two equators lie at y = -0.5 and 0.5, so both stay: the band between them is the
    // straight wall.
    rings.insert(rings.end(), top.begin(), top.end());
    add_lathe(*m, rings, t.capsule_segments);
    return m;
}

std::unique_ptr<Mesh> make_cylinder(const Tessellation& t) {
    auto m = std::make_unique<Mesh>("Cylinder");
    // Wall and caps each bring their own rim vertices, since a hard edge needs two normals at the
    // same place.
    add_lathe(*m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, t.cylinder_segments);
    add_lathe(*m, {{0, 1, 0, 1}, {0.5f, 1, 0, 1}}, t.cylinder_segments);
    add_lathe(*m, {{0.5f, -1, 0, -1}, {0, -1, 0, -1}}, t.cylinder_segments);
    return m;
}

std::unique_ptr<Mesh> make_quad() {
    auto m = std::make_unique<Mesh>("Quad");
    add_quad(*m, {}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return m;
}

std::unique_ptr<Mesh> make(MeshShape shape, int detail) {
    const Tessellation& t = k_tessellation[detail];
    switch (shape) {
        case MeshShape::Box:
            return make_box();
        case MeshShape::Sphere:
            return make_sphere(t);
        case MeshShape::Cylinder:
            return make_cylinder(t);
        case MeshShape::Capsule:
            return make_capsule(t);
        case MeshShape::Quad:
            return make_quad();
        case MeshShape::None:
            break;
    }
    return nullptr;
}

bool is_round(MeshShape shape) {
    return shape == MeshShape::Sphere || shape == MeshShape::Cylinder || shape == MeshShape::Capsule;
}

}  // namespace

Mesh* builtin_mesh(MeshShape shape) { return builtin_mesh_at_detail(shape, 0); }

// The static table owns the meshes: callers share one copy and must not delete it.
Mesh* builtin_mesh_at_detail(MeshShape shape, int detail) {
    static std::array<std::array<std::unique_ptr<Mesh>, k_mesh_detail_levels>, 6> meshes;
    if (shape == MeshShape::None) return nullptr;
    // Boxes and quads always use slot 0, so that asking for another level builds no duplicate.
    detail = is_round(shape) ? std::clamp(detail, 0, k_mesh_detail_levels - 1) : 0;
    auto& slot = meshes[static_cast<int>(shape)][detail];
    if (!slot) {
        slot = make(shape, detail);
        slot->fix_winding();
    }
    return slot.get();
}

// The lower bounds are inclusive: 40 gives 0, 14 gives 1, 10 gives 2, 6.9 gives 3.
int mesh_detail_for(float diameter_pixels) {
    if (diameter_pixels >= 40) return 0;
    if (diameter_pixels >= 14) return 1;
    if (diameter_pixels >= 7) return 2;
    return 3;
}

}  // namespace pf
