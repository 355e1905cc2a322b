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

ShapeKey shape_key(const Collider& collider, Vec3 world_scale);
// Null for a mesh collider without triangles.
OwnedShape build_shape(const Collider& collider, const ShapeKey& key);
bool is_mesh(const Collider& collider);
// The shape's offset from its object, in the object's (unscaled) axes.
inline Vec3 scaled_center(const ShapeKey& key) { return scale(key.center, key.scale); }

// Diagonal inertia of a compound whose mass is spread over its children by volume.
btVector3 compound_inertia(const btCompoundShape& compound, float mass);

}  // namespace pf::detail
