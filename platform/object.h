#pragma once
// Scene objects: a name, a tag, a layer, an own active flag, a transform relative to the parent and
// an ordered list of components and children.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace pf {

class World;

enum class Space { World, Self };

class Object : public Trackable {
public:
    ~Object() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    // Activation. Deactivating stops the timed sequences of every component below.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);
    // A template is never active in the hierarchy; it is the source that instancing copies.
    bool is_template() const;
    // Destruction has been requested (the handle already tests false).
    bool destroy_requested() const { return destroy_requested_; }
    // Survives scene loads; only root objects can be marked.
    void set_persistent(bool persistent) { persistent_ = persistent; }
    bool persistent() const { return persistent_; }

    // Hierarchy. Children keep their order; destroyed children are skipped.
    Object* parent() const { return parent_; }
    Object* root();
    std::vector<Object*> children() const;
    int child_count() const;
    Object* child(int index) const;
    int sibling_index() const;
    // A direct child by name, or a path "a/b/c" of names below this object.
    Object* find_child(std::string_view name_or_path) const;
    // The first object of that name anywhere below this one, depth first.
    Object* find_descendant(std::string_view name) const;
    bool is_child_of(const Object& ancestor) const;
    // Path of names from the root, joined with '/'.
    std::string path() const;
    // Null parent makes this a root object.
    void set_parent(Object* parent, bool keep_world_placement = true);

    // Transform: local values are relative to the parent.
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat q);
    void set_local_scale(Vec3 s);
    void set_local_euler_angles(Vec3 degrees) { set_local_rotation(Quat::euler(degrees)); }
    // Both at once, heard as one write. A rotation already of unit length (to float precision) is
    // kept as given, so a local pose read back from this object is put back exactly.
    void set_local_position_and_rotation(Vec3 p, Quat q);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    Vec3 lossy_scale() const;
    void set_position(Vec3 p);
    void set_rotation(Quat q);
    void set_euler_angles(Vec3 degrees) { set_rotation(Quat::euler(degrees)); }
    void set_position_and_rotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }
    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 euler_degrees, Space space = Space::Self);
    void look_at(Vec3 target, Vec3 up = Vec3::up());

    // Components.
    template <class T>
    T* add_component();
    Component* add_component(const TypeInfo& type);
    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    // This object and everything below it, in hierarchy order.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    std::vector<Component*> components() const;

    // Calls the described method of that name on every component of this object that has it.
    // Returns whether any component had it.
    bool send_message(std::string_view method, const Value& arg = {});

private:
    friend class World;
    Object(World& world, std::string name);
    Component* attach(std::unique_ptr<Component> component, const TypeInfo& type);
    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive, bool first_only) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool destroy_requested_ = false;
    bool persistent_ = false;
    bool template_root_ = false;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_ = Vec3::one();
    // Every write of the local transform or the layer ends here.
    void written();
};

template <class T>
T* Object::add_component() {
    const TypeInfo& info = type_info_of<T>();
    return static_cast<T*>(attach(std::make_unique<T>(), info));
}

template <class T>
T* Object::get_component() const {
    for (const auto& c : components_)
        if (!c->destroy_requested_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroy_requested_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void Object::collect_in_children(std::vector<T*>& out, bool include_inactive, bool first_only) const {
    if (destroy_requested_ || (!include_inactive && !active_in_hierarchy())) return;
    for (const auto& c : components_) {
        if (c->destroy_requested_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (first_only) return;
        }
    }
    for (const auto& child : children_) {
        child->collect_in_children(out, include_inactive, first_only);
        if (first_only && !out.empty()) return;
    }
}

template <class T>
T* Object::get_component_in_children(bool include_inactive) const {
    std::vector<T*> out;
    collect_in_children(out, include_inactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Object::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    collect_in_children(out, include_inactive, false);
    return out;
}

template <class T>
T* Object::get_component_in_parent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

}  // namespace pf

#include "platform/describe.h"
