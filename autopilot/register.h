#pragma once
// Registers the component types of the autopilot by their game names.

namespace game {

void register_autopilot_components();

}  // namespace game
