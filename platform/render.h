#pragma once
// What the game sees of drawing: meshes, textures and materials (shared assets), the renderers that
// put them on objects, the scene's light and sky, and the process-wide motion-blur amount.
// Cameras are in platform/camera.h; interface widgets in platform/ui.h.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween_targets.h"

namespace pf {

template <class T>
class Describe;

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Triangles with normals and texture coordinates. Change `vertices`/`indices` and call `touch()` so
// the drawing side uploads them again.
class Mesh : public Asset {
public:
    static constexpr const char* asset_kind = "mesh";
    using Asset::Asset;
    std::string_view kind() const override { return asset_kind; }

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    void touch() { ++version_; }
    uint64_t version() const { return version_; }
    // Orders every triangle so that its face agrees with its vertex normals (outside faces front).
    void fix_winding();
    void recalculate_normals();

private:
    uint64_t version_ = 1;
};

enum class MeshShape { None, Box, Sphere, Cylinder, Capsule, Quad };
constexpr std::array<EnumName<MeshShape>, 6> enum_names(MeshShape) {
    return {{{MeshShape::None, "None"},
             {MeshShape::Box, "Box"},
             {MeshShape::Sphere, "Sphere"},
             {MeshShape::Cylinder, "Cylinder"},
             {MeshShape::Capsule, "Capsule"},
             {MeshShape::Quad, "Quad"}}};
}

// The shared unit meshes: box and quad of side 1, sphere of diameter 1, cylinder and capsule of
// diameter 1 and height 2, all centred on the origin; the quad faces -z.
Mesh* builtin_mesh(MeshShape shape);

// RGBA pixels, row 0 at the bottom.
class Texture : public Asset {
public:
    static constexpr const char* asset_kind = "texture";
    Texture(std::string name, int width, int height);
    std::string_view kind() const override { return asset_kind; }

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void set_pixel(int x, int y, Color c);
    Color pixel(int x, int y) const;
    void touch() { ++version_; }
    uint64_t version() const { return version_; }
    bool smooth = true;  // bilinear filtering
    bool repeat = true;  // wrap beyond 0..1 (for a scrolling texture offset)

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

enum class ShaderKind { Lit, Unlit, Sky };

// How a surface looks. A sky material draws the whole background: its texture as a panorama, or
// a gradient from `horizon_color` at the horizon to `color` overhead (and `ground_color` below).
class Material : public Asset {
public:
    static constexpr const char* asset_kind = "material";
    using Asset::Asset;
    std::string_view kind() const override { return asset_kind; }

    ShaderKind shader = ShaderKind::Lit;
    Color color;
    Handle<Texture> texture;
    Vec2 texture_offset;
    Vec2 texture_scale{1, 1};
    Color horizon_color{0.75f, 0.85f, 1.0f};
    Color ground_color{0.35f, 0.35f, 0.3f};
    // Copy under a new name (per-renderer materials).
    std::unique_ptr<Material> clone(std::string name) const;
};

// Draws a mesh (or a built-in shape) with its materials. Disabling it hides it. `Color` tints every
// material; its alpha is the renderer's fade (0 hides, 1 shows).
class MeshRenderer : public Component, public AlphaTarget {
public:
    static void describe(Describe<MeshRenderer>& d);

    Handle<Mesh> mesh;
    MeshShape shape = MeshShape::Box;
    std::vector<Handle<Material>> materials;
    Color color;
    bool cast_in_sky_pass = false;

    Mesh* resolved_mesh() const;
    // The renderer's own copy of material `index`, made on first use, like a per-object material:
    // changing it changes only this renderer. Null when there is no such slot.
    Material* material(int index = 0);
    // The material drawn in slot `index`: the own copy if one was made, else the shared one.
    const Material* drawn_material(int index) const;
    int material_count() const { return static_cast<int>(materials.size()); }
    void set_material(int index, Handle<Material> m);

    float alpha() const override { return color.a; }
    void set_alpha(float a) override { color.a = a; }

private:
    std::vector<std::unique_ptr<Material>> own_;
};

// A flat picture in the world, facing -z of its object, `pixels_per_unit` texture pixels per metre.
class SpriteRenderer : public Component, public AlphaTarget {
public:
    static void describe(Describe<SpriteRenderer>& d);
    Handle<Texture> sprite;
    Color color;
    float pixels_per_unit = 100;
    int sorting_order = 0;
    float alpha() const override { return color.a; }
    void set_alpha(float a) override { color.a = a; }
};

enum class TextAlign { Left, Center, Right };
constexpr std::array<EnumName<TextAlign>, 3> enum_names(TextAlign) {
    return {{{TextAlign::Left, "Left"}, {TextAlign::Center, "Center"}, {TextAlign::Right, "Right"}}};
}

// The largest font size text is drawn at, in pixels (larger sizes are drawn at this size), and the
// most particles one emitter keeps.
constexpr int k_max_font_size = 500;
constexpr int k_max_particles = 10000;

// Text standing in the world (a countdown over the track, a level number on a sign).
class TextMesh : public Component, public AlphaTarget {
public:
    static void describe(Describe<TextMesh>& d);
    std::string text;
    std::string font;             // family name; empty: the default sans-serif
    float character_size = 0.1f;  // metres per em at `font_size` 10
    int font_size = 32;
    Color color;
    TextAlign alignment = TextAlign::Center;
    float alpha() const override { return color.a; }
    void set_alpha(float a) override { color.a = a; }
};

// Small camera-facing squares born at the object, flying along its forward axis with some spread.
class ParticleEmitter : public Component {
public:
    static void describe(Describe<ParticleEmitter>& d);
    void update() override;

    bool emitting = true;
    float rate = 20;  // per second
    float lifetime = 1;
    float speed = 5;
    float spread = 0.3f;  // radians of cone half-angle
    float size = 0.2f;
    Color color;
    Handle<Texture> texture;
    int max_particles = 500;

    struct Particle {
        Vec3 position, velocity;
        float age = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    void play() { emitting = true; }
    void stop() { emitting = false; }
    void clear() { particles_.clear(); }

private:
    std::vector<Particle> particles_;
    float carry_ = 0;
};

// The scene's sun: shines along its object's forward axis.
class Light : public Component {
public:
    static void describe(Describe<Light>& d);
    Color color;
    float intensity = 1;
};

// How a world's air looks: far things fade into `fog_color` from `fog_start` to `fog_end` metres in
// front of a camera that clears to the sky (the end is held at the camera's far clip, so nothing is
// cut off before it has faded), lit by the sun's light times `light_tint` and by `ambient`. Without
// one, far things fade into the sky's horizon colour from 40 % of the far clip on. The first
// enabled one in the scene counts.
class Atmosphere : public Component {
public:
    static void describe(Describe<Atmosphere>& d);
    Color fog_color{0.75f, 0.85f, 1.0f};
    float fog_start = 100;
    float fog_end = 800;
    Color ambient{0.35f, 0.35f, 0.4f};
    Color light_tint{1, 1, 1};
};

namespace render {

// The scene's sky, drawn by cameras that clear to the sky. Null: the default blue gradient.
void set_sky(Handle<Material> sky);
Material* sky();
Color ambient_color();
void set_ambient_color(Color c);

// The full-screen motion blur: 0 is off, toward 1 the previous frames linger longer. One value for
// the whole process.
void set_motion_blur_amount(float amount);
float motion_blur_amount();

}  // namespace render

// Registers the component types of drawing (and of cameras and interface widgets).
void register_render_types();

}  // namespace pf
