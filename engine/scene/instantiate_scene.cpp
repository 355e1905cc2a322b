#include <algorithm>

#include "engine/scene/scene_flow.h"

namespace pf {

std::vector<Object*> instantiate_scene(World& world, const SceneRead& read) {
    // The holder is inactive, so its copy wakes nothing; each root wakes as it moves out, in order.
    const auto& keep = read.persistent_roots;
    Object* copy = world.instantiate(*read.root);
    std::vector<Object*> roots = copy->children();
    for (Object* r : roots) {
        r->set_parent(nullptr, false);
        if (std::find(keep.begin(), keep.end(), r->name()) != keep.end()) r->set_persistent(true);
    }
    world.destroy_immediately(copy);
    return roots;
}

}  // namespace pf
