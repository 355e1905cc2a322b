/*
 * Turns a camera's settings and its object's pose into view and projection matrices, converts
 * points between the world and the screen, and lists the cameras in use. Screen positions are
 * pixels of the whole screen; the viewport is a fraction of it, so conversions go through
 * `pixel_size` and the viewport's offset. Depth is measured along the camera's forward axis, +z in
 * view space. Nothing is cached, so each call sees the current pose, settings and screen size.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/describe.h"
#include "platform/screen.h"
#include "platform/world.h"

namespace pf {

void Camera::describe(Describe<Camera>& d) {
    d.field("Depth", &Camera::depth)
        .field("Orthographic", &Camera::orthographic)
        .field("Fieldofview", &Camera::field_of_view)
        .field("Orthographicsize", &Camera::orthographic_size)
        .field("Nearclip", &Camera::near_clip)
        .field("Farclip", &Camera::far_clip)
        .field("Cullingmask", &Camera::culling_mask)
        .field("Clearflags", &Camera::clear_flags)
        .field("Backgroundcolor", &Camera::background_color)
        .field("Viewportposition", &Camera::viewport_position)
        .field("Viewportsize", &Camera::viewport_size);
}

// On a 1920 x 1080 screen, a viewport size of 0.5 x 1 gives 960 x 1080 pixels.
Vec2 Camera::pixel_size() const {
    Vec2 s = screen::size();
    return {s.x * viewport_size.x, s.y * viewport_size.y};
}

float Camera::aspect() const {
    Vec2 s = pixel_size();
    // A screen or viewport without height gives 1 instead of a division by zero.
    return s.y > 0 ? s.x / s.y : 1;
}

Mat4 Camera::view_matrix() const {
    // Unit scale is used on purpose: the object's own scale must not stretch the view.
    return Mat4::trs(object().position(), object().rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projection_matrix() const {
    if (orthographic) return Mat4::orthographic(orthographic_size, aspect(), near_clip, far_clip);
    return Mat4::perspective(field_of_view, aspect(), near_clip, far_clip);
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
    Vec3 view = view_matrix().transform_point(world);
    Vec3 ndc = projection_matrix().transform_point(view);
    Vec2 screen = screen::size(), size = pixel_size();
    // Normalised -1..1 becomes 0..1 of the viewport, so 0 lands in its middle. The third value is
    // the view depth, which `screen_to_world_point` takes back as its `z`.
    return {screen.x * viewport_position.x + (ndc.x * 0.5f + 0.5f) * size.x,
            screen.y * viewport_position.y + (ndc.y * 0.5f + 0.5f) * size.y, view.z};
}

namespace {
// The view-space point at unit depth (perspective) or on the view plane (orthographic).
Vec3 view_point(const Camera& c, Vec2 screen_xy) {
    Vec2 screen = screen::size(), size = c.pixel_size();
    // Undoes the viewport mapping of `world_to_screen_point`.
    float nx = ((screen_xy.x - screen.x * c.viewport_position.x) / size.x) * 2 - 1;
    float ny = ((screen_xy.y - screen.y * c.viewport_position.y) / size.y) * 2 - 1;
    // Half the view's height: in world units when orthographic, else at depth 1. A vertical field
    // of view of 90 degrees gives tan 45 = 1.
    float half = c.orthographic ? c.orthographic_size : std::tan(c.field_of_view * k_deg_to_rad * 0.5f);
    return {nx * half * c.aspect(), ny * half, 0};
}
}  // namespace

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
    Vec3 v = view_point(*this, {screen.x, screen.y});
    // A perspective view widens in proportion to depth, so the unit-depth point is scaled by
    // `screen.z`; an orthographic one keeps its width.
    Vec3 local = orthographic ? Vec3{v.x, v.y, screen.z} : Vec3{v.x * screen.z, v.y * screen.z, screen.z};
    return object().position() + object().rotation() * local;
}

Ray Camera::screen_point_to_ray(Vec2 screen) const {
    Vec3 v = view_point(*this, screen);
    Quat r = object().rotation();
    // Orthographic rays are parallel and start on the near plane. Perspective rays fan out from
    // the camera and start `near_clip` along the ray itself.
    if (orthographic) return {object().position() + r * Vec3{v.x, v.y, near_clip}, r * Vec3::forward()};
    Vec3 dir = (r * Vec3{v.x, v.y, 1}).normalized();
    return {object().position() + dir * near_clip, dir};
}

namespace {
void collect_cameras(Object& o, std::vector<Camera*>& out) {
    // An inactive object ends the walk here, so cameras below it are left out too.
    if (!o.active_in_hierarchy()) return;
    for (Camera* c : o.get_components<Camera>())
        if (c->enabled()) out.push_back(c);
    for (Object* child : o.children()) collect_cameras(*child, out);
}
}  // namespace

std::vector<Camera*> Camera::all() {
    std::vector<Camera*> out;
    World* world = World::current_or_null();
    if (!world) return out;
    for (Object* root : world->roots()) collect_cameras(*root, out);
    // The sort is stable, so cameras of equal depth keep their hierarchy order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// Goes through the cameras by depth, so the lowest tagged one wins; without a tag the lowest of
// all is taken, and null means no camera is in use.
Camera* Camera::main() {
    auto cameras = all();
    for (Camera* c : cameras)
        if (c->object().compare_tag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace pf
