#pragma once
// Moves its object with the primary pointer while the pointer is held: the object keeps the offset it
// had at the press, and moves `Unitsperpixel` world units for each pixel the pointer moves.

#include "platform/component.h"

namespace pf {

class Pointerdrag : public Component {
public:
    float Unitsperpixel = 0.01f;
    bool Horizontal = true;
    bool Vertical = true;

    static void describe(Describe<Pointerdrag>& d);
    void update() override;

private:
    bool dragging_ = false;
    Vec2 press_point_;
    Vec3 press_position_;
};

}  // namespace pf
