#include <algorithm>
#include <cmath>
#include <tuple>

#include "runtime/render/drawables.h"
#include "runtime/render/frustum.h"
#include "runtime/render/gl_device.h"
#include "runtime/render/mesh_detail.h"
#include "runtime/render/render_settings.h"
#include "runtime/render/text_layout.h"

namespace pf {

namespace {

constexpr float k_fog_start_share = 0.4f;  // of the far clip distance

Mat4 model_of(const Object& o) { return Mat4::trs(o.position(), o.rotation(), o.lossy_scale()); }

struct MeshDraw {
    const Mesh* mesh;
    Mat4 model;
    Surface surface;
    float distance;
    bool two_sided = false;  // flat pictures show from behind too
};

Surface surface_of(const Material* m, Color tint) {
    Surface s;
    if (!m) {
        s.color = tint;
        return s;
    }
    s.color = {m->color.r * tint.r, m->color.g * tint.g, m->color.b * tint.b, m->color.a * tint.a};
    s.texture = m->texture.get();
    s.uv_offset = m->texture_offset;
    s.uv_scale = m->texture_scale;
    s.lit = m->shader == ShaderKind::Lit;
    return s;
}

// What a camera sees this frame, for skipping and coarsening what it hardly sees.
struct View {
    Frustum frustum;
    Vec3 eye;
    float focal_pixels;  // pixels per metre at unit distance (perspective) or everywhere (orthographic)
    bool orthographic;

