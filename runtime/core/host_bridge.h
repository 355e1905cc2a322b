#pragma once
// What stands behind pf::host::open_url: the window run hands addresses to the desktop's handler
// (SDL_OpenURL, which starts the handler program directly, with no shell); without an opener, as in
// headless runs, nothing is opened.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pf::host {

// Opens the address; false when it could not be opened.
using UrlOpener = std::function<bool(std::string_view url)>;
// Installs `opener` (empty: none) and returns the one before.
UrlOpener set_url_opener(UrlOpener opener);

// What stands behind pf::host::save_ride: the program's recorder of the run, when it keeps one.
using RideSaver = std::function<std::optional<std::string>(std::string& why)>;
RideSaver set_ride_saver(RideSaver saver);

}  // namespace pf::host
