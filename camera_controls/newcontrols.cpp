/*
 * Moves a lever by touch along one axis, chosen by Count each frame. Both axis methods pass every
 * current touch to follow_touch, which runs the cycle of grab, drag and release on the shared
 * Ishold, Pos1 and Pos2.
 */
#include "camera_controls/newcontrols.h"

#include "platform/describe.h"

void Newcontrols::describe(pf::Describe<Newcontrols>& d) {
    d.field("Count", &Newcontrols::Count)
        .field("Lever", &Newcontrols::Lever)
        .field("cam", &Newcontrols::cam)
        .field("Ishold", &Newcontrols::Ishold)
        .field("Pos1", &Newcontrols::Pos1)
        .field("Pos2", &Newcontrols::Pos2);
    d.method("Horizontalfunction", &Newcontrols::Horizontalfunction)
        .method("Verticalfunction", &Newcontrols::Verticalfunction);
}

void Newcontrols::start() { pf::input::set_multi_touch_enabled(true); }

void Newcontrols::update() {
    if (Count != 0)
        Verticalfunction();
    else
        Horizontalfunction();
}

void Newcontrols::Horizontalfunction() {
    for (int i = 0; i < pf::input::touch_count(); ++i) follow_touch(pf::input::touch(i), false);
}

void Newcontrols::Verticalfunction() {
    for (int i = 0; i < pf::input::touch_count(); ++i) follow_touch(pf::input::touch(i), true);
}

void Newcontrols::follow_touch(const pf::input::Touch& touch, bool vertical) {
    using pf::input::TouchPhase;
    // The same axis is read at the grab and during the drag, so Pos2 - Pos1 is travel along that
    // axis alone.
    float coordinate = vertical ? touch.position.y : touch.position.x;
    if (touch.phase == TouchPhase::Began) {
        if (!cam) return;
        ray = cam->screen_point_to_ray(touch.position);
        hit = pf::physics::raycast(ray.origin, ray.direction, k_grab_ray_length,
                                   static_cast<uint32_t>(cam->culling_mask));
        // A touch that meets nothing returns before Ishold is written, so an existing hold
        // survives it; meeting an object of another name ends the hold.
        if (!hit) return;
        Ishold = hit->object && hit->object->name() == (vertical ? "Vertical" : "Horizontal");
        if (Ishold) Pos1 = Pos2 = coordinate;
    } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        Ishold = false;
    } else if (Ishold && Lever && (vertical || touch.phase == TouchPhase::Moved)) {
        // The vertical lever is also placed while the finger rests, the horizontal one only when
        // it moves.
        Pos2 = coordinate;
        // The clamped travel becomes the coordinate itself and is not added to the old one: a
        // vertical travel of -1.5 puts y at -1.5, and a travel of 0 gives -1.
        pf::Vec3 at = Lever->position();
        if (vertical)
            Lever->set_position({at.x, pf::clamp(Pos2 - Pos1, -2.0f, -1.0f), at.z});
        else
            Lever->set_position({pf::clamp(Pos2 - Pos1, 2.5f, 4.0f), at.y, at.z});
    }
}
