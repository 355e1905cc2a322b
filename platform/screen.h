#pragma once
// The screen the game is shown on: its size in pixels, full screen or windowed, and whether the
// display may go to sleep. Headless runs keep the values so the game sees what it set.

#include "platform/math.h"

namespace pf::screen {

int width();
int height();
Vec2 size();
bool full_screen();
void set_full_screen(bool full);
// Never-sleep keeps the display awake while the game runs.
bool never_sleep();
void set_never_sleep(bool never);

}  // namespace pf::screen
