#include "platform/host.h"

#include "runtime/core/process_state.h"

namespace pf::host {

namespace {
bool g_exit_requested = false;
}  // namespace

void request_exit() { g_exit_requested = true; }
bool exit_requested() { return g_exit_requested; }
void clear_exit_request() { g_exit_requested = false; }

}  // namespace pf::host
