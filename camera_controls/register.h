#pragma once
// Registers the ride camera and ride control component types under their game names.

void register_camera_controls_components();
