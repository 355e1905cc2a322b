#include "camera_controls/touch_state.h"

#include "platform/input.h"

namespace {

bool first_touch_is(pf::input::TouchPhase phase) {
    return pf::input::touch_count() > 0 && pf::input::touch(0).phase == phase;
}

}  // namespace

bool TouchState::TouchBegin() {
    return pf::input::mouse_button_down(0) || first_touch_is(pf::input::TouchPhase::Began);
}

bool TouchState::TouchIng() {
    return pf::input::mouse_button(0) || first_touch_is(pf::input::TouchPhase::Moved);
}

bool TouchState::TouchEnd() {
    return pf::input::mouse_button_up(0) || first_touch_is(pf::input::TouchPhase::Ended);
}
