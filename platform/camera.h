#pragma once
// Cameras. Every enabled camera draws, lowest depth first, the objects whose layer is in its culling
// mask. Screen positions are pixels with the origin at the bottom left, y up (as in platform/input.h).

#include <array>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/matrix.h"

namespace pf {

template <class T>
class Describe;

enum class ClearFlags { Sky, Color, Depth, Nothing };
constexpr std::array<EnumName<ClearFlags>, 4> enum_names(ClearFlags) {
    return {{{ClearFlags::Sky, "Sky"},
             {ClearFlags::Color, "Color"},
             {ClearFlags::Depth, "Depth"},
             {ClearFlags::Nothing, "Nothing"}}};
}

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    static void describe(Describe<Camera>& d);

    float depth = 0;
    bool orthographic = false;
    float field_of_view = 60;     // vertical, degrees
    float orthographic_size = 5;  // half the view height in metres
    float near_clip = 0.3f;
    float far_clip = 1000;
    int culling_mask = -1;  // bit per layer
    ClearFlags clear_flags = ClearFlags::Sky;
    Color background_color{0.19f, 0.3f, 0.47f, 1};
    // The part of the screen drawn to, as fractions of it: x, y, width, height.
    Vec2 viewport_position{0, 0};
    Vec2 viewport_size{1, 1};

    bool sees_layer(int layer) const { return (culling_mask >> layer) & 1; }
    Vec2 pixel_size() const;  // of the viewport
    float aspect() const;
    Mat4 view_matrix() const;
    Mat4 projection_matrix() const;

    // `screen.z` is the distance in front of the camera, in metres.
    Vec3 world_to_screen_point(Vec3 world) const;
    Vec3 screen_to_world_point(Vec3 screen) const;
    Ray screen_point_to_ray(Vec2 screen) const;

    // The enabled camera tagged "MainCamera", else the first enabled one.
    static Camera* main();
    // Every enabled camera of the current world, lowest depth first.
    static std::vector<Camera*> all();
};

}  // namespace pf
