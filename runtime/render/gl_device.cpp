/*
 * Draws a world with OpenGL: the scene's cameras go into a target that may be smaller than the
 * frame, motion blur and scaling carry that picture into the frame, and the interface is drawn on
 * top at the frame's own size. Meshes, textures and merged runs are cached by asset address, and a
 * life token and a version decide when a copy must be refilled. The view and light have to be set
 * before meshes are drawn, because merged runs are lit on the CPU from those values. An OpenGL
 * context must be current throughout, and an offscreen frame reaches the window only through
 * present().
 */
#include "runtime/render/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "runtime/render/drawables.h"
#include "runtime/render/font_library.h"
#include "runtime/render/shaders.h"

namespace pf {

// The GPU copy of one mesh. The cache is keyed by address, which a later mesh may reuse, so `life`
// tells whether this is still the same mesh and `version` whether its contents are current.
// Deleting a name of 0 is ignored by OpenGL, so the destructor needs no checks.
struct GlDevice::GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    BoundingSphere bounds;
    uint64_t version = 0;
    std::shared_ptr<LifeToken> life;
    ~GpuMesh() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
};

// One buffer holding every copy of an untextured run in world space, with the lighting worked out
// per vertex as the mesh program does. The draw the software rasteriser then gets is one long
// run of small vertices instead of a shader pass per copy.
struct GlDevice::BakedRun {
    // The run as last seen; draw_baked compares the next one with it byte for byte.
    std::vector<MeshInstance> instances;
    std::shared_ptr<LifeToken> life;
    uint64_t version = 0;
    // The light the run was recorded under. It is part of the baked colours, so for a lit run a
    // change of light calls for a new bake.
    Vec3 light_direction;
    Color light, ambient;
    // True while the buffers hold exactly `instances`; a changed run clears it.
    bool baked = false;
    // Number of the frame that last asked for this run, used to drop runs no longer drawn.
    uint64_t used = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    ~BakedRun() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
};

struct GlDevice::GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    std::shared_ptr<LifeToken> life;
    ~GpuTexture() { glDeleteTextures(1, &id); }
};

// A framebuffer with a colour texture (and a depth buffer); made empty, the window's own framebuffer.
struct GlDevice::Target {
    GLuint fbo = 0, color = 0, depth = 0;
    Target() = default;
    // Leaves the new framebuffer bound, so the caller has to bind the one it wants to draw into
    // afterwards.
    Target(int w, int h, bool with_depth) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps; without this the texture would be
        // incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (with_depth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
    }
    ~Target() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
    bool is_window() const { return fbo == 0; }
};

namespace {
// A program that fails to build is still returned, with its message added to `error`, so one pass
// collects the errors of every shader. valid() tells the two cases apart.
std::unique_ptr<GlProgram> build(const char* vs, const char* fs, std::string& error) {
    auto p = std::make_unique<GlProgram>(vs, fs);
    if (!p->valid()) error += p->error();
    return p;
}
}  // namespace

