#pragma once
// 4 x 4 matrices for placing and viewing things, column-major (m[column * 4 + row]) as OpenGL
// expects. Views are left-handed like the world: the camera looks along its own +z.

#include "platform/math.h"

namespace pf {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 rotation(Quat q);
    static Mat4 scaling(Vec3 s);
    // Translation * rotation * scale.
    static Mat4 trs(Vec3 t, Quat q, Vec3 s);
    // Depth maps near..far onto -1..1; the view looks along +z.
    static Mat4 perspective(float fov_y_degrees, float aspect, float near_clip, float far_clip);
    static Mat4 orthographic(float half_height, float aspect, float near_clip, float far_clip);
    // Pixel space with the origin at the bottom left, y up.
    static Mat4 pixels(float width, float height);

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 transform_point(Vec3 p) const;  // with the perspective divide
    Vec3 transform_direction(Vec3 d) const;
    Mat4 inverse() const;
};

}  // namespace pf
