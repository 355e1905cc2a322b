#pragma once
// The one screen of the process: what the window reports and what the game asked for.

namespace pf {

struct ScreenState {
    int width = 1280;
    int height = 720;
    bool full_screen = false;
    bool never_sleep = false;
};

ScreenState& screen_state();

}  // namespace pf
