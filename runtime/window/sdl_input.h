#pragma once
// Turns SDL's events into the queued events of the input state: the mouse (the primary pointer),
// fingers as touches with phases, keys by lower-case name (escape and the back button are
// "escape"), and the accelerometer and gyroscope where SDL has them.

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "runtime/input/input_state.h"

namespace pf {

class SdlInput {
public:
    explicit SdlInput(InputState& input) : input_(input) {}
    // `window` is the window's size in pixels: SDL counts y from the top, we from the bottom.
    void feed(const SDL_Event& e, Vec2 window);
    // Every finger still down ends as canceled (the window lost focus).
    void cancel_touches();

private:
    int finger_id(SDL_FingerID id);
    void feed_finger(const SDL_TouchFingerEvent& f, Vec2 window);
    void feed_sensor(const SDL_SensorEvent& s);

    InputState& input_;
    std::unordered_map<SDL_FingerID, int> fingers_;
    std::unordered_map<SDL_FingerID, Vec2> finger_positions_;
    Vec3 acceleration_, rotation_rate_;
};

// The input name of an SDL key ("a", "escape", "space", "left", ...).
std::string key_name(SDL_Keycode key);

}  // namespace pf
