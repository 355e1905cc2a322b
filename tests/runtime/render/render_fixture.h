#pragma once
// A small frame drawn offscreen: one GL context for the whole test program, a fresh scene context per
// test.
// Tests skip (with the reason) where no OpenGL 3.3 context can be made.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "runtime/input/input_state.h"
#include "runtime/render/gl_context.h"
#include "runtime/render/gl_device.h"
#include "runtime/render/render_system.h"
#include "tests/support/scene_context.h"

namespace pf::test {

struct SharedGl {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<GlDevice> device;
    std::string why;
    static SharedGl& get() {
        static SharedGl gl = [] {
            SharedGl g;
            g.context = GlContext::create({}, g.why);
            if (g.context) {
                g.device = std::make_unique<GlDevice>();
                if (!g.device->valid()) g.why = g.device->error();
            }
            return g;
        }();
        return gl;
    }
};

// The scene context on a screen of k_width x k_height pixels.
class RenderTest : public test_support::SceneTest {
protected:
    static constexpr int k_width = 64, k_height = 48;

    RenderTest() { set_screen_size(k_width, k_height); }

    // Skips the test when there is no GL; call first in tests that draw.
    bool need_gl() {
        SharedGl& gl = SharedGl::get();
        if (gl.context && gl.device && gl.device->valid()) {
            gl.context->make_current();  // another test may have run a window of its own
            world.system<RenderSystem>().attach(gl.device.get());
            return true;
        }
        return false;
    }

    // Plays one frame and reads what it drew.
    void frame() {
        step();
        pixels = SharedGl::get().device->read_pixels();
    }
    Color pixel(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * k_width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    Color centre() const { return pixel(k_width / 2, k_height / 2); }

    Camera* add_camera(Vec3 position, bool orthographic = false) {
        Object* o = world.create_object("Camera");
        o->set_position(position);
        auto* c = o->add_component<Camera>();
        c->orthographic = orthographic;
        return c;
    }
    MeshRenderer* add_box(Vec3 position, Color color, ShaderKind shader = ShaderKind::Unlit) {
        auto material = std::make_unique<Material>("box material");
        material->color = color;
        material->shader = shader;
        Object* o = world.create_object("Box");
        o->set_position(position);
        auto* r = o->add_component<MeshRenderer>();
        r->materials.push_back(material.get());
        materials.push_back(std::move(material));
        return r;
    }
    Material* sky_of(Color c) {
        auto m = std::make_unique<Material>("sky");
        m->shader = ShaderKind::Sky;
        m->color = m->horizon_color = m->ground_color = c;
        materials.push_back(std::move(m));
        return materials.back().get();
    }

    std::vector<std::unique_ptr<Material>> materials;
    std::vector<uint8_t> pixels;
};

#define PF_NEED_GL()                                                                      \
    do {                                                                                  \
        if (!need_gl()) GTEST_SKIP() << "no OpenGL 3.3 context: " << SharedGl::get().why; \
    } while (0)

inline bool near_color(Color a, Color b, float tolerance = 0.08f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

}  // namespace pf::test
