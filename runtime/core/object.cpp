/*
 * Implements the object tree. A parent owns its children and components, and the world owns the
 * roots. Only local transforms are stored; world values are computed on request by walking the
 * parents, so they cannot go stale but cost more the deeper the object sits. Transform and layer
 * setters end in written(), which tells the world's listeners. Destruction is a flag at this
 * level: flagged children stay in the vectors, and the child lookups pass over them. Template
 * trees share this code but are kept from registration and activation.
 */
#include "platform/object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "runtime/core/world_impl.h"

namespace pf {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() {
    // Components go before children, as they may still look at them.
    components_.clear();
    children_.clear();
}

void Object::set_layer(int layer) {
    layer_ = clamp(layer, 0, 31);
    written();
}

void Object::written() {
    for (ObjectWriteListener* l : world_->impl_->write_listeners) l->object_written(*this);
}

bool Object::active_in_hierarchy() const {
    for (const Object* o = this; o; o = o->parent_) {
        // The mark on a template's root makes everything below it inactive, whatever the objects'
        // own flags say.
        if (!o->active_self_ || o->template_root_) return false;
    }
    return true;
}

bool Object::is_template() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return o->template_root_;
}

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    // A template only stores the flag; clone_trees carries it over to the copies.
    if (!is_template()) world_->refresh_activation(*this);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::vector<Object*> Object::children() const {
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (const auto& c : children_)
        if (!c->destroy_requested_) out.push_back(c.get());
    return out;
}

int Object::child_count() const {
    return static_cast<int>(std::count_if(children_.begin(), children_.end(),
                                          [](const auto& c) { return !c->destroy_requested_; }));
}

Object* Object::child(int index) const {
    for (const auto& c : children_) {
        if (c->destroy_requested_) continue;
        // The index counts only children not being destroyed. With A flagged and B and C alive,
        // child(0) is B. A negative or too large index ends in null.
        if (index-- == 0) return c.get();
    }
    return nullptr;
}

// Counts the same way as child(), so the two agree for a living child. A root gives 0, wherever it
// stands among the roots.
int Object::sibling_index() const {
    if (!parent_) return 0;
    int i = 0;
    for (const auto& c : parent_->children_) {
        if (c.get() == this) return i;
        if (!c->destroy_requested_) ++i;
    }
    return i;
}

// Goes down one level for each part of a path such as "arm/hand". The first living child of that
// name is taken with no going back: if two are called "arm" and only the second has a "hand", the
// result is null. An empty path also gives null, not the object itself.
Object* Object::find_child(std::string_view path) const {
    const Object* at = this;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& c : at->children_) {
            if (!c->destroy_requested_ && c->name_ == part) {
                next = c.get();
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at == this ? nullptr : at);
}

// Searches depth first, so a match deep below an earlier child wins over a direct child further
// on.
Object* Object::find_descendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->destroy_requested_) continue;
        if (c->name_ == name) return c.get();
        if (Object* deeper = c->find_descendant(name)) return deeper;
    }
    return nullptr;
}

