#include "platform/host.h"

#include "runtime/core/host_bridge.h"
#include "runtime/core/process_state.h"

namespace pf::host {

namespace {
bool g_exit_requested = false;
UrlOpener& url_opener() {
    static UrlOpener opener;
    return opener;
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

}  // namespace pf::host
