// Frame time of drawing at 1280 x 720: 2 000 lit meshes under one camera plus a full interface.

#include <benchmark/benchmark.h>

#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "runtime/render/gl_context.h"
#include "runtime/render/gl_device.h"
#include "runtime/render/render_system.h"
#include "runtime/render/screen_state.h"

namespace pf {
namespace {

// Fills the world with one camera, one light and 2,000 meshes. The renderers keep raw pointers to
// the materials while the caller's vector owns them, so that vector has to stay alive for as long
// as frames are drawn.
void build_scene(World& world, std::vector<std::unique_ptr<Material>>& materials) {
    Object* cam = world.create_object("Camera");
    cam->set_position({0, 30, -60});
    cam->set_euler_angles({25, 0, 0});
    cam->add_component<Camera>();
    world.create_object("Sun")->add_component<Light>()->object().set_euler_angles({50, 30, 0});
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule};
    for (int i = 0; i < 8; ++i) {
        materials.push_back(std::make_unique<Material>("m"));
        materials.back()->color = {0.2f + 0.1f * i, 0.5f, 1.0f - 0.1f * i};
    }
    // The meshes form a grid of 50 columns and 40 rows, 2 units apart: mesh 1999 lands at x = 49 *
    // 2 - 50 = 48 and z = 39 * 2 = 78. As 8 is a multiple of 4, a material goes with one shape
    // only; material 5, for instance, is put only on spheres.
    for (int i = 0; i < 2000; ++i) {
        Object* o = world.create_object("Mesh");
        o->set_position({float(i % 50) * 2 - 50, 0, float(i / 50) * 2});
        auto* r = o->add_component<MeshRenderer>();
        r->shape = shapes[i % 4];
        r->materials.push_back(materials[i % 8].get());
    }
}

void build_interface(World& world) {
    Object* canvas = world.create_object("Canvas");
    canvas->add_component<Canvas>();
    // Six columns by four rows: widget 23 sits at x = 500, y = 160.
    for (int i = 0; i < 24; ++i) {
        Object* w = world.create_object("Widget", canvas);
        auto* rect = w->add_component<UiRect>();
        rect->size = {180, 60};
        w->set_local_position({float(i % 6) * 200 - 500, float(i / 6) * 120 - 200, 0});
        w->add_component<Image>()->color = {1, 1, 1, 0.8f};
        Object* label = world.create_object("Label", w);
        label->add_component<UiRect>()->size = {180, 60};
        label->add_component<Text>()->text = i % 2 ? "Level 12" : "关卡 12";
        w->add_component<Button>();
    }
}

void BM_Frame2000LitMeshesAndInterface(benchmark::State& state) {
    std::string why;
    auto context = GlContext::create({1280, 720}, why);
    if (!context) return state.SkipWithError(("no OpenGL context: " + why).c_str());
    GlDevice device;
    screen_state().width = 1280;
    screen_state().height = 720;
    register_render_types();
    World world;
    std::vector<std::unique_ptr<Material>> materials;
    build_scene(world, materials);
    build_interface(world);
    world.system<RenderSystem>().attach(&device);
    // The first frame runs before the timing, so work done only once stays out of the result.
    world.step(1.0f / 60);
    glFinish();
    for (auto _ : state) {
        world.step(1.0f / 60);
        // Waits until the GL commands have completed; without it an iteration could end with
        // drawing still queued.
        glFinish();
    }
    state.counters["draw_calls"] = device.draw_calls();
    world.system<RenderSystem>().attach(nullptr);
}
// Real time is measured because waiting in glFinish may use little processor time.
BENCHMARK(BM_Frame2000LitMeshesAndInterface)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pf
