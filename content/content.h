#pragma once
// The game's content as the runtime needs it at start-up: the build list of scenes, the component
// types of this folder, and where the scene and template files live.

#include <filesystem>

#include "platform/world.h"

namespace game {

// The folder of scenes/ and templates/ that ships with the game.
std::filesystem::path default_content_root();
// Registers the platform's component types and this folder's own.
void register_content_types();
// Registers this folder's component types and fills the build list and the resource store of `world`.
void register_content(pf::World& world, const std::filesystem::path& content_root);

}  // namespace game
