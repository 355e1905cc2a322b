/*
 * Keeps a world's objects, drives the lifecycle hooks of their components and removes them in
 * batches. The root and template lists own the object trees, while the phase lists, pending starts
 * and destroy queues hold raw pointers into them. refresh_activation wakes and enables components
 * and queues their starts, run_starts starts them, and run_phase updates those that are both live
 * and started. A destroy request marks and queues; flush_destroyed then runs the closing hooks,
 * clears the raw pointers and frees the memory.
 */
#include "platform/world.h"

#include <algorithm>
#include <unordered_map>

#include "platform/log.h"
#include "runtime/core/world_impl.h"

namespace pf {

namespace {
World* g_current = nullptr;

void collect_subtree(Object& root, std::vector<Object*>& out) {
    out.push_back(&root);
    for (Object* c : root.children()) collect_subtree(*c, out);
}
}  // namespace

World::World() : impl_(std::make_unique<Impl>()) {
    // Worlds nest: the newest becomes current, and its destructor puts back the one remembered
    // here.
    previous_current_ = g_current;
    g_current = this;
}

World::~World() {
    // Sequences go first, while the components that own them still exist. The write listeners
    // point into the systems, so that list is emptied before the systems are freed.
    for (auto& s : impl_->sequences)
        if (s.handle) s.handle.destroy();
    impl_->sequences.clear();
    impl_->calls.clear();
    impl_->roots.clear();
    impl_->templates.clear();
    impl_->write_listeners.clear();
    impl_->systems.clear();
    // A world destroyed while a newer one is current leaves the newer one in place.
    if (g_current == this) g_current = previous_current_;
}

World& World::current() {
    assert(g_current && "no World exists");
    return *g_current;
}

World* World::current_or_null() { return g_current; }

Object* World::create_object(std::string name, Object* parent) {
    std::unique_ptr<Object> owned(new Object(*this, std::move(name)));
    Object* o = owned.get();
    o->parent_ = parent;
    (parent ? parent->children_ : impl_->roots).push_back(std::move(owned));
    // request_destroy marked the parent's subtree before this child existed, so the child has to
    // be marked on its own.
    if (parent && parent->destroy_requested_) request_destroy(*o);
    return o;
}

Object* World::create_template(std::string name) {
    std::unique_ptr<Object> owned(new Object(*this, std::move(name)));
    // flush_destroyed reads this flag to know that the templates list, not roots, owns this
    // parentless object.
    owned->template_root_ = true;
    Object* o = owned.get();
    impl_->templates.push_back(std::move(owned));
    return o;
}

std::vector<Object*> World::roots() const {
    std::vector<Object*> out;
    for (const auto& r : impl_->roots)
        if (!r->destroy_requested_) out.push_back(r.get());
    return out;
}

std::vector<Object*> World::templates() const {
    std::vector<Object*> out;
    for (const auto& r : impl_->templates)
        if (!r->destroy_requested_) out.push_back(r.get());
    return out;
}

Object* World::find(std::string_view path) const {
    // "Arena/Door/Lock" splits at 5 into "Arena", matched against the roots, and "Door/Lock",
    // handed to find_child. Without a slash, substr takes the whole path. Root names may repeat,
    // so a missing or inactive hit moves on to the next root of that name.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : impl_->roots) {
        if (r->destroy_requested_ || r->name_ != first) continue;
        Object* hit = slash == std::string_view::npos ? r.get() : r->find_child(path.substr(slash + 1));
        if (hit && hit->active_in_hierarchy()) return hit;
    }
    return nullptr;
}

std::vector<Object*> World::find_with_tag(std::string_view tag) const {
    std::vector<Object*> out, all;
    for (Object* r : roots()) collect_subtree(*r, all);
    for (Object* o : all)
        if (o->compare_tag(tag) && o->active_in_hierarchy()) out.push_back(o);
    return out;
}

System* World::find_system(std::type_index type) const {
    for (const auto& [t, s] : impl_->systems)
        if (t == type) return s.get();
    return nullptr;
}

