#pragma once
// Registers the component types of the level HUD and flow by their game names.
void register_level_ui_components();

// Registers the HUD's procedural assets in the resource store of the current world: its music and
// jingle clips, the passengers' scream and crash clips, and the two faces of the sound switch. The
// "Hud" template refers to them by name, so they must be there before it loads.
void register_level_ui_assets();
