#include <algorithm>
#include <typeinfo>

#include "runtime/render/drawables.h"
#include "runtime/render/render_settings.h"

namespace pf {

namespace {
template <class T>
void take(Component* c, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
}

void walk(Object& o, Drawables& d) {
    if (!o.active_in_hierarchy()) return;
    for (Component* c : o.components()) {
        if (!c->enabled()) continue;
        // Most components drawn are plain mesh renderers: an exact type check spares them the
        // chain of casts below, which is slow for a type with two bases.
        if (typeid(*c) == typeid(MeshRenderer)) {
            d.meshes.push_back(static_cast<MeshRenderer*>(c));
            continue;
        }
        take(c, d.meshes);
        take(c, d.sprites);
        take(c, d.particles);
        take(c, d.texts);
        take(c, d.canvases);
        take(c, d.cameras);
        if (!d.light) d.light = dynamic_cast<Light*>(c);
        if (!d.atmosphere) d.atmosphere = dynamic_cast<Atmosphere*>(c);
    }
    for (Object* child : o.children()) walk(*child, d);
}
}  // namespace

Drawables gather_drawables(const World& world) {
    Drawables d;
    for (Object* root : world.roots()) walk(*root, d);
    if (const auto* settings = world.find_system<RenderSettings>()) {
        d.sky = settings->sky.get();
        d.ambient = settings->ambient;
    }
    std::stable_sort(d.cameras.begin(), d.cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return d;
}

}  // namespace pf