void World::add_system(std::unique_ptr<System> system, const std::type_info& type) {
    // The first system to claim an order keeps it. A later one is still stored, where find_system
    // can return it, but it gets neither a place nor write notifications.
    System*& place = impl_->systems_in_order[static_cast<size_t>(system->order())];
    if (place) {
        log_error("world: " + demangled_type_name(type) +
                  " is given the frame place of another system; it never runs");
    } else {
        place = system.get();
        if (auto* listener = dynamic_cast<ObjectWriteListener*>(system.get()))
            impl_->write_listeners.push_back(listener);
    }
    impl_->systems.emplace_back(type, std::move(system));
}

// ---- lifecycle ----

void World::register_component(Component& c) {
    uint32_t phases = c.type().phases;
    if (phases & k_phase_fixed_update) impl_->phase_fixed.push_back(&c);
    if (phases & k_phase_update) impl_->phase_update.push_back(&c);
    if (phases & k_phase_late_update) impl_->phase_late.push_back(&c);
}

void World::refresh_activation(Object& root) {
    // The objects are gathered before any hook runs, so those a hook adds to the subtree are not
    // visited in this pass.
    std::vector<Object*> objects;
    collect_subtree(root, objects);
    for (Object* o : objects) {
        for (Component* c : o->components()) {
            // Earlier hooks may have changed the hierarchy; read the state afresh.
            bool active = o->active_in_hierarchy() && !c->destroy_requested_;
            if (active) {
                if (!c->awoken_) {
                    // Set before the call, so that a hook which leads back into refresh_activation
                    // cannot wake the component twice. live_ below is set early for the same
                    // reason.
                    c->awoken_ = true;
                    c->awake();
                }
                // awake() may have disabled, deactivated or destroyed the component, so the
                // conditions are tested again here.
                if (c->enabled_ && !c->live_ && o->active_in_hierarchy() && !c->destroy_requested_) {
                    c->live_ = true;
                    c->on_enable();
                    if (!c->started_ && !c->start_queued_) {
                        c->start_queued_ = true;
                        impl_->pending_starts.push_back(c);
                    }
                }
            } else {
                if (c->live_) {
                    c->live_ = false;
                    c->on_disable();
                }
                // When only the component is being destroyed, its object is still active; its
                // sequences then run on until flush_destroyed stops them.
                if (!o->active_in_hierarchy()) stop_sequences(*c);
            }
        }
    }
}

// Calls start() once on each queued component that is live. The loop uses an index and rereads
// size(), because start() may append to the vector and reallocate it.
void World::run_starts() {
    // Starts may enable more components; those start in this same pass.
    for (size_t i = 0; i < impl_->pending_starts.size(); ++i) {
        Component* c = impl_->pending_starts[i];
        if (c->started_ || c->destroy_requested_) continue;
        if (!c->live_) {
            c->start_queued_ = false;  // queued again at its next enable
            continue;
        }
        c->started_ = true;
        c->start();
    }
    impl_->pending_starts.clear();
}

// Calls components in the order they were registered. The flags are tested just before each call,
// so one that an earlier component disabled or destroyed in this phase is skipped.
void World::run_phase(uint32_t phase) {
    auto& list = impl_->phase_list(phase);
    size_t count = list.size();  // components added during the phase wait for their start
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c->live_ || !c->started_ || c->destroy_requested_) continue;
        if (phase == k_phase_fixed_update)
            c->fixed_update();
        else if (phase == k_phase_update)
            c->update();
        else
            c->late_update();
    }
}

// ---- destruction ----

void World::request_destroy(Object& o) {
    // A repeated request does nothing. The whole subtree is marked, but only its top is queued; a
    // child requested before its parent stays queued as well, and flush_destroyed filters it out.
    if (o.destroy_requested_) return;
    std::vector<Object*> objects;
    collect_subtree(o, objects);
    for (Object* obj : objects) {
        obj->destroy_requested_ = true;
        obj->mark_dead();
        for (auto& c : obj->components_) {
            c->destroy_requested_ = true;
            c->mark_dead();
        }
    }
    impl_->destroy_objects.push_back(&o);
    for (ObjectWriteListener* l : impl_->write_listeners) l->destroy_requested();
}

