#pragma once
// The six planes of what a camera sees, to skip things wholly outside before they reach OpenGL.

#include "platform/matrix.h"

namespace pf {

struct BoundingSphere {
    Vec3 centre;
    float radius = 0;
};

// The smallest sphere about the centre of the box around `points`.
BoundingSphere bounding_sphere_of(const Vec3* points, size_t count, size_t stride_bytes);

// Places a local-space sphere into the world by `model` (largest axis scale for the radius).
BoundingSphere transformed(const BoundingSphere& local, const Mat4& model);

class Frustum {
public:
    explicit Frustum(const Mat4& view_projection);
    // False only when the sphere lies wholly outside one of the planes.
    bool may_see(const BoundingSphere& s) const;

private:
    Vec4 planes_[6];  // inside where dot(xyz, p) + w >= 0, xyz of unit length
};

}  // namespace pf
