#pragma once
// One on-screen control set, seen through its own camera: the throttle handle (dragged up and down,
// publishing the shared throttle `Dragvalue`) or, with `Ishorizontal`, the junction steer (dragged
// sideways, asking the train for the left or right branch and springing back when let go). A handle
// is grabbed by a ray from `Cam` through the pointer that meets the control's named collider, and
// dragged by turning the pointer into a world point through the same camera.

#include <optional>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/physics.h"

class Engine;

class Controlsdrag : public pf::Component {
public:
    static void describe(pf::Describe<Controlsdrag>& d);

    // Scene values.
    pf::Handle<pf::Object> Button;  // the handle that moves
    pf::Handle<pf::Camera> Cam;     // the camera that renders the controls
    bool Ishorizontal = false;      // true: steer; false: throttle

    // Drag state, in world units of `Cam`'s space (Movepos, Movepos1: pointer screen positions).
    float Diff = 0;
    float Pos1 = 0;
    float Pos2 = 0;
    bool Ishold = false;   // the steer is held
    bool Ishold1 = false;  // the throttle is held
    pf::Vec3 Initialpos;   // the handle's rest position
    pf::Vec3 Movepos;
    pf::Vec3 Movepos1;

    pf::Handle<Engine> _engineref;
    std::optional<pf::RaycastHit> hit, hit1;  // last steer / throttle grab hit (valid this frame only)
    pf::Ray ray, ray1;

    // The shared throttle: zero or less brakes the train, more drives it.
    static inline float Dragvalue = 0;
    static inline pf::Handle<Controlsdrag> Obj;

    void awake() override;
    void start() override;
    void update() override;

    void Verticaldrag();
    void Horizontaldrag();
    void Checkvalue();
    // Receivers of the tutorial's value tweens.
    void Updatemaxspeed(int Newvalue);
    void Updatespeed(int Newvalue);

    // Fixed geometry of the controls, in `Cam`'s world space.
    static constexpr float k_grab_ray_length = 100;
    static constexpr float k_throttle_bottom = -4.12f;
    static constexpr float k_throttle_top = -2.12f;
    static constexpr float k_tutorial_accelerate_above = -2.5f;
    static constexpr float k_steer_left_bound = -6;
    static constexpr float k_steer_right_bound = -2;
    static constexpr float k_steer_left_zone = -5.25f;
    static constexpr float k_steer_right_zone = -3.5f;
    static constexpr float k_steer_return_time = 0.25f;

private:
    std::optional<pf::RaycastHit> grab_ray(pf::Ray& out) const;
    pf::Vec3 pointer_to_world(pf::Vec3 screen) const;
    void throttle_tutorial_hook(float height);
    void steer_tutorial_hook();
};
