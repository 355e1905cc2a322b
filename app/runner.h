#pragma once
// The headless run of `coaster`: sets up the world and its content, starts a scene, plays frames of a
// fixed frame time as fast as the machine allows, feeds the input script, and writes the dumps.

#include <ostream>

#include "app/options.h"

namespace pf {

constexpr int k_exit_ok = 0;
constexpr int k_exit_bad_input = 2;
constexpr int k_exit_failed = 1;  // the window or a device could not be opened

// The game's component types and code-built templates, for the world just made (after
// game::register_content, which registers the game's sounds and pictures).
void register_game();

int run_coaster(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pf
