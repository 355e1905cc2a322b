#include "content/pointer_drag.h"

#include "platform/input.h"
#include "platform/object.h"

namespace pf {

void Pointerdrag::describe(Describe<Pointerdrag>& d) {
    d.field("Unitsperpixel", &Pointerdrag::Unitsperpixel);
    d.field("Horizontal", &Pointerdrag::Horizontal).field("Vertical", &Pointerdrag::Vertical);
}

void Pointerdrag::update() {
    if (input::mouse_button_down(0)) {
        dragging_ = true;
        press_point_ = input::mouse_position();
        press_position_ = object().position();
    }
    if (dragging_ && input::mouse_button(0)) {
        Vec2 moved = input::mouse_position() - press_point_;
        Vec3 to = press_position_;
        if (Horizontal) to.x += moved.x * Unitsperpixel;
        if (Vertical) to.y += moved.y * Unitsperpixel;
        object().set_position(to);
    }
    if (input::mouse_button_up(0)) dragging_ = false;
}

}  // namespace pf
