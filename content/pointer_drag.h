#pragma once
// Moves its object with the primary pointer while the pointer is held: the object keeps the offset it
// had at the press, and moves "Unitsperpixel" world units for each pixel the pointer moves.

#include "platform/component.h"

namespace game {

class PointerDrag : public pf::Component {
public:
    float units_per_pixel = 0.01f;
    bool horizontal = true;  // follows the pointer's x
    bool vertical = true;    // follows the pointer's y

    static void describe(pf::Describe<PointerDrag>& d);
    void update() override;

private:
    bool dragging_ = false;
    pf::Vec2 press_point_;
    pf::Vec3 press_position_;
};

}  // namespace game
