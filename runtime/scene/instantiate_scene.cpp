#include <algorithm>

#include "runtime/scene/scene_flow.h"

namespace pf {

std::vector<Object*> instantiate_scene(World& world, const SceneRead& read) {
    // Every root of the scene exists before the first of them wakes.
    const auto& keep = read.persistent_roots;
    std::vector<Object*> roots = world.instantiate_children(*read.root);
    for (Object* r : roots)
        if (std::find(keep.begin(), keep.end(), r->name()) != keep.end()) r->set_persistent(true);
    return roots;
}

}  // namespace pf
