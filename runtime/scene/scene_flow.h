#pragma once
// The scene flow behind platform/scene.h: the build list, pending loads, and the replacement of the
// running scene at the end of a frame.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "runtime/scene/scene_reader.h"

namespace pf {

class SceneFlow : public System {
public:
    // Fills a scene holder (a template whose children become the scene's roots) in code.
    using SceneBuilder = std::function<void(Object& holder)>;

    explicit SceneFlow(World& world) : System(SystemOrder::SceneFlow), world_(world) {}

    // Scene names in build order; names that could reach outside the content folder are refused.
    bool set_build_list(std::vector<std::string> names);
    const std::vector<std::string>& build_list() const { return build_list_; }
    int index_of(std::string_view name) const;
    // A scene built in code instead of read from `scenes/NAME.json` of the content folder.
    void register_scene(std::string name, SceneBuilder builder);
    // A scene of the build list read from `scenes/FILE.json` instead (several scenes may share a file).
    // FILE must be a plain name; false otherwise.
    bool set_scene_file(std::string name, std::string file);

    // Queues a change for the end of the frame; false (and a log line) for a name not in the list.
    bool request(std::string_view name, scene::LoadMode mode,
                 std::shared_ptr<scene::LoadProgress> progress = {});
    // Replaces the scene right now (start-up, tools, tests). False when it could not be built.
    bool load_now(std::string_view name);
    bool pending() const { return pending_ != nullptr; }

    scene::SceneInfo active() const { return active_; }
    int add_listener(scene::LoadedFn fn);
    void remove_listener(int id);

    void on_frame_end() override;

private:
    struct Pending {
        std::string name;
        scene::LoadMode mode;
        std::shared_ptr<scene::LoadProgress> progress;
        bool built = false;
        SceneRead read;
    };

    SceneRead build(const std::string& name);
    std::string file_of(const std::string& name) const;
    void replace(Pending& p);
    void drop(Pending& p);

    World& world_;
    std::vector<std::string> build_list_;
    std::vector<std::pair<std::string, SceneBuilder>> builders_;
    std::map<std::string, std::string> files_;
    std::unique_ptr<Pending> pending_;
    scene::SceneInfo active_;
    std::vector<std::pair<int, scene::LoadedFn>> listeners_;
    int next_listener_ = 1;
};

// Instances a scene read into the running scene: the holder's children become roots, with references
// among them pointing at the copies, and the roots marked "persistent" survive later loads.
// Returns the new roots; the holder itself is left as it was.
std::vector<Object*> instantiate_scene(World& world, const SceneRead& read);

}  // namespace pf
