#pragma once
// The primary pointer as the steer sees it: the mouse first, else the first touch.

class TouchState {
public:
    // Mouse button 0 went down this frame, or the first touch is in its began phase.
    static bool TouchBegin();
    // Mouse button 0 is held, or the first touch is in its moved phase.
    static bool TouchIng();
    // Mouse button 0 went up this frame, or the first touch is in its ended phase.
    static bool TouchEnd();
};
