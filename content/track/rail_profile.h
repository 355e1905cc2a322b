#pragma once
// The cross-section shared by the track and the trains that run on it. Each rail is a groove of two
// tubes; a train's wheel is a ball that sits in the groove, touching both tubes. The steeper the
// contact (the wider the groove for the ball), the more sideways push a wheel takes before it climbs
// out: with frictionless tubes a wheel leaves its groove once the sideways load exceeds
// tan(contact angle) times the load pressing it in, here about 2.1 g in a flat curve.

#include <cmath>

namespace game::track {

constexpr float k_rail_half_gauge = 0.6f;  // rail line from the track's centre line
constexpr float k_tube_radius = 0.08f;
constexpr float k_groove_half_width = 0.2085f;  // tube centre from the rail line
constexpr float k_wheel_radius = 0.15f;
// Height of a seated wheel's centre above the tube centres (the track line).
inline float wheel_seat_height() {
    const float reach = k_wheel_radius + k_tube_radius;
    return std::sqrt(reach * reach - k_groove_half_width * k_groove_half_width);
}

// The base beam under the track: what the off-track ray finds, and the floor that stops a wheel
// pressed down through its groove. Its top lies just below the lowest point of a seated wheel.
constexpr float k_base_top = -0.12f;  // below the track line
constexpr float k_base_width = 1.7f;
constexpr float k_base_thickness = 0.1f;
constexpr float k_base_drop = -k_base_top + k_base_thickness * 0.5f;  // centre below the track line

}  // namespace game::track