bool Object::is_child_of(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Object::set_parent(Object* new_parent, bool keep_world_placement) {
    if (new_parent == parent_) return;
    // A loop of parents would cut the subtree off from the roots and make every walk up to the
    // root endless.
    if (new_parent && (new_parent == this || new_parent->is_child_of(*this))) {
        log_error("set_parent: '" + name_ + "' cannot become a child of its own descendant");
        return;
    }
    if (new_parent && new_parent->is_template() != is_template()) {
        log_error("set_parent: '" + name_ + "' cannot move between a template and the scene");
        return;
    }
    // Read while the old parent is still in place, because these values depend on the whole chain
    // above.
    Vec3 world_pos = position();
    Quat world_rot = rotation();
    Vec3 world_scale = lossy_scale();

    auto& from = parent_ ? parent_->children_ : world_->impl_->roots;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out before the slot is erased; otherwise the erase would destroy this
    // very object.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);
    parent_ = new_parent;
    (new_parent ? new_parent->children_ : world_->impl_->roots).push_back(std::move(self));
    for (ObjectWriteListener* l : world_->impl_->write_listeners) l->object_reparented(*this);

    if (keep_world_placement) {
        set_position(world_pos);
        set_rotation(world_rot);
        Vec3 parent_scale = new_parent ? new_parent->lossy_scale() : Vec3::one();
        // A world scale of 6 under a parent scale of 2 becomes 3 locally. Under a parent scale of
        // almost zero no quotient makes sense, so the world value is kept as it is.
        auto safe_div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        set_local_scale({safe_div(world_scale.x, parent_scale.x), safe_div(world_scale.y, parent_scale.y),
                         safe_div(world_scale.z, parent_scale.z)});
    }
    written();
    // The new ancestors may differ in activity from the old ones, so what is active below has to
    // be worked out again.
    if (!is_template()) world_->refresh_activation(*this);
}

void Object::set_local_position(Vec3 p) {
    local_position_ = p;
    written();
}

void Object::set_local_rotation(Quat q) {
    local_rotation_ = q.normalized();
    written();
}

void Object::set_local_position_and_rotation(Vec3 p, Quat q) {
    local_position_ = p;
    // A rotation already of unit length is stored bit for bit, so setting the same value
    // repeatedly does not make it drift.
    local_rotation_ = std::fabs(dot(q, q) - 1.0f) <= 1e-6f ? q : q.normalized();
    written();
}

void Object::set_local_scale(Vec3 s) {
    local_scale_ = s;
    written();
}

// Each level scales, then turns, then moves, from this object up to the root. With scale 2, no
// rotation and position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
Vec3 Object::transform_point(Vec3 local) const {
    Vec3 v = local;
    for (const Object* o = this; o; o = o->parent_)
        v = o->local_position_ + o->local_rotation_ * pf::scale(o->local_scale_, v);
    return v;
}

namespace {

// An object and the objects above it, from its root down to it, walked without recursion.
class Chain {
public:
    explicit Chain(const Object& o) {
        size_t n = 0;
        for (const Object* p = &o; p; p = p->parent()) ++n;
        // Up to 24 levels fit in the array, which avoids an allocation; a deeper chain uses the
        // vector.
        if (n > fixed_.size()) more_.resize(n);
        data_ = n > fixed_.size() ? more_.data() : fixed_.data();
        size_ = n;
        // Filled from the back, so the root ends up first: in a chain of three, the object goes
        // into slot 2 and the root into slot 0.
        for (const Object* p = &o; p; p = p->parent()) data_[--n] = p;
    }
    const Object* const* begin() const { return data_; }
    const Object* const* end() const { return data_ + size_; }

private:
    std::array<const Object*, 24> fixed_;
    std::vector<const Object*> more_;
    // Points into this object's own storage, so a Chain must not be copied: the copy would still
    // read from the first one.
    const Object** data_ = nullptr;
    size_t size_ = 0;
};

// The identity rotation, written out: turning by it, or multiplying by it, gives back what it is
// applied to (each term it adds is a zero).
inline bool unturned(const Quat& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

// A point in the parent's space brought into the object's own. A scale of exactly one divides
// nothing (a / 1 is a).
inline Vec3 into_local(const Object& o, Vec3 in_parent) {
    // Undoes one level of transform_point in reverse order: move back, turn back, divide by the
    // scale. In the example there, (7, 0, 0) goes to (2, 0, 0) and then (1, 0, 0).
    const Vec3 moved = in_parent - o.local_position();
    const Vec3 unrotated = unturned(o.local_rotation()) ? moved : o.local_rotation().inverse() * moved;
    const Vec3 s = o.local_scale();
    if (s.x == 1.0f && s.y == 1.0f && s.z == 1.0f) return unrotated;
    // On an axis scaled to almost nothing, all local values land on nearly the same spot, so 0
    // stands for them.
    auto safe_div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; };
    return {safe_div(unrotated.x, s.x), safe_div(unrotated.y, s.y), safe_div(unrotated.z, s.z)};
}

}  // namespace

Vec3 Object::inverse_transform_point(Vec3 world) const {
    Vec3 v = world;
    for (const Object* o : Chain(*this)) v = into_local(*o, v);
    return v;
}

Vec3 Object::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

Quat Object::rotation() const {
    const Chain chain(*this);
    Quat q = (*chain.begin())->local_rotation_;
    for (auto it = chain.begin() + 1; it != chain.end(); ++it) q = q * (*it)->local_rotation_;
    return q;
}

Vec3 Object::lossy_scale() const {
    return parent_ ? pf::scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

void Object::set_position(Vec3 p) { set_local_position(parent_ ? parent_->inverse_transform_point(p) : p); }

// The world rotation is the parent's times the local one, so the parent's inverse goes on the
// left.
void Object::set_rotation(Quat q) { set_local_rotation(parent_ ? parent_->rotation().inverse() * q : q); }

// Both are placed before the one write is heard.
void Object::set_position_and_rotation(Vec3 p, Quat q) {
    if (!parent_) {
        local_position_ = p;
        local_rotation_ = q.normalized();
    } else {
        // One walk down from the root gives the parent's rotation and the point in its space.
        Vec3 v = p;
        // Set on the first pass, which always happens because parent_ is not null. Starting from
        // the root's rotation gives the same product as rotation().
        Quat above;
        bool root = true;
        for (const Object* o : Chain(*parent_)) {
            if (root)
                above = o->local_rotation_;
            else if (!unturned(o->local_rotation_))
                above = above * o->local_rotation_;
            root = false;
            v = into_local(*o, v);
        }
        local_position_ = v;
        local_rotation_ = (above.inverse() * q).normalized();
    }
    written();
}

void Object::translate(Vec3 delta, Space space) {
    // In Space::Self the delta is turned but not scaled, so its length is in world units.
    set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Object::rotate(Vec3 euler_degrees, Space space) {
    Quat r = Quat::euler(euler_degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        set_local_rotation(local_rotation_ * r);
    else
        set_rotation(r * rotation());
}

void Object::look_at(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (dir.length_squared() > 1e-12f) set_rotation(Quat::look_rotation(dir, up));
}

Component* Object::add_component(const TypeInfo& type) {
    if (!type.create) {
        log_error("add_component: type '" + type.name + "' cannot be created");
        return nullptr;
    }
    return attach(type.create(), type);
}

Component* Object::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    Component* c = component.get();
    // The owner and type are set before registration, so that the world gets a component that
    // knows both.
    c->object_ = this;
    c->type_ = &type;
    components_.push_back(std::move(component));
    // A component added to an object that is already going shares its fate: it is marked dead and
    // not registered, yet the caller still gets the pointer.
    if (destroy_requested_) {
        c->destroy_requested_ = true;
        c->mark_dead();
        return c;
    }
    if (!is_template()) {
        world_->register_component(*c);
        if (active_in_hierarchy()) world_->refresh_activation(*this);
    }
    return c;
}

std::vector<Component*> Object::components() const {
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (!c->destroy_requested_) out.push_back(c.get());
    return out;
}

bool Object::send_message(std::string_view method, const Value& arg) {
    bool found = false;
    // Runs over a list taken beforehand, so a handler may add components without upsetting the
    // loop. The flag is tested again because an earlier handler may have requested a destruction
    // meanwhile.
    for (Component* c : components()) {
        if (c->destroy_requested_) continue;
        if (const MethodDesc* m = c->type().method(method)) {
            found = true;
            m->call(*c, arg);
        }
    }
    return found;
}

}  // namespace pf
