#include <cstdlib>

#include "platform/store.h"

namespace pf {
namespace {

// Only an absolute path is a usable base folder: an empty HOME must not turn into "/.local/...".
const char* absolute_env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

}  // namespace

std::filesystem::path Store::default_path() {
    if (const char* data_home = absolute_env("XDG_DATA_HOME")) {
        return std::filesystem::path(data_home) / "coaster" / "progress.db";
    }
    if (const char* home = absolute_env("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / "coaster" / "progress.db";
    }
    return {};
}

}  // namespace pf
