/*
 * Merges mouse button 0 and the first touch into one pointer, asking the mouse first; fingers
 * after the first are ignored.
 */
#include "camera_controls/touch_state.h"

#include "platform/input.h"

namespace {

// The count is tested first so that touch 0 is not read when there is none.
bool first_touch_is(pf::input::TouchPhase phase) {
    return pf::input::touch_count() > 0 && pf::input::touch(0).phase == phase;
}

// On false, `at` keeps the caller's value.
bool first_touch_at(pf::input::TouchPhase phase, pf::Vec2& at) {
    if (!first_touch_is(phase)) return false;
    at = pf::input::touch(0).position;
    return true;
}

}  // namespace

bool TouchState::TouchBegin() {
    return pf::input::mouse_button_down(0) || first_touch_is(pf::input::TouchPhase::Began);
}

bool TouchState::TouchIng() {
    // A held but still mouse button counts, whereas a resting finger does not.
    return pf::input::mouse_button(0) || first_touch_is(pf::input::TouchPhase::Moved);
}

bool TouchState::TouchEnd() {
    return pf::input::mouse_button_up(0) || first_touch_is(pf::input::TouchPhase::Ended);
}

bool game::pointer_pressed(pf::Vec2& at) {
    if (pf::input::mouse_button_down(0)) return at = pf::input::mouse_position(), true;
    return first_touch_at(pf::input::TouchPhase::Began, at);
}

// Only the ended phase counts, so a cancelled touch reports no release.
bool game::pointer_released(pf::Vec2& at) {
    if (pf::input::mouse_button_up(0)) return at = pf::input::mouse_position(), true;
    return first_touch_at(pf::input::TouchPhase::Ended, at);
}
