#pragma once
// Registers the component types of the menus and the scene flow by their game names.

namespace game {

void register_menus_components();

}  // namespace game
