#pragma once
// Bullet shapes built from the collider components.

#include <btBulletCollisionCommon.h>

#include <memory>

#include "platform/physics.h"

namespace pf::detail {

// Everything a collider's shape depends on; a change of any of it rebuilds the shape.
struct ShapeKey {
    int kind = -1;
    Vec3 dims;
    Vec3 center;
    Vec3 scale;
    const TriangleMesh* mesh = nullptr;
    bool operator==(const ShapeKey&) const = default;
};

// A shape with the triangle data it may point into.
struct OwnedShape {
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> shape;
};

// The collider's kind of shape, found once when it joins (its class never changes).
int kind_of(const Collider& collider);
bool is_mesh_kind(int kind);
bool is_capsule_kind(int kind);
ShapeKey shape_key(const Collider& collider, int kind, Vec3 world_scale);
// Null for a mesh collider without triangles.
OwnedShape build_shape(const Collider& collider, const ShapeKey& key);
// The shape's offset from its object, in the object's (unscaled) axes.
inline Vec3 scaled_center(const ShapeKey& key) { return scale(key.center, key.scale); }

// Diagonal inertia of a compound whose mass is spread over its children by volume.
btVector3 compound_inertia(const btCompoundShape& compound, float mass);

}  // namespace pf::detail
