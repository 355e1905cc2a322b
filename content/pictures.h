#pragma once
// The game's pictures, drawn in code at first use: the HUD sound switch's two faces, a speaker with
// sound waves ("Mutetex", shown while sound is on) and a speaker with a cross ("Unmutetex", shown
// while muted); the passengers' shirts "Passengershirt1" to "Passengershirt4" and the plain material
// "Passengershirt" they go on; and a sky per theme, "sky_theme1" to "sky_theme4", each a panorama
// picture and a sky material of the same name; the results screen's star faces, a gold star
// ("Completestar", earned) and a grey one ("Incompletestar"); for the scenery, the unlit materials
// "Lampglow" (a lamp's light, in the renderer's colour), "Windowlights" (a night facade of lit and
// dark windows over each face of a box; "Windowtower" and "Windowblock" repeat it for larger
// buildings) and "Billboardposter" (a bright poster), with pictures of the same names.

#include <memory>
#include <string>

#include "platform/render.h"
#include "platform/resources.h"

namespace game {

std::unique_ptr<pf::Texture> sound_switch_face(std::string name, bool muted);
std::unique_ptr<pf::Texture> star_face(std::string name, bool earned);
// The sky panorama of a theme (1..4): u runs once around the horizon, v from straight down (0)
// through the horizon (0.5) to straight up (1).
std::unique_ptr<pf::Texture> theme_sky(std::string name, int theme);
std::string theme_sky_name(int theme);
// Registers each theme's sky picture and sky material.
void register_theme_skies(pf::Resources& store);
// Registers every picture by name in `store`, drawn when first asked for.
void register_game_pictures(pf::Resources& store);

}  // namespace game
