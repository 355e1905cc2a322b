#pragma once
// Registers the component types of the menus and the scene flow by their game names.

namespace game {

void register_menus_components();
// The menus' sounds, made in code: the menu music loop "Menumusic" and the click "Menuclick".
void register_menus_assets();

}  // namespace game
