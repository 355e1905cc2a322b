/*
 * Holds the process's one screen record and reads and writes it through plain functions. The
 * record is a function-local static, built on the first call, so every getter sees what the last
 * setter stored.
 */
#include "runtime/render/screen_state.h"

#include "platform/screen.h"

namespace pf {

ScreenState& screen_state() {
    static ScreenState state;
    return state;
}

}  // namespace pf

namespace pf::screen {

int width() { return screen_state().width; }
int height() { return screen_state().height; }
Vec2 size() { return {float(width()), float(height())}; }
bool full_screen() { return screen_state().full_screen; }
void set_full_screen(bool full) { screen_state().full_screen = full; }
bool never_sleep() { return screen_state().never_sleep; }
void set_never_sleep(bool never) { screen_state().never_sleep = never; }

}  // namespace pf::screen
