#include "platform/host.h"

namespace pf::host {

namespace {
bool g_exit_requested = false;
}  // namespace

void request_exit() { g_exit_requested = true; }
bool exit_requested() { return g_exit_requested; }

}  // namespace pf::host
