/*
 * Drags by recomputing from the press: pressing stores the pointer and object positions, and each
 * held update places the object from those two, so rounding errors do not build up.
 */
#include "content/pointer_drag.h"

#include "platform/input.h"
#include "platform/object.h"

namespace game {

void PointerDrag::describe(pf::Describe<PointerDrag>& d) {
    d.field("Unitsperpixel", &PointerDrag::units_per_pixel);
    d.field("Horizontal", &PointerDrag::horizontal).field("Vertical", &PointerDrag::vertical);
}

void PointerDrag::update() {
    if (pf::input::mouse_button_down(0)) {
        dragging_ = true;
        press_point_ = pf::input::mouse_position();
        press_position_ = object().position();
    }
    if (dragging_ && pf::input::mouse_button(0)) {
        pf::Vec2 moved = pf::input::mouse_position() - press_point_;
        // Starts from the press position, so an axis switched off stays at its press value.
        pf::Vec3 to = press_position_;
        if (horizontal) to.x += moved.x * units_per_pixel;
        if (vertical) to.y += moved.y * units_per_pixel;
        object().set_position(to);
    }
    if (pf::input::mouse_button_up(0)) dragging_ = false;
}

}  // namespace game
