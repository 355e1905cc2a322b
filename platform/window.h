#pragma once
// Running the game in a window: an SDL2 window with an OpenGL 3.3 core context, input from the
// mouse, keyboard, touch screen and motion sensors, sound on the default device.
// Works headless too: with SDL_VIDEODRIVER=offscreen (or under xvfb-run) nothing is shown but
// frames are drawn, so screenshots work.

#include <functional>
#include <string>
#include <vector>

#include "platform/world.h"

namespace pf {

struct WindowOptions {
    std::string title = "Coaster";
    int width = 1280;
    int height = 720;
    bool full_screen = false;
    // The window stays as `width`, `height` and `full_screen` say: the game's full-screen switches
    // leave it alone (pf::screen::full_screen() keeps reading the window's mode).
    bool keep_screen_mode = false;
    bool sound = true;
    // Save the frame drawn at game time `screenshot_at` (unscaled seconds) as a PNG, then stop.
    std::string screenshot_path;
    float screenshot_at = 0;
    // The fraction of the window's width and height the 3D scene is drawn at, 0.25 to 1 (the
    // interface is always drawn sharp). 0 chooses by itself: coarser while frames run past the
    // budget of the target frame rate, finer again when there is room. A screenshot run without a
    // fraction draws at 1, so its picture does not depend on the machine's speed.
    float scene_resolution = 0;
    // Stop after this many unscaled seconds (0: run until the window is closed).
    float run_seconds = 0;
    // Called once a frame before the world steps (e.g. to feed a scripted input), and after it.
    std::function<void(World&)> before_frame;
    std::function<void(World&)> after_frame;
    // Called once a frame right after its picture was handed to the screen (the buffers swapped).
    std::function<void(World&)> frame_shown;
    // Plays a shown frame that took `real_seconds` in place of one world step of that length (a
    // playback may step several frames of its own lengths, or none); `before_frame` and
    // `after_frame` are then left to it.
    std::function<void(World&, float real_seconds)> play_frame;
    // False: the mouse, touches and keys do not reach the game; keys pressed go to `on_key` by name.
    bool game_input = true;
    std::function<void(const std::string& key)> on_key;
};

// Parses "WxH" (e.g. "1280x720"); false on anything else, leaving the options unchanged.
bool parse_window_size(const std::string& text, WindowOptions& options);

// Runs frames until the window closes, escape is not involved (the game handles it), or the
// options say stop. Returns 0 on a clean stop, non-zero with a message on the log when the window,
// the GL context or the screenshot could not be made.
int run_window(World& world, const WindowOptions& options);

// Lets input scripts aim at an object through a camera object (its Camera component). run_window
// does this itself; headless runs call it.
void use_cameras_for_screen_points();

// Writes RGBA pixels (rows bottom-up, as OpenGL reads them) to a PNG file. False on failure.
bool write_png(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace pf
