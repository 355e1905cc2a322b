#pragma once

namespace game {

// Registers the component types of the level HUD and flow by their game names.
void register_level_ui_components();

}  // namespace game
