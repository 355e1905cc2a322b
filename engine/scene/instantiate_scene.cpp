#include "engine/scene/scene_flow.h"

namespace pf {

std::vector<Object*> instantiate_scene(World& world, const Object& holder) {
    // The holder is inactive, so its copy wakes nothing; each root wakes as it moves out, in order.
    Object* copy = world.instantiate(holder);
    std::vector<Object*> roots = copy->children();
    for (Object* r : roots) r->set_parent(nullptr, false);
    world.destroy_immediately(copy);
    return roots;
}

}  // namespace pf
