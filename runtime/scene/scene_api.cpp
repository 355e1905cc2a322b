// platform/scene.h on the current world's scene flow.
#include "platform/log.h"
#include "runtime/scene/scene_flow.h"

namespace pf::scene {

namespace {
// Looked up at each call, so these functions follow whichever world is current.
SceneFlow& flow() { return World::current().system<SceneFlow>(); }

// An empty result means the index was out of range. No scene can be confused with it, because the
// build list refuses empty names.
std::string name_at(int build_index) {
    const auto& list = flow().build_list();
    if (build_index >= 0 && build_index < static_cast<int>(list.size())) return list[build_index];
    log_error("no scene has build index " + std::to_string(build_index) + "; the current scene stays");
    return {};
}
}  // namespace

bool set_build_list(World& world, std::vector<std::string> names) {
    return world.system<SceneFlow>().set_build_list(std::move(names));
}

bool set_scene_file(World& world, std::string name, std::string file) {
    return world.system<SceneFlow>().set_scene_file(std::move(name), std::move(file));
}

// Only queues the change: the running scene goes on until the frame ends. An unknown name is
// logged by request() and its result dropped here.
void load(std::string_view name) { flow().request(name, LoadMode::AtOnce); }

void load(int build_index) {
    std::string name = name_at(build_index);
    if (!name.empty()) load(name);
}

std::shared_ptr<const LoadProgress> load_async(std::string_view name) {
    // Shared with the flow, which goes on updating it while the caller polls a const view.
    auto progress = std::make_shared<LoadProgress>();
    flow().request(name, LoadMode::Async, progress);
    return progress;
}

std::shared_ptr<const LoadProgress> load_async(int build_index) {
    std::string name = name_at(build_index);
    if (!name.empty()) return load_async(name);
    auto failed = std::make_shared<LoadProgress>();
    // Already finished, so a caller that waits for `done` stops at once instead of polling for a
    // load that was never queued.
    failed->failed = failed->done = true;
    return failed;
}

SceneInfo active() { return flow().active(); }
int build_index_of(std::string_view name) { return flow().index_of(name); }
int scene_count() { return static_cast<int>(flow().build_list().size()); }
int add_loaded_listener(LoadedFn fn) { return flow().add_listener(std::move(fn)); }
void remove_loaded_listener(int id) { flow().remove_listener(id); }

// The mark goes on the root, so passing any child keeps its whole tree.
void keep_across_loads(Object& object) { object.root()->set_persistent(true); }

}  // namespace pf::scene