void World::destroy(Object* object) {
    if (object) request_destroy(*object);
}

void World::destroy(Component* component) {
    if (!component || component->destroy_requested_) return;
    component->destroy_requested_ = true;
    component->mark_dead();
    impl_->destroy_components.push_back(component);
    for (ObjectWriteListener* l : impl_->write_listeners) l->destroy_requested();
}

void World::destroy_immediately(Object* object) {
    if (!object) return;
    // The flush also removes everything else already queued, and it runs even if this object had
    // been requested before.
    request_destroy(*object);
    flush_destroyed();
}

void World::clear_scene() {
    // roots() returns a separate vector, and persistent roots stay, as do templates nobody asked
    // to destroy.
    for (Object* r : roots())
        if (!r->persistent_) request_destroy(*r);
    flush_destroyed();
}

void World::flush_destroyed() {
    // on_destroy may ask for more destruction: loop until nothing is left.
    while (!impl_->destroy_objects.empty() || !impl_->destroy_components.empty()) {
        // The batch is taken out of the members, so requests made by the hooks below collect there
        // for the next round.
        std::vector<Object*> objects = std::move(impl_->destroy_objects);
        std::vector<Component*> components = std::move(impl_->destroy_components);
        impl_->destroy_objects.clear();
        impl_->destroy_components.clear();

        // Only the topmost requested objects are removed from their parents; the rest go with them.
        auto below_another = [&](Object* o) {
            return std::any_of(objects.begin(), objects.end(),
                               [o](Object* other) { return o->is_child_of(*other); });
        };
        std::erase_if(objects, below_another);
        // A component on a dying object, or on one below it, is found by the subtree walk. Keeping
        // it here too would put it in dying twice.
        std::erase_if(components, [&](Component* c) {
            Object* owner = c->object_;
            return std::any_of(objects.begin(), objects.end(),
                               [owner](Object* o) { return o == owner || owner->is_child_of(*o); });
        });

        std::vector<Component*> dying;
        for (Object* root : objects) {
            // Children are pushed in reverse, so they pop in their own order and parents come
            // before children: R with children A and B, where A holds A1, gives R, A, A1, B.
            std::vector<Object*> stack{root};
            while (!stack.empty()) {
                Object* o = stack.back();
                stack.pop_back();
                for (auto& c : o->components_) dying.push_back(c.get());
                for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
                    stack.push_back(it->get());
            }
        }
        dying.insert(dying.end(), components.begin(), components.end());

        // All hooks of the batch run before any of it is freed, so one dying component can still
        // reach another. on_disable comes before on_destroy, and a component that never awoke gets
        // no on_destroy.
        for (Component* c : dying) {
            if (c->live_) {
                c->live_ = false;
                c->on_disable();
            }
            if (c->awoken_) c->on_destroy();
            stop_sequences(*c);
        }
        sweep_sequences();
        // The raw pointers must leave these lists before their owners are erased below. The test
        // also matches components the hooks have just asked to destroy; those lose their entries
        // now and are freed in the next round.
        auto is_dying = [](Component* c) { return c->destroy_requested_; };
        std::erase_if(impl_->phase_fixed, is_dying);
        std::erase_if(impl_->phase_update, is_dying);
        std::erase_if(impl_->phase_late, is_dying);
        std::erase_if(impl_->pending_starts, is_dying);
        std::erase_if(impl_->calls, [](const auto& call) { return !call->target; });

        for (Component* c : components) {
            std::erase_if(c->object_->components_, [c](const auto& p) { return p.get() == c; });
        }
        for (Object* o : objects) {
            // Erasing the owning pointer frees the object along with the children it owns, which
            // is why only topmost objects remain in the batch.
            auto& from =
                o->parent_ ? o->parent_->children_ : (o->template_root_ ? impl_->templates : impl_->roots);
            std::erase_if(from, [o](const auto& p) { return p.get() == o; });
        }
    }
}

}  // namespace pf
