#pragma once
// The host the game runs in: the program itself on a desktop, the phone's activity on a device.

#include <optional>
#include <string>
#include <string_view>

namespace pf::host {

// Asks the program to end once the current frame is done (the device's "leave the game").
void request_exit();
bool exit_requested();

// Asks the device to open an address (a web page, a store page) with whatever handles its scheme.
// False when nothing could open it: no handler for the scheme, or a run without a desktop (headless).
bool open_url(std::string_view url);

// Keeps the ride the player just played as a file the program can play back. Returns where it was
// saved, or nothing (with `why` said) when it could not be, or nothing records this run.
std::optional<std::string> save_ride(std::string& why);

}  // namespace pf::host
