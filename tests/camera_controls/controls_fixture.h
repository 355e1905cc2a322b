#pragma once
// A world with the two control sets in front of an orthographic control camera, chosen so that one
// pixel is exactly 1/64 world unit: the camera at (0, -3, -10) looks along +z at a 1024 x 512 screen
// with half height 4, so a world point (x, y) is at pixel (512 + 64 x, 256 + 64 (y + 3)).
//
// Throttle: the handle "Verticalbutton" rests at (4, -4.12) in front of the plate "Throttleplate",
// which spans x 3..5, y -6.55..0.05. Steer: the track "Horizontaltrack" spans x -6.5..-1.5 at y -5.5;
// the handle "Steerhandle" (no collider of its own) rests at x -4.375. A solid box on layer 9 in front
// of everything stands for the ride's scenery, which the control camera does not see.

#include <gtest/gtest.h>

#include "camera_controls/controlsdrag.h"
#include "level_ui/helplevel.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/world.h"
#include "runtime/input/input_state.h"
#include "tests/support/scene_context.h"

namespace ct {

inline constexpr int k_controls_layer = 5;
inline constexpr float k_throttle_rest = -4.12f;
inline constexpr float k_steer_rest = -4.375f;

// Frames of 1/60 s.
class ControlsTest : public test_support::SceneTest {
protected:
    void SetUp() override {
        set_screen_size(1024, 512);
        pf::Object* eye = world.create_object("Controlcamera");
        eye->set_position({0, -3, -10});
        cam = eye->add_component<pf::Camera>();
        cam->orthographic = true;
        cam->orthographic_size = 4;
        cam->culling_mask = 1 << k_controls_layer;

        add_box("Scenery", {0, -3, -5}, {30, 20, 0.2f}, 9);
        add_box("Throttleplate", {4, -3.25f, 1}, {2, 6.6f, 0.2f});
        throttle_handle = add_box("Verticalbutton", {4, k_throttle_rest, 0}, {1, 0.4f, 0.2f});
        add_box("Horizontaltrack", {-4, -5.5f, 0}, {5, 0.6f, 0.2f});
        steer_handle = world.create_object("Steerhandle");
        steer_handle->set_position({k_steer_rest, -5.5f, -0.5f});
    }

    pf::Object* add_box(const char* name, pf::Vec3 at, pf::Vec3 size, int layer = k_controls_layer) {
        pf::Object* o = world.create_object(name);
        o->set_position(at);
        o->set_layer(layer);
        o->add_component<pf::BoxCollider>()->set_size(size);
        return o;
    }

    // A control set as the HUD carries it; its start runs at the next frame.
    Controlsdrag* add_control(bool horizontal) {
        pf::Object* set = world.create_object(horizontal ? "Horizontalset" : "Verticalset");
        auto* c = set->add_component<Controlsdrag>();
        c->Ishorizontal = horizontal;
        c->Button = horizontal ? steer_handle : throttle_handle;
        c->Cam = cam;
        return c;
    }

    static pf::Vec2 pixel(float x, float y) { return {512 + 64 * x, 256 + 64 * (y + 3)}; }

    // The pointer at the pixel of the world point (x, y).
    using SceneContext::press;
    void press(float x, float y) { press(pixel(x, y)); }
    void move(float x, float y) { drag(pixel(x, y)); }

    pf::Camera* cam = nullptr;
    pf::Object* throttle_handle = nullptr;
    pf::Object* steer_handle = nullptr;
};

}  // namespace ct