    View(const Camera& camera, const Mat4& view_projection, int viewport_height)
        : frustum(view_projection), eye(camera.object().position()), orthographic(camera.orthographic) {
        float half =
            orthographic ? camera.orthographic_size : std::tan(camera.field_of_view * k_deg_to_rad * 0.5f);
        focal_pixels = viewport_height / (2 * std::max(half, 1e-4f));
    }
    float diameter_pixels(const BoundingSphere& s) const {
        float scale = orthographic ? focal_pixels : focal_pixels / std::max(distance(s.centre, eye), 1e-3f);
        return 2 * s.radius * scale;
    }
};

// Each material slot draws the whole mesh once (layered materials). Built-in round shapes that
// cover few pixels are drawn with fewer triangles.
void collect_mesh(GlDevice& device, MeshRenderer& r, const View& view, std::vector<MeshDraw>& opaque,
                  std::vector<MeshDraw>& blended) {
    const Mesh* mesh = r.resolved_mesh();
    if (!mesh || r.color.a <= 0) return;
    Mat4 model = model_of(r.object());
    BoundingSphere bounds = transformed(device.bounds_of(*mesh), model);
    if (!view.frustum.may_see(bounds)) return;
    if (!r.mesh) {
        // The round shapes are all one metre across their round part; their length does not matter.
        BoundingSphere round_part = transformed({{}, 0.5f}, model);
        round_part.centre = bounds.centre;
        mesh = builtin_mesh_at_detail(r.shape, mesh_detail_for(view.diameter_pixels(round_part)));
    }
    float d = distance(r.object().position(), view.eye);
    int slots = std::max(1, r.material_count());
    for (int i = 0; i < slots; ++i) {
        Surface s = surface_of(r.drawn_material(i), r.color);
        if (s.color.a <= 0) continue;
        (s.color.a < 0.999f ? blended : opaque).push_back({mesh, model, s, d});
    }
}

// A unit quad's corners lie within 0.71 of its centre.
constexpr BoundingSphere k_quad_bounds{{}, 0.7072f};

void collect_sprite(SpriteRenderer& s, const View& view, std::vector<MeshDraw>& blended) {
    if (s.color.a <= 0) return;
    const Texture* t = s.sprite.get();
    float ppu = s.pixels_per_unit > 0 ? s.pixels_per_unit : 100;
    Vec3 size = t ? Vec3{t->width() / ppu, t->height() / ppu, 1} : Vec3::one();
    const Object& o = s.object();
    Mat4 model = model_of(o) * Mat4::scaling(size);
    if (!view.frustum.may_see(transformed(k_quad_bounds, model))) return;
    Surface surface{s.color, t, {}, {1, 1}, false};
    blended.push_back({builtin_mesh(MeshShape::Quad), model, surface,
                       distance(o.position(), view.eye) - s.sorting_order * 0.001f, true});
}

void collect_particles(ParticleEmitter& e, const Object& camera, const View& view,
                       std::vector<MeshDraw>& blended) {
    Quat facing = camera.rotation();
    for (const auto& p : e.particles()) {
        if (!view.frustum.may_see({p.position, e.size * k_quad_bounds.radius})) continue;
        float fade = 1 - p.age / std::max(e.lifetime, 0.001f);
        Color c = e.color;
        c.a *= fade;
        Mat4 model = Mat4::trs(p.position, facing, Vec3{e.size, e.size, e.size});
        blended.push_back({builtin_mesh(MeshShape::Quad),
                           model,
                           {c, e.texture.get(), {}, {1, 1}, false},
                           distance(p.position, view.eye),
                           true});
    }
}

void draw_text_mesh(GlDevice& device, const TextMesh& t, const Mat4& view_projection) {
    if (t.color.a <= 0 || t.text.empty()) return;
    std::vector<FlatVertex> vertices;
    append_text(vertices, t.text, t.font, std::clamp(t.font_size, 1, k_max_font_size),
                static_cast<int>(t.alignment), {}, t.color);
    float metres_per_pixel = t.character_size / 10.0f;
    Mat4 model = model_of(t.object()) * Mat4::scaling({metres_per_pixel, metres_per_pixel, 1});
    device.draw_flat(vertices, 0, view_projection * model);
}

// Lets a threaded software rasteriser start on what has been recorded while the rest of the frame
// is recorded, instead of doing all of it at the end; a cheap hint for a GPU.
void hand_over_recorded_work() { glFlush(); }

bool visible_to(const Camera& camera, const Component& c) { return camera.sees_layer(c.object().layer()); }

// A sky camera paints its sky after its opaque meshes, where they left the background empty.
void clear_for(const Camera& camera) {
    switch (camera.clear_flags) {
        case ClearFlags::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Color: {
            Color c = camera.background_color;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Nothing:
            break;
    }
}

// Opaque draws in runs of the same mesh, texture and lighting, one instanced draw per run. The
// order within a run stays that of the scene, so a still run repeats exactly and can be merged.
void draw_batched(GlDevice& device, std::vector<MeshDraw>& draws) {
    auto key = [](const MeshDraw& m) { return std::tuple(m.mesh, m.surface.texture, m.surface.lit); };
    std::stable_sort(draws.begin(), draws.end(),
                     [&](const MeshDraw& a, const MeshDraw& b) { return key(a) < key(b); });
    std::vector<MeshInstance> run;
    for (size_t i = 0; i < draws.size(); ++i) {
        const Surface& s = draws[i].surface;
        run.push_back({draws[i].model, s.color, s.uv_offset, s.uv_scale});
        if (i + 1 == draws.size() || key(draws[i + 1]) != key(draws[i])) {
            device.draw_instances(*draws[i].mesh, s.texture, s.lit, run);
            run.clear();
        }
    }
}

// Past the far clip a sky camera shows its sky: from 40 % of the way there on, what it draws fades
// into the sky's horizon colour and is gone in it at the far clip, so nothing ends at a hard edge.
// A world's atmosphere sets the fog's colour and distances instead, its end held at the far clip.
void set_fog_for(GlDevice& device, const Camera& camera, const Material* sky, const Atmosphere* air) {
    static const Material fallback("Default sky");
    if (camera.clear_flags != ClearFlags::Sky || camera.orthographic) {
        device.set_fog({}, 0, 0);
        return;
    }
    if (air) {
        const float end = std::min(air->fog_end, camera.far_clip);
        device.set_fog(air->fog_color, std::min(air->fog_start, end), end);
        return;
    }
    const Color horizon = (sky ? *sky : fallback).horizon_color;
    device.set_fog(horizon, camera.far_clip * k_fog_start_share, camera.far_clip);
}

}  // namespace

void draw_camera(GlDevice& device, const Camera& camera, const Drawables& d, int width, int height) {
    int x = int(camera.viewport_position.x * width), y = int(camera.viewport_position.y * height);
    int w = int(camera.viewport_size.x * width), h = int(camera.viewport_size.y * height);
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    clear_for(camera);
    Mat4 view_projection = camera.projection_matrix() * camera.view_matrix();
    Vec3 light_dir = d.light ? d.light->object().forward() : Vec3{0.3f, -1, 0.45f}.normalized();
    Color light = d.light
                      ? Color{d.light->color.r * d.light->intensity, d.light->color.g * d.light->intensity,
                              d.light->color.b * d.light->intensity}
                      : Color{0.8f, 0.8f, 0.75f};
    Color ambient = d.ambient;
    if (d.atmosphere) {
        const Color tint = d.atmosphere->light_tint;
        light = {light.r * tint.r, light.g * tint.g, light.b * tint.b};
        ambient = d.atmosphere->ambient;
    }
    device.set_view(view_projection, camera.object().position(), light_dir, light, ambient);
    set_fog_for(device, camera, d.sky, d.atmosphere);

    View view(camera, view_projection, h);
    std::vector<MeshDraw> opaque, blended;
    for (MeshRenderer* r : d.meshes)
        if (visible_to(camera, *r)) collect_mesh(device, *r, view, opaque, blended);
    for (SpriteRenderer* s : d.sprites)
        if (visible_to(camera, *s)) collect_sprite(*s, view, blended);
    for (ParticleEmitter* e : d.particles)
        if (visible_to(camera, *e)) collect_particles(*e, camera.object(), view, blended);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // outside faces wind clockwise on screen in our left-handed view
    draw_batched(device, opaque);
    if (camera.clear_flags == ClearFlags::Sky) device.draw_sky(camera, d.sky);
    hand_over_recorded_work();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    std::stable_sort(blended.begin(), blended.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
    for (const MeshDraw& m : blended) {
        if (m.two_sided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        device.draw_mesh(*m.mesh, m.model, m.surface);
    }
    glDisable(GL_CULL_FACE);
    for (TextMesh* t : d.texts)
        if (visible_to(camera, *t)) draw_text_mesh(device, *t, view_projection);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice::draw_sky(const Camera& camera, const Material* sky) {
    static const Material fallback("Default sky");
    const Material& m = sky ? *sky : fallback;
    // The sky sits at infinity: only the camera's turn matters.
    Mat4 view = Mat4::rotation(camera.object().rotation()).inverse();
    Mat4 projection =
        Mat4::perspective(camera.orthographic ? 60 : camera.field_of_view, camera.aspect(), 0.1f, 10);
    // On the far plane, behind everything drawn so far: the depth test keeps what is in front.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    GlProgram& program = *sky_programs_[m.texture ? 1 : 0];
    program.use();
    if (m.texture) {
        program.set("u_view_projection", projection * view);
        program.set("u_texture", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_of(m.texture.get()));
        // The sphere lies between the near and far planes of its own projection; it is drawn at the
        // far depth whatever its distance.
        glDepthRange(1, 1);
        glBindVertexArray(sky_sphere_vao_);
        glDrawElements(GL_TRIANGLES, sky_sphere_count_, GL_UNSIGNED_INT, nullptr);
        glDepthRange(0, 1);
    } else {
        program.set("u_inverse_view_projection", (projection * view).inverse());
        program.set("u_top", sky ? m.color : Color{0.25f, 0.45f, 0.85f});
        program.set("u_horizon", m.horizon_color);
        program.set("u_ground", m.ground_color);
        glBindVertexArray(empty_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

}  // namespace pf
