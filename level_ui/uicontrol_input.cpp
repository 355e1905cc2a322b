// The HUD's pointer and keyboard input: 3D buttons through the HUD camera, and camera-view keys.

#include "camera_controls/camera_views.h"
#include "camera_controls/camfollow.h"
#include "camera_controls/touch_state.h"
#include "level_ui/uicontrol.h"
#include "platform/input.h"

namespace {

constexpr float k_button_ray_length = 100;

// Writes `at` only when it returns true. The mouse button goes before touch, and only the first
// touch counts; one that has just ended or been cancelled is not held.
bool pointer_held(pf::Vec2& at) {
    if (pf::input::mouse_button(0)) return at = pf::input::mouse_position(), true;
    if (pf::input::touch_count() == 0) return false;
    pf::input::Touch t = pf::input::touch(0);
    if (t.phase == pf::input::TouchPhase::Ended || t.phase == pf::input::TouchPhase::Canceled) return false;
    at = t.position;
    return true;
}

}  // namespace

void UIcontrol::update() {
    pf::Vec2 at;
    // Both tests write the same `hit`, so each handler has to run right after its own ray, before
    // the other replaces the result.
    if (game::pointer_released(at) && pointer_hits(at)) Clickcontrol();
    if (pointer_held(at) && pointer_hits(at)) Clickcontrol1();
    read_keys();
}

bool UIcontrol::pointer_hits(pf::Vec2 screen) {
    // Cleared first, so that without a camera no hit from an earlier call remains for the click
    // handlers.
    hit.reset();
    if (!Cam) return false;
    ray = Cam->screen_point_to_ray(screen);
    hit = pf::physics::raycast(ray.origin, ray.direction, k_button_ray_length);
    return hit && hit->object;
}

void UIcontrol::read_keys() {
    if (!_camref) return;
    if (pf::input::key_down("a")) _camref->Camview = game::camera_view::k_chase_1;
    if (pf::input::key_down("s")) _camref->Camview = game::camera_view::k_chase_2;
    if (pf::input::key_down("d")) _camref->Camview = game::camera_view::k_orbit;
    // These keys change the same Camvalue as the zoom buttons, but work in every view, not just in
    // orbit.
    if (pf::input::key("g")) _camref->Camvalue += 1;
    if (pf::input::key("h")) _camref->Camvalue -= 1;
}
