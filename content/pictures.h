#pragma once
// The game's pictures, drawn in code at first use: the HUD sound switch's two faces, a speaker with
// sound waves ("Mutetex", shown while sound is on) and a speaker with a cross ("Unmutetex", shown
// while muted); the passengers' shirts "Passengershirt1" to "Passengershirt4" and the plain material
// "Passengershirt" they go on.

#include <memory>
#include <string>

#include "platform/render.h"
#include "platform/resources.h"

namespace game {

std::unique_ptr<pf::Texture> sound_switch_face(std::string name, bool muted);
// Registers every picture by name in `store`, drawn when first asked for.
void register_game_pictures(pf::Resources& store);

}  // namespace game
