#pragma once
// What the player does this frame: the mouse (the primary pointer), touches with phases, keys and
// motion sensors. Screen positions are pixels with the origin at the bottom left, y up. The state
// changes only at the start of a frame, when queued events are applied (see runtime/input).

#include <string_view>
#include <vector>

#include "platform/math.h"

namespace pf::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int finger_id = 0;
    Vec2 position;
    Vec2 delta_position;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Mouse buttons: 0 left (the primary pointer), 1 right, 2 middle.
bool mouse_button(int button);       // held
bool mouse_button_down(int button);  // went down this frame
bool mouse_button_up(int button);    // went up this frame
Vec2 mouse_position();
// How far the mouse wheel turned this frame, in notches: y > 0 away from the player (scroll up),
// x > 0 to the right.
Vec2 mouse_scroll();

int touch_count();
Touch touch(int index);
bool multi_touch_enabled();
void set_multi_touch_enabled(bool enabled);

// Keys by lower-case name: "escape" (the back key), "space", "return", "left", "right", "up", "down",
// "a".."z", "0".."9".
bool key(std::string_view name);
bool key_down(std::string_view name);
bool key_up(std::string_view name);

// Motion sensors; zero where the device has none. Acceleration in g, rotation rate in radians/s.
Vec3 acceleration();
Vec3 gyro_rotation_rate();
bool gyro_enabled();
void set_gyro_enabled(bool enabled);

// The screen the positions refer to, in pixels.
Vec2 screen_size();

}  // namespace pf::input
