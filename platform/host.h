#pragma once
// The host the game runs in: the program itself on a desktop, the phone's activity on a device.

#include <string_view>

namespace pf::host {

// Asks the program to end once the current frame is done (the device's "leave the game").
void request_exit();
bool exit_requested();

// Asks the device to open an address (a web page, a store page) with whatever handles its scheme.
// False when nothing could open it: no handler for the scheme, or a run without a desktop (headless).
bool open_url(std::string_view url);

}  // namespace pf::host
