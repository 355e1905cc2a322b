#pragma once
// Scene flow: one scene runs at a time, and opening another throws the current one away. Scenes are known by
// the names of the build list and by their index in it; a name outside the build list never loads (and never
// reaches a file). A requested load takes effect at the end of the frame; an asynchronous one prepares the
// scene over the next frames and then replaces the current one. Every scene change sets the time scale back
// to 1 first. Root objects marked with `keep_across_loads` survive.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace pf {
class Object;
class World;
}  // namespace pf

namespace pf::scene {

enum class LoadMode { AtOnce, Async };

struct SceneInfo {
    std::string name;
    int build_index = -1;  // -1: no scene loaded yet
};

// Progress of an asynchronous load, shared with the caller.
struct LoadProgress {
    float progress = 0;  // 0..1; 1 once the scene has replaced the last
    bool done = false;
    bool failed = false;  // the scene could not be built; the current one stays
};

// The game's scenes of `world` in build order. Names that could reach outside the content folder are
// refused (false, nothing changed).
bool set_build_list(World& world, std::vector<std::string> names);
// Scene NAME of the build list is read from `scenes/FILE.json` (several scenes may share a file).
// FILE must be a plain name; false otherwise.
bool set_scene_file(World& world, std::string name, std::string file);

// Requests a scene by name or build index. An unknown name or index is logged and changes nothing.
void load(std::string_view name);
void load(int build_index);
std::shared_ptr<const LoadProgress> load_async(std::string_view name);
std::shared_ptr<const LoadProgress> load_async(int build_index);

SceneInfo active();
int build_index_of(std::string_view name);  // -1 when not in the build list
int scene_count();

// Called once a scene has replaced the last. Returns an id for `remove_loaded_listener`.
using LoadedFn = std::function<void(const SceneInfo&, LoadMode)>;
int add_loaded_listener(LoadedFn fn);
void remove_loaded_listener(int id);

// Marks the root of `object` to survive scene changes.
void keep_across_loads(Object& object);

// Builders expand a compact description in scene data (`"build": {"builder": NAME, ...}`) into
// objects below the object that holds it. Nested JSON objects arrive as lists of [key, value] pairs.
// A builder returns an empty string on success, else what is wrong with its arguments.
using BuildArgs = std::map<std::string, Value, std::less<>>;
using Builder = std::function<std::string(Object& target, const BuildArgs& args)>;
void register_builder(std::string name, Builder builder);

}  // namespace pf::scene
