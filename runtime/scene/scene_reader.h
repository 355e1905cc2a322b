#pragma once
// Reads scene and template files into template trees. Nothing reaches the running scene here: a scene
// is read into a detached holder template whose children are the scene's roots, so that a file with
// any error can be thrown away whole.
//
// Scene file:    {"objects": [OBJECT, ...]}
// Template file: {"template": OBJECT}
// OBJECT:        {"name": "Cart", "tag": "Player", "layer": 9, "active": true, "persistent": false,
//                 "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                 "components": [{"type": "Name", "enabled": true, "fields": {"Field": VALUE}}],
//                 "children": [OBJECT, ...],
//                 "template": "Name", "overrides": [OVERRIDE, ...],
//                 "build": {"builder": "Name", ...arguments}}
// OVERRIDE:      {"path": "Gate/Bar", "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//                 "type": "Name", "fields": {"Field": VALUE}}: a new local transform or new field values
//                 (or both) for the object at that path below the instance; no path: the instance.
// VALUE by field kind: bool, int, float, string as in JSON; vec2/vec3 [x, y(, z)]; color [r, g, b(, a)];
// quat [x, y, z, w]; enums by the name of the value ("Shape": "Capsule"); object and component
// references as a path from the top of the file ("Track/Rail1"), or null; assets by name, or null;
// records as objects of their fields ({"Place": "Track/Rail1", "Wait": 2}; a field left out keeps its
// default); array fields as JSON arrays.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "runtime/scene/scene_error.h"

namespace pf {

// Limits no real content comes near, so that no file can make the reader work without bound. Files
// are at most k_max_data_file_bytes and nest JSON at most k_max_json_depth deep (runtime/scene/json_file.h).
constexpr long k_max_scene_objects = 100000;  // objects one file makes, with its templates and builders
constexpr int k_max_object_depth = 40;        // levels of objects below the top of a file, templates included
constexpr int k_max_template_nesting = 16;    // templates that instance templates that instance ...
constexpr std::size_t k_max_scene_errors = 100;  // errors reported for one file; the rest are left out

struct SceneRead {
    Object* root = nullptr;  // null when there were errors (nothing is left behind)
    std::vector<SceneError> errors;
    std::vector<std::string> persistent_roots;  // names of roots marked "persistent"
};

// `label` names the source in errors. The scene holder is a template named `holder_name`.
SceneRead read_scene_text(World& world, Resources& resources, const std::string& text,
                          const std::string& label, const std::string& holder_name);
SceneRead read_scene_file(World& world, Resources& resources, const std::filesystem::path& file);
SceneRead read_template_text(World& world, Resources& resources, const std::string& text,
                             const std::string& label);
SceneRead read_template_file(World& world, Resources& resources, const std::filesystem::path& file);

// Reads a scene or template file (whichever it holds) and reports every error, building nothing
// that stays.
std::vector<SceneError> validate_file(World& world, Resources& resources, const std::filesystem::path& file);

}  // namespace pf
