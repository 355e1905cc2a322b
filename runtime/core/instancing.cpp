// Instancing: a deep copy of an object tree with its components and described field values.
#include <unordered_map>

#include "runtime/core/world_impl.h"

namespace pf {

namespace {

// Pairs each copied object and component with its copy. It has to be complete before remap is
// first called, because a target not found here is taken to lie outside the copied trees.
struct CopyMap {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;

    // References that point inside the source tree are redirected to the copy.
    Value remap(const Value& v) const {
        // A handle to something outside the copied trees comes back unchanged, so the copy shares
        // that target with its source.
        if (const auto* o = v.as<Handle<Object>>()) {
            auto it = objects.find(o->get());
            return it != objects.end() ? Value(Handle<Object>(it->second)) : v;
        }
        if (const auto* c = v.as<Handle<Component>>()) {
            auto it = components.find(c->get());
            return it != components.end() ? Value(Handle<Component>(it->second)) : v;
        }
        // Lists are rebuilt element by element through remap itself, so handles in nested lists
        // are redirected too.
        if (const auto* list = v.as<Value::List>()) {
            Value::List out;
            out.reserve(list->size());
            for (const Value& e : *list) out.push_back(remap(e));
            return Value(std::move(out));
        }
        return v;
    }
};

}  // namespace

// Works in passes whose order matters: objects with bare components, then field values, then
// placement, then registration and activation. The result holds one root per source, in the order
// of `sources`, and is empty when there are none.
std::vector<Object*> World::clone_trees(const std::vector<const Object*>& sources, Object* parent,
                                        bool as_template, const Placement* placement) {
    CopyMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    // First the objects and empty components, so that every inner reference has somewhere to go.
    auto copy_objects = [&](auto& self, const Object& from, Object* to_parent) -> Object* {
        std::unique_ptr<Object> owned(new Object(*this, from.name_));
        Object* to = owned.get();
        to->tag_ = from.tag_;
        to->layer_ = from.layer_;
        to->active_self_ = from.active_self_;
        to->local_position_ = from.local_position_;
        to->local_rotation_ = from.local_rotation_;
        to->local_scale_ = from.local_scale_;
        to->parent_ = to_parent;
        if (to_parent) {
            to_parent->children_.push_back(std::move(owned));
        } else if (as_template) {
            // Only the root carries the mark; is_template climbs to the root and reads it there.
            to->template_root_ = true;
            impl_->templates.push_back(std::move(owned));
        } else {
            impl_->roots.push_back(std::move(owned));
        }
        map.objects[&from] = to;
        for (const auto& c : from.components_) {
            // A component skipped here gets no entry in the map, so a field that refers to it
            // keeps pointing at the source's component.
            if (c->destroy_requested_ || !c->type_->create) continue;
            std::unique_ptr<Component> copy = c->type_->create();
            Component* raw = copy.get();
            // Wired by hand rather than through Object::attach, which would register the component
            // before its fields are filled.
            raw->object_ = to;
            raw->type_ = c->type_;
            raw->enabled_ = c->enabled_;
            to->components_.push_back(std::move(copy));
            map.components[c.get()] = raw;
            pairs.emplace_back(c.get(), raw);
        }
        for (const auto& child : from.children_)
            if (!child->destroy_requested_) self(self, *child, to);
        return to;
    };
    std::vector<Object*> roots;
    for (const Object* source : sources) roots.push_back(copy_objects(copy_objects, *source, parent));

    // References between all the copies are remapped, so copies made together may point at each other.
    for (auto [from, to] : pairs)
        for (const FieldDesc& f : from->type_->fields) f.set(*to, map.remap(f.get(*from)));

    // Placed before its components wake, so that awake sees the final placement.
    if (placement)
        for (Object* root : roots) root->set_position_and_rotation(placement->position, placement->rotation);
    // Copies that are templates, or hang below one, stay unregistered and are not activated. For
    // the rest, every component is registered before the first root is activated.
    if (!as_template && !(parent && parent->is_template())) {
        for (auto [from, to] : pairs) register_component(*to);
        for (Object* root : roots) refresh_activation(*root);
    }
    return roots;
}

Object* World::instantiate(const Object& source, Object* parent) {
    // One source gives exactly one root, so front() has an element to return.
    return clone_trees({&source}, parent, false, nullptr).front();
}

Object* World::instantiate(const Object& source, Vec3 position, Quat rotation, Object* parent) {
    Placement placement{position, rotation};
    return clone_trees({&source}, parent, false, &placement).front();
}

Object* World::instantiate_template(const Object& source) {
    return clone_trees({&source}, nullptr, true, nullptr).front();
}

// The children are copied in a single call, so references among siblings lead to the copies. The
// holder is not copied: the results become roots of the scene, and a field that refers to the
// holder still refers to the original.
std::vector<Object*> World::instantiate_children(const Object& holder) {
    std::vector<const Object*> sources;
    for (const auto& child : holder.children_)
        if (!child->destroy_requested_) sources.push_back(child.get());
    return clone_trees(sources, nullptr, false, nullptr);
}

}  // namespace pf
