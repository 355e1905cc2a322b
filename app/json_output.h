#pragma once
// Writes a JSON document the app makes (a recording, a ride report) to a file.

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace pf {

// False, with `error` saying what could not be written, when the file cannot be written.
inline bool write_json_file(const std::string& path, const nlohmann::json& doc, const std::string& what,
                            std::string& error) {
    std::ofstream f(path);
    f << doc.dump(1) << '\n';
    if (f) return true;
    error = "cannot write the " + what + " to " + path;
    return false;
}

}  // namespace pf
