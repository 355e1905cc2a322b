#pragma once
// Registers the ride's component types by their game names, the "Track" builder of scene data, and
// the coaster templates with their sound clips. Templates go to the current world's resource store,
// so call it once a world exists.

namespace game {

void register_ride_components();

}  // namespace game
