// Interface icons: white shapes with a soft shadow, so that a button's colour tints them and they
// still read on a light background.

#include <functional>

#include "runtime/render/picture_painter.h"
#include "runtime/render/procedural_pictures.h"
#include "runtime/render/sdf.h"

namespace pf::pictures {

namespace {

using Shape = std::function<float(Vec2)>;
// Names one icon's distance function, which is negative inside the outline; an empty one stands
// for an unknown name.
constexpr int k_icon_size = 128;
constexpr Color k_ink{1, 1, 1, 1}, k_shadow{0, 0, 0, 0.35f};

float speaker(Vec2 p) {
    float box = sdf::rounded_box(p, {-0.58f, 0}, {0.17f, 0.24f}, 0.05f);
    float cone = sdf::polygon(p, {{-0.5f, -0.24f}, {-0.12f, -0.58f}, {-0.12f, 0.58f}, {-0.5f, 0.24f}});
    // The cone's left edge is as tall as the box (0.24 each way) and lies inside it, so the two
    // join without a step. Taking 0.02 off the distance grows the whole outline by that much.
    return sdf::unite(box, cone) - 0.02f;
}

float sound_on(Vec2 p) {
    // Both waves share the centre (-0.1, 0) and face right, opening 0.85 radians (about 49
    // degrees) to either side, so they look like ripples from the cone's mouth.
    float waves = sdf::unite(sdf::arc(p, {-0.1f, 0}, 0.38f, 0.065f, 0, 0.85f),
                             sdf::arc(p, {-0.1f, 0}, 0.66f, 0.065f, 0, 0.85f));
    return sdf::unite(speaker(p), waves);
}

float sound_off(Vec2 p) {
    // The strokes cross at (0.44, 0), clear of the cone, whose right edge ends near x = -0.1.
    float cross = sdf::unite(sdf::segment(p, {0.14f, -0.3f}, {0.74f, 0.3f}, 0.075f),
                             sdf::segment(p, {0.14f, 0.3f}, {0.74f, -0.3f}, 0.075f));
    return sdf::unite(speaker(p), cross);
}

float pause(Vec2 p) {
    return sdf::unite(sdf::rounded_box(p, {-0.3f, 0}, {0.15f, 0.6f}, 0.06f),
                      sdf::rounded_box(p, {0.3f, 0}, {0.15f, 0.6f}, 0.06f));
}

float play(Vec2 p) { return sdf::polygon(p, {{-0.4f, -0.6f}, {0.62f, 0}, {-0.4f, 0.6f}}) - 0.06f; }

float home(Vec2 p) {
    float roof = sdf::polygon(p, {{-0.78f, 0.06f}, {0, 0.74f}, {0.78f, 0.06f}}) - 0.03f;
    float body = sdf::rounded_box(p, {0, -0.3f}, {0.5f, 0.38f}, 0.04f);
    // The door reaches down to y = -0.7, just past the body's bottom at -0.68, so the cut leaves
    // an open doorway with no sill.
    float door = sdf::rounded_box(p, {0, -0.45f}, {0.14f, 0.25f}, 0.04f);
    float chimney = sdf::rounded_box(p, {0.42f, 0.5f}, {0.08f, 0.18f}, 0.02f);
    return sdf::subtract(sdf::unite(sdf::unite(roof, body), chimney), door);
}

// A ring open at the upper right, turning clockwise into an arrowhead at its top end.
float retry(Vec2 p) {
    // The arc runs 150 degrees to each side of 230, from 80 to 380 (that is, 20), which leaves a
    // 60-degree gap at the upper right.
    const float facing = 230 * k_deg_to_rad, half_angle = 150 * k_deg_to_rad, radius = 0.52f;
    float ring = sdf::arc(p, {0, 0}, radius, 0.1f, facing, half_angle);
    float tip = facing - half_angle;
    // At the 80-degree end, out points away from the centre, about (0.17, 0.98), and along is the
    // clockwise tangent, about (0.98, -0.17), so the arrowhead points into the gap.
    Vec2 out{std::cos(tip), std::sin(tip)}, along{std::sin(tip), -std::cos(tip)};
    Vec2 end = out * radius;
    float head = sdf::polygon(p, {end + out * 0.27f, end + along * 0.32f, end - out * 0.27f});
    return sdf::unite(ring, head);
}

float camera(Vec2 p) {
    float body = sdf::rounded_box(p, {0, -0.08f}, {0.75f, 0.46f}, 0.12f);
    float finder = sdf::rounded_box(p, {-0.12f, 0.42f}, {0.26f, 0.14f}, 0.05f);
    float lens_hole = sdf::circle(p, {0, -0.08f}, 0.3f);
    float lens = sdf::circle(p, {0, -0.08f}, 0.18f);
    // The lens is added after the hole is cut, or the cut would remove it too; radii 0.3 and 0.18
    // leave an empty ring 0.12 wide between them.
    return sdf::unite(sdf::subtract(sdf::unite(body, finder), lens_hole), lens);
}

float plus(Vec2 p) {
    return sdf::unite(sdf::rounded_box(p, {0, 0}, {0.62f, 0.15f}, 0.06f),
                      sdf::rounded_box(p, {0, 0}, {0.15f, 0.62f}, 0.06f));
}

float minus(Vec2 p) { return sdf::rounded_box(p, {0, 0}, {0.62f, 0.15f}, 0.06f); }

// Names must match in full, and each one listed in k_icons needs its case here.
Shape shape_of(std::string_view name) {
    if (name == "icon_sound_on") return sound_on;
    if (name == "icon_sound_off") return sound_off;
    if (name == "icon_pause") return pause;
    if (name == "icon_play") return play;
    if (name == "icon_home") return home;
    if (name == "icon_retry") return retry;
    if (name == "icon_camera") return camera;
    if (name == "icon_plus") return plus;
    if (name == "icon_minus") return minus;
    return nullptr;
}

}  // namespace

std::unique_ptr<Texture> icon(std::string_view name) {
    Shape shape = shape_of(name);
    if (!shape) return nullptr;
    PicturePainter painter(std::string(name), k_icon_size, k_icon_size);
    const Vec2 shadow_offset{0.03f, -0.05f};
    // Sampling at p - shadow_offset moves the shape right and down, and the extra 0.03 lets the
    // shadow show around the edges. It is filled first so that the white shape covers it.
    painter.fill([&](Vec2 p) { return shape(p - shadow_offset) - 0.03f; }, k_shadow);
    painter.fill(shape, k_ink);
    auto texture = painter.finish();
    texture->repeat = false;
    return texture;
}

}  // namespace pf::pictures
