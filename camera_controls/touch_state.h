#pragma once
// The primary pointer: the mouse first, else the first touch.

#include "platform/math.h"

class TouchState {
public:
    // Mouse button 0 went down this frame, or the first touch is in its began phase.
    static bool TouchBegin();
    // Mouse button 0 is held, or the first touch is in its moved phase.
    static bool TouchIng();
    // Mouse button 0 went up this frame, or the first touch is in its ended phase.
    static bool TouchEnd();
};

namespace game {

// The primary pointer went down (pressed) or up (released) this frame; `at` is where, on screen.
bool pointer_pressed(pf::Vec2& at);
bool pointer_released(pf::Vec2& at);

}  // namespace game
