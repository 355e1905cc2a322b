#pragma once

namespace game {

// Registers the component types of the ride camera, the passengers and the ride controls.
void register_camera_controls_components();

// Registers the passengers' procedural assets in the resource store of the current world: the shirt
// pictures "Passengershirt1" to "Passengershirt4" and the plain material "Passengershirt" they go on.
void register_camera_controls_assets();

}  // namespace game
