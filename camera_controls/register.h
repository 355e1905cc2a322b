#pragma once

namespace game {

// Registers the component types of the ride camera, the passengers and the ride controls.
void register_camera_controls_components();

}  // namespace game
