/*
 * Holds the process's exit flag and two replaceable callbacks, which the set_ functions swap for a
 * new one while handing back the old. An empty callback is a normal state: open_url then answers
 * false, and save_ride returns no value and puts the reason in `why`.
 */
#include "platform/host.h"

#include "runtime/core/host_bridge.h"
#include "runtime/core/process_state.h"

namespace pf::host {

namespace {
bool g_exit_requested = false;
// Built on first use, so an opener can be installed even during static initialisation.
UrlOpener& url_opener() {
    static UrlOpener opener;
    return opener;
}
RideSaver& ride_saver() {
    static RideSaver saver;
    return saver;
}
}  // namespace

void request_exit() { g_exit_requested = true; }
bool exit_requested() { return g_exit_requested; }
void clear_exit_request() { g_exit_requested = false; }

bool open_url(std::string_view url) { return url_opener() ? url_opener()(url) : false; }
UrlOpener set_url_opener(UrlOpener opener) {
    UrlOpener previous = std::move(url_opener());
    url_opener() = std::move(opener);
    return previous;
}

std::optional<std::string> save_ride(std::string& why) {
    if (ride_saver()) return ride_saver()(why);
    why = "this run keeps no recording of its rides";
    return std::nullopt;
}
RideSaver set_ride_saver(RideSaver saver) {
    RideSaver previous = std::move(ride_saver());
    ride_saver() = std::move(saver);
    return previous;
}

}  // namespace pf::host
