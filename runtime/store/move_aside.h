#pragma once

#include <ctime>
#include <filesystem>
#include <system_error>

namespace pf {

// Renames `file` to "<file>.damaged-YYYYMMDD-HHMMSS" stamped with `when`, adding "-2", "-3", ... when
// that name is taken; never replaces an existing file. SQLite's journal files beside it move along.
// Returns the new path, or an empty path with `ec` set.
std::filesystem::path move_damaged_file_aside(const std::filesystem::path& file, const std::tm& when,
                                              std::error_code& ec);

}  // namespace pf
