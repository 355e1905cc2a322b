#pragma once
// The game's sounds, made in code: every clip name that the scenes, templates and components ask the
// resource store for, each with the recipe it is rendered from. A clip knows its length at once and
// renders its samples the first time they are read.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/resources.h"

namespace game {

// Every clip name, in registration order.
const std::vector<std::string>& game_sound_names();
// The clip of that name; null for a name not among them. Same name, same samples.
std::unique_ptr<pf::AudioClip> make_game_sound(std::string_view name);
// Registers every clip by name in `store`, rendered when first asked for.
void register_game_sounds(pf::Resources& store);

}  // namespace game
