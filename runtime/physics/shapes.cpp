/*
 * Makes the Bullet shape that stands for a collider component. The collider's class is first
 * sorted into a small number; shape_key then gathers the sizes, scale and mesh that its shape
 * depends on, and build_shape turns that key into a shape, so a caller can compare two keys and
 * rebuild only when they differ. Sizes and scales lose their sign on the way, and boxes, balls and
 * capsule radii get a smallest size. compound_inertia works later, on a finished compound of such
 * shapes.
 */
#include "runtime/physics/shapes.h"

#include <algorithm>
#include <cmath>

#include "runtime/physics/bullet_convert.h"

namespace pf::detail {

namespace {

// The kinds of collider shape, as `ShapeKey::kind` holds them (-1: none of these).
constexpr int k_box = 0;
constexpr int k_sphere = 1;
constexpr int k_capsule = 2;
constexpr int k_mesh = 3;

Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float max3(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }
// Bullet keeps a margin inside boxes; thin boxes need a thinner one.
constexpr float k_default_margin = 0.04f;

std::unique_ptr<btCollisionShape> box_shape(Vec3 half) {
    half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
    auto box = std::make_unique<btBoxShape>(to_bt(half));
    float smallest = std::min(half.x, std::min(half.y, half.z));
    box->setMargin(std::min(k_default_margin, 0.2f * smallest));
    return box;
}

// The height includes the round caps, while Bullet wants only the straight part between them:
// radius 0.5 and height 2 leave 1. A height of at most twice the radius leaves a ball.
std::unique_ptr<btCollisionShape> capsule_shape(float radius, float height, int axis) {
    radius = std::max(radius, 1e-4f);
    float straight = std::max(0.0f, height - 2 * radius);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}

OwnedShape mesh_shape(const TriangleMesh& mesh, Vec3 scale_by) {
    OwnedShape out;
    out.triangles = std::make_unique<btTriangleMesh>();
    const auto& v = mesh.vertices;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // A triangle with an index past the vertices is dropped, and the rest of the mesh is kept.
        if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
        out.triangles->addTriangle(to_bt(scale(v[a], scale_by)), to_bt(scale(v[b], scale_by)),
                                   to_bt(scale(v[c], scale_by)), true);
    }
    if (out.triangles->getNumTriangles() == 0) return {};
    // The shape only points at the triangles, so both travel in one OwnedShape, whose member order
    // destroys the shape first.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.triangles.get(), true);
    return out;
}

// Volume of a child, for sharing the body's mass among its children.
float volume_of(const btCollisionShape& shape) {
    // This is the volume of the bounding box, not of the shape itself: a ball of radius 0.5 counts
    // as 1. The floor keeps the sum that compound_inertia divides by above zero.
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 d = hi - lo;
    return std::max(1e-9f, d.x() * d.y() * d.z());
}

}  // namespace

int kind_of(const Collider& collider) {
    if (dynamic_cast<const BoxCollider*>(&collider)) return k_box;
    if (dynamic_cast<const SphereCollider*>(&collider)) return k_sphere;
    if (dynamic_cast<const CapsuleCollider*>(&collider)) return k_capsule;
    if (dynamic_cast<const MeshCollider*>(&collider)) return k_mesh;
    return -1;
}

bool is_mesh_kind(int kind) { return kind == k_mesh; }
bool is_capsule_kind(int kind) { return kind == k_capsule; }

ShapeKey shape_key(const Collider& collider, int kind, Vec3 world_scale) {
    ShapeKey key;
    key.kind = kind;
    key.center = collider.center();
    key.scale = abs3(world_scale);
    switch (kind) {
        case k_box:
            key.dims = abs3(static_cast<const BoxCollider&>(collider).size());
            break;
        case k_sphere:
            key.dims = {std::fabs(static_cast<const SphereCollider&>(collider).radius()), 0, 0};
            break;
        case k_capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            key.dims = {std::fabs(capsule.radius()), std::fabs(capsule.height()),
                        static_cast<float>(capsule.direction())};
            break;
        }
        case k_mesh:
            // Meshes are compared by address, not by their vertices.
            key.mesh = static_cast<const MeshCollider&>(collider).mesh().get();
            break;
        default:
            break;
    }
    return key;
}

OwnedShape build_shape(const Collider& collider, const ShapeKey& key) {
    OwnedShape out;
    const Vec3 s = key.scale;
    switch (key.kind) {
        case k_box:
            out.shape = box_shape(scale(key.dims, s) * 0.5f);
            break;
        case k_sphere:
            // A ball cannot be stretched unevenly, so the largest of the three scales counts.
            out.shape = std::make_unique<btSphereShape>(std::max(1e-4f, key.dims.x * max3(s)));
            break;
        case k_capsule: {
            int axis = static_cast<int>(key.dims.z);
            // With axis 1 and scale (2, 3, 1), along is 3 and across is max(1, 2) = 2, so radius
            // 0.5 and height 2 become 1 and 6.
            float along = s[axis];
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            out.shape = capsule_shape(key.dims.x * across, key.dims.y * along, axis);
            break;
        }
        case k_mesh:
            if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider); mesh && mesh->mesh())
                out = mesh_shape(*mesh->mesh(), s);
            break;
        default:
            break;
    }
    return out;
}

btVector3 compound_inertia(const btCompoundShape& compound, float mass) {
    const int n = compound.getNumChildShapes();
    if (n == 0) return btVector3(0.1f, 0.1f, 0.1f) * mass;  // a solid ball of radius 0.5
    float total_volume = 0;
    for (int i = 0; i < n; ++i) total_volume += volume_of(*compound.getChildShape(i));
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        const btTransform& t = compound.getChildTransform(i);
        float m = mass * volume_of(child) / total_volume;
        btVector3 local;
        child.calculateLocalInertia(m, local);
        // Rotate the child's principal inertia into the body's axes, then move it to the body's origin.
        btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        btMatrix3x3 rotated = t.getBasis() * diag * t.getBasis().transpose();
        btVector3 r = t.getOrigin();
        float r2 = r.length2();
        // The parallel axis theorem: 2 kg at (0, 3, 0) add 18 about x and z and nothing about y.
        btMatrix3x3 shift(r2 - r.x() * r.x(), -r.x() * r.y(), -r.x() * r.z(), -r.y() * r.x(),
                          r2 - r.y() * r.y(), -r.y() * r.z(), -r.z() * r.x(), -r.z() * r.y(),
                          r2 - r.z() * r.z());
        for (int row = 0; row < 3; ++row) sum[row] += rotated[row] + shift[row] * m;
    }
    // Bullet's bodies hold only a diagonal inertia, so the products off the diagonal are dropped.
    return btVector3(sum[0][0], sum[1][1], sum[2][2]);
}

}  // namespace pf::detail
