#pragma once
// A lever moved by touches alone: grabbed by a ray from `cam` meeting the object named "Horizontal"
// (or "Vertical" for the vertical lever), then moved by the touch's travel since the grab, in screen
// pixels taken as world units, between fixed bounds. Nothing else reads the lever.

#include <optional>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/physics.h"

class Newcontrols : public pf::Component {
public:
    static void describe(pf::Describe<Newcontrols>& d);

    int Count = 0;                 // 0: horizontal lever; otherwise vertical
    pf::Handle<pf::Object> Lever;  // the lever that moves
    pf::Handle<pf::Camera> cam;    // the camera for the grab ray
    bool Ishold = false;
    float Pos1 = 0;                     // touch coordinate at the grab, pixels
    float Pos2 = 0;                     // current touch coordinate, pixels
    std::optional<pf::RaycastHit> hit;  // last grab hit (valid this frame only)
    pf::Ray ray;

    void start() override;
    void update() override;
    void Horizontalfunction();
    void Verticalfunction();

    static constexpr float k_grab_ray_length = 100;

private:
    void follow_touch(const pf::input::Touch& touch, bool vertical);
};
