#include "runtime/store/move_aside.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <string>

namespace pf {
namespace {

// Renames unless `to` exists. Returns false with ec set otherwise (file_exists when the name is taken).
bool rename_no_replace(const std::string& from, const std::string& to, std::error_code& ec) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        ec.clear();
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    // This filesystem cannot refuse to replace; check first instead (racy, but only we write here).
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    std::filesystem::rename(from, to, ec);
    return !ec;
}

}  // namespace

std::filesystem::path move_damaged_file_aside(const std::filesystem::path& file, const std::tm& when,
                                              std::error_code& ec) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    const std::string base = file.string() + ".damaged-" + stamp;

    constexpr int k_max_attempts = 1000;
    for (int n = 1; n <= k_max_attempts; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (rename_no_replace(file.string(), aside, ec)) {
            // A leftover journal belongs to the damaged file; left here it could be replayed into the
            // fresh one. Best effort: the main file has already moved within the same folder.
            for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                std::error_code ignored;
                const std::string companion = file.string() + suffix;
                if (std::filesystem::exists(std::filesystem::symlink_status(companion, ignored))) {
                    std::filesystem::rename(companion, aside + suffix, ignored);
                }
            }
            return aside;
        }
        if (ec != std::errc::file_exists) return {};
    }
    return {};
}

}  // namespace pf
