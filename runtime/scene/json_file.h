#pragma once
// Reading data files safely: only regular files, no larger than a limit, and JSON no deeper than a
// limit, so that no file can make a reader allocate without bound, block, or recurse off the stack.
// Numbers are read into the game's types only when they fit.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pf {

// The largest data file read (scenes, templates, input scripts); the game's own are a few kilobytes.
constexpr std::size_t k_max_data_file_bytes = 4u << 20;
// The deepest nesting of JSON lists and objects in a data file.
constexpr int k_max_json_depth = 100;

// The whole of a regular file of at most `max_bytes`; nothing with `error` set otherwise (a missing
// file, a folder, a device, a FIFO, a larger file). Never blocks on a FIFO or device.
std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t max_bytes,
                                             std::string& error);

// True when `file`, after resolving every link, lies inside `folder` (also resolved); else false with
// `error` set.
bool resolves_inside(const std::filesystem::path& file, const std::filesystem::path& folder,
                     std::string& error);

// Parses JSON text of any size up to the file limit, refusing nesting deeper than k_max_json_depth and
// numbers too large for a double; never throws.
std::optional<nlohmann::json> parse_json(const std::string& text, std::string& error);

// Checked reads of JSON numbers: false unless `j` is a number that fits the type (a finite float; a
// whole number within 32 bits).
bool json_to_float(const nlohmann::json& j, float& out);
bool json_to_int(const nlohmann::json& j, int& out);
bool json_to_double(const nlohmann::json& j, double& out);

// A JSON value as text with every string byte kept readable: bytes that are not UTF-8 become U+FFFD.
std::string dump_json(const nlohmann::json& j, int indent = -1);

}  // namespace pf
