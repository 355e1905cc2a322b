#pragma once
// Everything drawn with OpenGL: the programs, the GPU copies of meshes and textures, the frame's
// render targets, and the passes that draw a world (cameras, motion blur, interface). Needs a
// current OpenGL 3.3 core context for its whole life.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render.h"
#include "platform/world.h"
#include "runtime/render/frustum.h"
#include "runtime/render/gl.h"
#include "runtime/render/gl_program.h"

namespace pf {

class Camera;

// How one mesh draw looks.
struct Surface {
    Color color;
    const Texture* texture = nullptr;
    Vec2 uv_offset;
    Vec2 uv_scale{1, 1};
    bool lit = true;
};

// One copy of a mesh in an instanced draw.
struct MeshInstance {
    Mat4 model;
    Color color;
    Vec2 uv_offset;
    Vec2 uv_scale{1, 1};
};

// Coverage 1 takes the alpha from the font atlas (glyphs), 0 the colour from the picture; one
// draw can then hold both pictures and text.
struct FlatVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
    float coverage = 0;
};

class GlDevice {
public:
    GlDevice();
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    bool valid() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws every camera of the world, then the motion blur, then the interface, into the frame.
    void draw(World& world, int width, int height);
    // The 3D scene is drawn at this fraction of the frame's width and height (0.25 to 1) and scaled
    // up to the frame; the interface is always drawn at the frame's own resolution.
    void set_scene_resolution(float fraction);
    float scene_resolution() const { return scene_resolution_; }
    // Draws each frame straight into the window's own framebuffer, which must then have the frame's
    // size; off, the frame is a texture of its own (tests, drawing without a window).
    void draw_into_window(bool into_window);
    // Copies the frame to the window's own framebuffer, unless it was drawn there.
    void present(int window_width, int window_height);
    // The last frame, RGBA, bottom row first.
    std::vector<uint8_t> read_pixels() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // The size the cameras draw at: the frame's, or less at a lower scene resolution.
    int scene_width() const { return scene_width_; }
    int scene_height() const { return scene_height_; }
    int draw_calls() const { return draw_calls_; }

    // Used by the passes.
    void draw_mesh(const Mesh& mesh, const Mat4& model, const Surface& surface);
    // Many copies of one mesh that share a texture and lighting, in one draw.
    void draw_instances(const Mesh& mesh, const Texture* texture, bool lit,
                        const std::vector<MeshInstance>& instances);
    // `picture` on unit 0 for picture vertices, the font atlas on unit 1 for glyph vertices.
    void draw_flat(const std::vector<FlatVertex>& vertices, GLuint picture, const Mat4& transform);
    void draw_sky(const Camera& camera, const Material* sky);
    void set_view(const Mat4& view_projection, Vec3 eye, Vec3 light_direction, Color light, Color ambient);
    // Meshes fade into `color` from `start` metres in front of the camera to `end`; end <= start: none.
    void set_fog(Color color, float start, float end);
    GLuint texture_of(const Texture* texture);  // white when null
    // The mesh's bounds in its own space, kept with its GPU copy.
    const BoundingSphere& bounds_of(const Mesh& mesh);
    GLuint font_atlas();

private:
    struct GpuMesh;
    struct GpuTexture;
    struct Target;
    struct BakedRun;
    GpuMesh& upload(const Mesh& mesh);
    bool draw_baked(const Mesh& mesh, bool lit, const std::vector<MeshInstance>& instances);
    void bake(BakedRun& run, const Mesh& mesh, bool lit);
    void build_sky_sphere();
    void resize(int width, int height);
    Target& scene_target(bool blurred);
    void apply_motion_blur(Target& scene, float amount);
    void compose(const Target& picture);
    void forget_dead_resources();

    std::string error_;
    // The mesh program variants, by (lit ? 2 : 0) + (textured ? 1 : 0).
    std::unique_ptr<GlProgram> mesh_programs_[4];
    // The sky programs: gradient [0] (a triangle over the screen) and panorama [1] (a sphere).
    std::unique_ptr<GlProgram> sky_programs_[2];
    std::unique_ptr<GlProgram> baked_program_, blend_program_, flat_program_, copy_program_;
    // Untextured runs by mesh and lighting, as drawn last time; merged once they repeat.
    std::map<std::pair<const Mesh*, bool>, std::unique_ptr<BakedRun>> baked_;
    Vec3 eye_, light_direction_;
    Color light_, ambient_;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    // The frame at full size (perhaps the window's framebuffer); the scene's own target only while
    // the scene cannot be drawn in the frame itself.
    std::unique_ptr<Target> frame_, scene_, blurred_[2];
    float scene_resolution_ = 1;
    bool into_window_ = false;
    int blurred_current_ = 0;
    bool blur_history_valid_ = false;
    GLuint sky_sphere_vao_ = 0, sky_sphere_vbo_ = 0, sky_sphere_ibo_ = 0;
    GLsizei sky_sphere_count_ = 0;
    // How the scene's picture is read when put into the frame: by nearest texel at the frame's
    // size [0], filtered when scaled up [1].
    GLuint copy_samplers_[2] = {0, 0};
    GLuint instance_vbo_ = 0, white_ = 0, atlas_ = 0, empty_vao_ = 0, flat_vao_ = 0, flat_vbo_ = 0;
    uint64_t atlas_version_ = 0;
    int width_ = 0, height_ = 0, scene_width_ = 0, scene_height_ = 0, draw_calls_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace pf
