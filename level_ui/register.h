#pragma once
// Registers the component types of the level HUD and flow by their game names, and the HUD's own
// procedural assets (its music and jingle clips, the two faces of the sound switch) in the resource
// store of the current world.

void register_level_ui_components();
void register_level_ui_assets();
