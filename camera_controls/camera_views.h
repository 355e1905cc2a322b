#pragma once
// The numbers written into `Camfollow.Camview` and `Camfollow.Longcamview` to choose what the ride
// camera does. `Camview` takes any int: one that names no view below leaves the camera to tweens.

namespace game::camera_view {

constexpr int k_fly_in = 0;           // the opening flight along "Path1"; no follow step runs
constexpr int k_chase_1 = 1;          // rides with the lead car's "Requirecampos"
constexpr int k_chase_2 = 2;          // rides with the lead car's "Camview2"
constexpr int k_orbit = 3;            // circles the train at the angle the HUD turns
constexpr int k_watch = 5;            // stays put and watches the train (a fall or a crash)
constexpr int k_crash_point = 6;      // stays put and looks at the crash point
constexpr int k_victory_orbit = 7;    // circles the train once the level is won
constexpr int k_left_to_tweens = 60;  // names no view: the finish check tweens the camera itself

}  // namespace game::camera_view

// Long views, run instead of the view above while `Camfollow::Iscamlong` is set (except during the
// fly-in).
namespace game::long_view {

constexpr int k_post = 1;            // a post beside the track, at the section's "Campos"
constexpr int k_low_orbit = 2;       // a slow circle low round the train
constexpr int k_swinging_orbit = 3;  // a circle that swings above and below the train

}  // namespace game::long_view
