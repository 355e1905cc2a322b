#pragma once
// One problem found in scene data: the file, the object path inside it, the field, and what is wrong.

#include <string>

namespace pf {

struct SceneError {
    std::string file;
    std::string path;   // object path inside the scene or template; empty for the whole file
    std::string field;  // "Type.Field", a key of the object, or empty
    std::string message;

    // "file: path: field: message", leaving out the empty parts.
    std::string text() const {
        std::string out = file;
        if (!path.empty()) out += ": " + path;
        if (!field.empty()) out += ": " + field;
        return out + ": " + message;
    }
};

}  // namespace pf
