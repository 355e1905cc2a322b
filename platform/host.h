#pragma once
// The host the game runs in: the program itself on a desktop.

namespace pf::host {

// Asks the program to end once the current frame is done (the device's "leave the game").
void request_exit();
bool exit_requested();

}  // namespace pf::host