// Builds the programs and the small objects shared by all draws. Bit 1 of the variant means lit
// and bit 0 textured, so variant 2 is lit without a texture; draw_instances works out the same
// number.
GlDevice::GlDevice() {
    for (int variant = 0; variant < 4; ++variant) {
        std::string defines = std::string("#version 330 core\n#define LIT ") + (variant & 2 ? "1" : "0") +
                              "\n#define TEXTURED " + (variant & 1 ? "1" : "0") + "\n";
        mesh_programs_[variant] = build((defines + shaders::mesh_vertex).c_str(),
                                        (defines + shaders::mesh_fragment).c_str(), error_);
    }
    baked_program_ = build(
        shaders::baked_vertex,
        ("#version 330 core\n#define TEXTURED 0\n" + std::string(shaders::mesh_fragment)).c_str(), error_);
    sky_programs_[0] = build(shaders::sky_gradient_vertex, shaders::sky_gradient_fragment, error_);
    sky_programs_[1] = build(shaders::sky_panorama_vertex, shaders::sky_panorama_fragment, error_);
    build_sky_sphere();
    blend_program_ = build(shaders::fullscreen_vertex, shaders::blend_fragment, error_);
    flat_program_ = build(shaders::flat_vertex, shaders::flat_fragment, error_);
    copy_program_ = build(shaders::fullscreen_vertex, shaders::copy_fragment, error_);
    if (!error_.empty()) log_error("render: shader build failed: " + error_);
    // One white pixel stands in wherever a draw has no picture, so the same shader can sample a
    // texture in either case.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Index 0 is nearest and index 1 linear. A sampler overrides the filter stored in a texture,
    // so compose() can smooth a target whose own setting is nearest.
    glGenSamplers(2, copy_samplers_);
    for (int i = 0; i < 2; ++i) {
        GLint filter = i ? GL_LINEAR : GL_NEAREST;
        glSamplerParameteri(copy_samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(copy_samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(copy_samplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(copy_samplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glGenBuffers(1, &instance_vbo_);
    // The core profile refuses to draw without a vertex array, even for the full-screen triangle
    // that reads no attributes.
    glGenVertexArrays(1, &empty_vao_);
    glGenVertexArrays(1, &flat_vao_);
    glGenBuffers(1, &flat_vbo_);
    glBindVertexArray(flat_vao_);
    // Each attribute pointer remembers the buffer bound when it is set. draw_flat later refills
    // this same buffer, so the layout is described only here.
    glBindBuffer(GL_ARRAY_BUFFER, flat_vbo_);
    auto stride = GLsizei(sizeof(FlatVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(FlatVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(FlatVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(FlatVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(FlatVertex, coverage));
    glBindVertexArray(0);
}

// A unit sphere of 64 columns and 32 rows; the seam column is doubled so u runs 0..1 without
// wrapping inside a triangle. Where a corner sits is where the panorama shows that corner's texel.
void GlDevice::build_sky_sphere() {
    struct SkyVertex {
        Vec3 position;
        Vec2 uv;
    };
    constexpr int columns = 64, rows = 32;
    std::vector<SkyVertex> vertices;
    for (int j = 0; j <= rows; ++j) {
        // v = 0 is the lower pole and v = 1 the upper. The middle of the picture, u = v = 0.5,
        // gives (0, 0, 1), and u = 0.75 on the same row gives (1, 0, 0).
        float v = float(j) / rows, latitude = (v - 0.5f) * k_pi;
        for (int i = 0; i <= columns; ++i) {
            float u = float(i) / columns, longitude = (u - 0.5f) * 2 * k_pi;
            vertices.push_back({{std::cos(latitude) * std::sin(longitude), std::sin(latitude),
                                 std::cos(latitude) * std::cos(longitude)},
                                {u, v}});
        }
    }
    std::vector<uint32_t> indices;
    // A row holds 65 vertices because of the doubled seam, so corner (3, 2) is number 2 * 65 + 3 =
    // 133.
    auto at = [](int i, int j) { return uint32_t(j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // The quads at the poles have one corner there: one triangle each.
            if (j > 0) indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            if (j + 1 < rows) indices.insert(indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    // The first and last rows give 64 triangles each and the 30 between them 128 each: 3968
    // triangles, or 11904 indices.
    sky_sphere_count_ = GLsizei(indices.size());
    glGenVertexArrays(1, &sky_sphere_vao_);
    glGenBuffers(1, &sky_sphere_vbo_);
    glGenBuffers(1, &sky_sphere_ibo_);
    glBindVertexArray(sky_sphere_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sky_sphere_vbo_);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(SkyVertex), vertices.data(), GL_STATIC_DRAW);
    // The vertex array stores the index buffer binding, so it must already be bound at this point.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sky_sphere_ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 4, indices.data(), GL_STATIC_DRAW);
    auto stride = GLsizei(sizeof(SkyVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(SkyVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(SkyVertex, uv));
    glBindVertexArray(0);
}

// The context must still be current here and until the members are gone, since the render targets
// free their OpenGL objects in their own destructors after this body.
GlDevice::~GlDevice() {
    glDeleteBuffers(1, &sky_sphere_vbo_);
    glDeleteBuffers(1, &sky_sphere_ibo_);
    glDeleteVertexArrays(1, &sky_sphere_vao_);
    baked_.clear();
    meshes_.clear();
    textures_.clear();
    glDeleteTextures(1, &white_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    glDeleteSamplers(2, copy_samplers_);
    glDeleteBuffers(1, &flat_vbo_);
    glDeleteBuffers(1, &instance_vbo_);
    glDeleteVertexArrays(1, &flat_vao_);
    glDeleteVertexArrays(1, &empty_vao_);
}

// Only stores the fraction; the next draw() reaches resize(), which rebuilds the scene targets if
// their size changes.
void GlDevice::set_scene_resolution(float fraction) { scene_resolution_ = std::clamp(fraction, 0.25f, 1.0f); }

// Dropping the frame makes the next resize() build one of the right kind. An unchanged setting
// returns early and keeps the existing targets.
void GlDevice::draw_into_window(bool into_window) {
    if (into_window == into_window_) return;
    into_window_ = into_window;
    frame_.reset();
}

// Called at the start of each draw, and rebuilds only what no longer fits. A 1280 pixel width at a
// fraction of 0.75 gives a scene 960 wide; a width of 1 at 0.25 rounds to 0 and is raised to 1, as
// a target needs at least one pixel.
void GlDevice::resize(int width, int height) {
    int scene_width = std::max(1, int(std::lround(width * scene_resolution_)));
    int scene_height = std::max(1, int(std::lround(height * scene_resolution_)));
    if (!frame_ || width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        frame_ = into_window_ ? std::make_unique<Target>() : std::make_unique<Target>(width, height, true);
        // No scene is 0 wide, so this forces the scene targets below to be rebuilt along with the
        // frame.
        scene_width_ = 0;
    }
    if (scene_width == scene_width_ && scene_height == scene_height_) return;
    scene_width_ = scene_width;
    scene_height_ = scene_height;
    // Made again by scene_target() only if it is needed; the blur targets are made at once and
    // need no depth.
    scene_.reset();
    for (auto& b : blurred_) b = std::make_unique<Target>(scene_width, scene_height, false);
    // The new blur textures hold nothing meaningful yet, so the next blurred frame must not mix
    // them in.
    blur_history_valid_ = false;
}

// The scene is drawn in the frame itself unless it is drawn smaller, or the motion blur must read it
// back from the window's framebuffer, which has no texture.
GlDevice::Target& GlDevice::scene_target(bool blurred) {
    // An offscreen frame of full size can serve even with blur, because its colour is a texture
    // the blur can read.
    bool full = scene_width_ == width_ && scene_height_ == height_;
    if (full && !(blurred && frame_->is_window())) return *frame_;
    if (!scene_) scene_ = std::make_unique<Target>(scene_width_, scene_height_, true);
    return *scene_;
}

// Returns the GPU copy of a mesh, filling it on first use or when it has changed. A new version
// refills the same buffers, while a new token means another mesh at that address and replaces the
// whole entry. The vertex array describes both the mesh's own vertices and the shared instance
// buffer, so a draw only has to bind it.
GlDevice::GpuMesh& GlDevice::upload(const Mesh& mesh) {
    auto& slot = meshes_[&mesh];
    if (slot && slot->life == mesh.life_token() && slot->version == mesh.version()) return *slot;
    if (!slot || slot->life != mesh.life_token()) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
    }
    slot->life = mesh.life_token();
    slot->version = mesh.version();
    slot->count = GLsizei(mesh.indices.size());
    if (!mesh.vertices.empty())
        slot->bounds = bounding_sphere_of(&mesh.vertices[0].position, mesh.vertices.size(), sizeof(Vertex));
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBufferData(GL_ARRAY_BUFFER, mesh.vertices.size() * sizeof(Vertex), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * 4, mesh.indices.data(), GL_STATIC_DRAW);
    auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
    // The pointers set from here on read the instance buffer, because each takes the buffer bound
    // at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    auto istride = GLsizei(sizeof(MeshInstance));
    // A matrix fills four attribute slots, 3 to 6, one 16-byte column each. The divisor of 1 moves
    // them on once per copy instead of once per vertex.
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(3 + column);
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, istride,
                              (void*)(offsetof(MeshInstance, model) + column * 16));
        glVertexAttribDivisor(3 + column, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, istride, (void*)offsetof(MeshInstance, color));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(8);
    // Four floats starting at uv_offset also take in uv_scale, so the two must stay next to each
    // other in MeshInstance.
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride, (void*)offsetof(MeshInstance, uv_offset));
    glVertexAttribDivisor(8, 1);
    return *slot;
}

// May upload the mesh and change the bound vertex array, so it needs a current context even though
// only bounds are asked for.
const BoundingSphere& GlDevice::bounds_of(const Mesh& mesh) { return upload(mesh).bounds; }

// Works as upload() does, for textures. An upload also binds the texture to the active unit, but a
// cached one is left unbound, so callers bind the returned name themselves.
GLuint GlDevice::texture_of(const Texture* texture) {
    if (!texture) return white_;
    auto& slot = textures_[texture];
    if (slot && slot->life == texture->life_token() && slot->version == texture->version()) return slot->id;
    if (!slot || slot->life != texture->life_token()) {
        slot = std::make_unique<GpuTexture>();
        glGenTextures(1, &slot->id);
    }
    slot->life = texture->life_token();
    slot->version = texture->version();
    glBindTexture(GL_TEXTURE_2D, slot->id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    // No mipmaps are made, so both filters must be ones that do without them.
    GLint filter = texture->smooth ? GL_LINEAR : GL_NEAREST;
    GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return slot->id;
}

// Uploads the glyph atlas only when its version has moved on, so glyphs placed while vertices were
// being built reach the GPU at the next flat draw.
GLuint GlDevice::font_atlas() {
    FontLibrary& fonts = FontLibrary::global();
    if (!atlas_) {
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (atlas_version_ != fonts.atlas_version()) {
        atlas_version_ = fonts.atlas_version();
        glBindTexture(GL_TEXTURE_2D, atlas_);
        // The atlas has one byte a pixel with no padding between rows; the default of 4 is put
        // back for the other uploads.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The whole image is specified again rather than updated in place, because the atlas may
        // have grown, say from 2048 to 4096 pixels a side.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts.atlas_size(), fonts.atlas_size(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, fonts.atlas().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return atlas_;
}

// GPU copies of meshes and textures whose asset is gone are dropped now and then.
void GlDevice::forget_dead_resources() {
    // The entry shares ownership of the token, so the flag can still be read after the mesh itself
    // is destroyed.
    std::erase_if(meshes_, [](const auto& e) { return !e.second->life->alive; });
    std::erase_if(textures_, [](const auto& e) { return !e.second->life->alive; });
    // Runs also go when not drawn for more than 300 frames. As draw() calls this every 300 frames,
    // a run last used in frame 100 survives the check at 300 and is dropped at 600.
    std::erase_if(baked_,
                  [&](const auto& e) { return e.second->used + 300 < frames_ || !e.second->life->alive; });
}

// Uniforms belong to a program, so the view is set on each one. The eye and light are kept as
// well: draw_baked compares the light, and bake() sorts by the eye and lights its vertices. The
// baked program gets no light, since its colours already include it.
void GlDevice::set_view(const Mat4& view_projection, Vec3 eye, Vec3 light_direction, Color light,
                        Color ambient) {
    eye_ = eye;
    light_direction_ = light_direction;
    light_ = light;
    ambient_ = ambient;
    if (baked_program_->valid()) {
        baked_program_->use();
        baked_program_->set("u_view_projection", view_projection);
    }
    for (int variant = 0; variant < 4; ++variant) {
        GlProgram& p = *mesh_programs_[variant];
        if (!p.valid()) continue;
        p.use();
        p.set("u_view_projection", view_projection);
        if (variant & 2) {
            p.set("u_light_direction", light_direction);
            p.set("u_light_color", Vec3{light.r, light.g, light.b});
            p.set("u_ambient", Vec3{ambient.r, ambient.g, ambient.b});
        }
        if (variant & 1) p.set("u_texture", 0);
    }
}

void GlDevice::set_fog(Color color, float start, float end) {
    // A start of 10 and an end of 60 give a rate of 0.02 per unit. An end at or before the start
    // gives 0 and avoids a division by zero.
    const float rate = end > start ? 1 / (end - start) : 0;
    auto apply = [&](GlProgram& p) {
        if (!p.valid()) return;
        p.use();
        p.set("u_fog_color", color);
        p.set("u_fog", start, rate, 0, 0);
    };
    apply(*baked_program_);
    for (auto& p : mesh_programs_) apply(*p);
}

// A run of one copy, which draw_instances always draws instanced and never tries to merge.
void GlDevice::draw_mesh(const Mesh& mesh, const Mat4& model, const Surface& s) {
    draw_instances(mesh, s.texture, s.lit, {{model, s.color, s.uv_offset, s.uv_scale}});
}

// Draws many copies of one mesh in a single call. Untextured runs of two or more are first offered
// to draw_baked; when that declines, the instance data is sent and the mesh program for this pair
// of flags draws it.
void GlDevice::draw_instances(const Mesh& mesh, const Texture* texture, bool lit,
                              const std::vector<MeshInstance>& instances) {
    if (mesh.indices.empty() || instances.empty()) return;
    if (!texture && instances.size() > 1 && draw_baked(mesh, lit, instances)) return;
    GpuMesh& gpu = upload(mesh);
    mesh_programs_[(lit ? 2 : 0) + (texture ? 1 : 0)]->use();
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_of(texture));
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // Refilling the whole buffer for each draw is fine for earlier draws: OpenGL keeps the old
    // contents until they have finished with them.
    glBufferData(GL_ARRAY_BUFFER, instances.size() * sizeof(MeshInstance), instances.data(), GL_STREAM_DRAW);
    glBindVertexArray(gpu.vao);
    glDrawElementsInstanced(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr, GLsizei(instances.size()));
    ++draw_calls_;
}

namespace {
// Has no texture coordinates, since only untextured runs are baked.
struct BakedVertex {
    Vec3 position;
    Color color;
};
bool same_color(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

// A run is merged the second time in a row it comes exactly as before; until then, and for
// whatever moves, it is drawn instanced.
bool GlDevice::draw_baked(const Mesh& mesh, bool lit, const std::vector<MeshInstance>& instances) {
    // Returning false tells draw_instances to draw the run itself.
    if (!baked_program_->valid()) return false;
    // Lit and unlit runs of a mesh have separate records, because their baked colours differ.
    auto& slot = baked_[{&mesh, lit}];
    if (!slot) slot = std::make_unique<BakedRun>();
    BakedRun& run = *slot;
    run.used = frames_;
    // An unlit run contains no light, so a change of light does not disturb it.
    bool same_light =
        !lit || (run.light_direction.x == light_direction_.x && run.light_direction.y == light_direction_.y &&
                 run.light_direction.z == light_direction_.z && same_color(run.light, light_) &&
                 same_color(run.ambient, ambient_));
    // The sizes are compared before the bytes, so memcmp never reads past the shorter list.
    bool same =
        run.life == mesh.life_token() && run.version == mesh.version() && same_light &&
        run.instances.size() == instances.size() &&
        std::memcmp(run.instances.data(), instances.data(), instances.size() * sizeof(MeshInstance)) == 0;
    // The first frame records the run here and declines, an identical second frame bakes and draws
    // it, and a third reuses the buffers. A run that moves every frame ends here each time and
    // costs a copy, never a bake.
    if (!same) {
        run.instances = instances;
        run.life = mesh.life_token();
        run.version = mesh.version();
        run.light_direction = light_direction_;
        run.light = light_;
        run.ambient = ambient_;
        run.baked = false;
        return false;
    }
    if (!run.baked) bake(run, mesh, lit);
    baked_program_->use();
    glBindVertexArray(run.vao);
    glDrawElements(GL_TRIANGLES, run.count, GL_UNSIGNED_INT, nullptr);
    ++draw_calls_;
    return true;
}

// Writes every copy's vertices in world space, and lit if asked, into one pair of buffers. It
// relies on draw_baked having just matched the run with the current mesh and, for a lit run, the
// current light.
void GlDevice::bake(BakedRun& run, const Mesh& mesh, bool lit) {
    // Nearest copies first, so the depth test turns away what they hide before it is shaded.
    std::vector<size_t> order(run.instances.size());
    // The order is fixed at the bake: the eye is not among the things draw_baked compares, so a
    // moving camera does not cause a new one.
    std::vector<float> distance(run.instances.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const float* m = run.instances[i].model.m;
        // Elements 12 to 14 of the column-major matrix are the copy's position. Squared distances
        // sort the same way as real ones and need no square root.
        Vec3 d{m[12] - eye_.x, m[13] - eye_.y, m[14] - eye_.z};
        order[i] = i;
        distance[i] = dot(d, d);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return distance[a] < distance[b]; });
    std::vector<BakedVertex> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(order.size() * mesh.vertices.size());
    indices.reserve(order.size() * mesh.indices.size());
    // The stored direction is the way the light travels; the shading needs the way back towards
    // it.
    Vec3 to_light = -run.light_direction;
    for (size_t i : order) {
        const MeshInstance& instance = run.instances[i];
        const float* m = instance.model.m;
        // Indices count from the start of their own copy. With a mesh of 24 vertices the second
        // copy starts at 24, so its index 5 becomes 29.
        auto base = static_cast<uint32_t>(vertices.size());
        for (const Vertex& v : mesh.vertices) {
            Vec3 p = v.position;
            BakedVertex out{
                {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                 m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]},
                instance.color};
            if (lit) {
                Vec3 n = v.normal;
                // A normal is a direction, so the translation is left out; it is normalised below
                // because scaling in the matrix changes its length.
                Vec3 world{m[0] * n.x + m[4] * n.y + m[8] * n.z, m[1] * n.x + m[5] * n.y + m[9] * n.z,
                           m[2] * n.x + m[6] * n.y + m[10] * n.z};
                // Surfaces turned away from the light would give a negative value; at 0 they keep
                // just the ambient part.
                float d = std::max(dot(world.normalized(), to_light), 0.0f);
                // With ambient 0.2, light 0.8 and d = 0.5 the colour is multiplied by 0.6. Alpha
                // is not touched by light.
                out.color.r *= run.ambient.r + run.light.r * d;
                out.color.g *= run.ambient.g + run.light.g * d;
                out.color.b *= run.ambient.b + run.light.b * d;
            }
            vertices.push_back(out);
        }
        for (uint32_t index : mesh.indices) indices.push_back(base + index);
    }
    // A run baked before keeps its buffers and only has them refilled.
    if (!run.vao) {
        glGenVertexArrays(1, &run.vao);
        glGenBuffers(1, &run.vbo);
        glGenBuffers(1, &run.ibo);
    }
    glBindVertexArray(run.vao);
    glBindBuffer(GL_ARRAY_BUFFER, run.vbo);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(BakedVertex), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, run.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 4, indices.data(), GL_STATIC_DRAW);
    auto stride = GLsizei(sizeof(BakedVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(BakedVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(BakedVertex, color));
    run.count = GLsizei(indices.size());
    run.baked = true;
}

// Draws loose triangles with a picture on unit 0 and the glyph atlas on unit 1, both available to
// the one shader.
void GlDevice::draw_flat(const std::vector<FlatVertex>& vertices, GLuint picture, const Mat4& transform) {
    if (vertices.empty()) return;
    // Fetched before any unit is set up, because an atlas upload binds its texture to whichever
    // unit is active.
    GLuint atlas = font_atlas();
    flat_program_->use();
    flat_program_->set("u_transform", transform);
    flat_program_->set("u_picture", 0);
    flat_program_->set("u_atlas", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Unit 0 is made active again last, so that later texture uploads bind there and do not
    // displace the atlas.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture ? picture : white_);
    glBindVertexArray(flat_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, flat_vbo_);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(FlatVertex), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    ++draw_calls_;
}

// Blends the scene over the previous blurred picture; the result is the frame's scene and the
// next frame's previous picture.
void GlDevice::apply_motion_blur(Target& scene, float amount) {
    // Forgetting the history means that blur switched on again later does not start from an old
    // picture.
    if (amount <= 0) {
        blur_history_valid_ = false;
        compose(scene);
        return;
    }
    // The two targets swap roles each frame, since a texture cannot be read while it is being
    // drawn into: if target 0 was written last, it is read now and target 1 is written.
    Target& previous = *blurred_[blurred_current_];
    blurred_current_ ^= 1;
    Target& current = *blurred_[blurred_current_];
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, current.fbo);
    glViewport(0, 0, scene_width_, scene_height_);
    blend_program_->use();
    blend_program_->set("u_current", 0);
    blend_program_->set("u_previous", 1);
    // Without a valid history the previous picture holds nothing useful, so the amount is 0 for
    // that frame.
    blend_program_->set("u_amount", blur_history_valid_ ? amount : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, previous.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    blur_history_valid_ = true;
    compose(current);
}

// Puts the scene's finished picture into the frame, scaled up when it was drawn smaller; nothing
// to do when the scene was drawn in the frame itself. The picture is drawn as a triangle over the
// frame rather than blitted: the software rasteriser spreads a draw over its threads, and its
// filtered blit costs about as much as the pixels a smaller scene saves.
void GlDevice::compose(const Target& picture) {
    // Bound even when there is nothing to copy, because the interface cameras and canvases are
    // drawn into the frame next.
    glBindFramebuffer(GL_FRAMEBUFFER, frame_->fbo);
    if (&picture == frame_.get()) return;
    bool scaled = scene_width_ != width_ || scene_height_ != height_;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // draw() turns alpha writes off after its clear; the copy writes all four channels, and the
    // last line turns alpha off again for what follows.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    copy_program_->use();
    copy_program_->set("u_picture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture.color);
    // At equal size each pixel is copied exactly; linear filtering is used only when the picture
    // is enlarged.
    glBindSampler(0, copy_samplers_[scaled ? 1 : 0]);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // A sampler left bound would override the filter and wrap settings of every texture used on
    // unit 0 afterwards.
    glBindSampler(0, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

// Copies an offscreen frame to the window, stretching it if the sizes differ. A frame that is the
// window needs no copy, and before the first draw there is none.
void GlDevice::present(int window_width, int window_height) {
    if (!frame_ || frame_->is_window()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool same_size = window_width == width_ && window_height == height_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, window_width, window_height, GL_COLOR_BUFFER_BIT,
                      same_size ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Gives four bytes a pixel with the bottom row first, as OpenGL stores it, or zeros before the
// first draw. When the frame is the window, call it before the swap, which leaves the back buffer
// undefined.
std::vector<uint8_t> GlDevice::read_pixels() const {
    std::vector<uint8_t> pixels(size_t(width_) * height_ * 4);
    if (!frame_) return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

namespace {
// The orthographic cameras drawn last over the others, each clearing only the depth, show the
// interface: they are drawn at the frame's own resolution over the finished scene, sharp and
// without motion blur. The first camera always belongs to the scene.
size_t interface_cameras(const std::vector<Camera*>& cameras) {
    size_t count = 0;
    // Walks back from the end of the depth-sorted list and stops at the first camera that does not
    // qualify. A perspective camera followed by two such orthographic ones gives 2; a lone camera
    // or an empty list gives 0.
    for (size_t i = cameras.size(); i > 1; --i) {
        const Camera& c = *cameras[i - 1];
        if (!c.orthographic || c.clear_flags != ClearFlags::Depth) break;
        ++count;
    }
    return count;
}
}  // namespace

// Draws one frame. The targets must fit before one is chosen, and the blur has to finish before
// the interface is drawn so that it stays sharp.
void GlDevice::draw(World& world, int width, int height) {
    resize(width, height);
    draw_calls_ = 0;
    // Has to come before any text is laid out, since emptying the atlas would invalidate glyph
    // positions already used this frame.
    FontLibrary::global().begin_frame();
    if (++frames_ % 300 == 0) forget_dead_resources();
    float blur = render::motion_blur_amount();
    Target& scene = scene_target(blur > 0);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glViewport(0, 0, scene_width_, scene_height_);
    // A full clear is kept even where the sky repaints everything: a tiled software rasteriser
    // then starts each tile fresh instead of loading the last frame.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame stays opaque: what is drawn over it blends its colour and leaves the alpha alone,
    // so screenshots and composited windows have no see-through holes.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    Drawables d = gather_drawables(world);
    const size_t scene_cameras = d.cameras.size() - interface_cameras(d.cameras);
    for (size_t i = 0; i < scene_cameras; ++i)
        draw_camera(*this, *d.cameras[i], d, scene_width_, scene_height_);
    // Leaves the frame bound, whichever target the scene was drawn in.
    apply_motion_blur(scene, blur);
    for (size_t i = scene_cameras; i < d.cameras.size(); ++i)
        draw_camera(*this, *d.cameras[i], d, width_, height_);
    draw_interface(*this, d.canvases, width, height);
}

}  // namespace pf
