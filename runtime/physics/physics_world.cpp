/*
 * Sets up the Bullet world, keeps the lists of bodies, colliders and joints that take part in it,
 * and decides which collision pairs are allowed. Joining makes a proxy and raises dirty flags, and
 * leaves Bullet's own objects to the next sync. Leaving takes Bullet's objects out at once,
 * because their tags point into the proxies. The filter answers from those tags and the layer
 * masks. Its answer lasts as long as the pair does, so a changed mask is noted as layer bits until
 * `refilter_layers` has the affected pairs looked for again.
 */
#include "runtime/physics/physics_world.h"

#include <algorithm>

#include "platform/log.h"
#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/compound_contacts.h"

namespace pf {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::JointProxy;
using detail::ObjectTag;

// Decides which pairs of collision objects Bullet looks at: the layer matrix, never a body with
// itself, triggers only where a body is involved, solid pairs only where one side is dynamic.
class PhysicsWorld::Filter : public btOverlapFilterCallback {
public:
    explicit Filter(const PhysicsWorld& physics) : physics_(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        auto* ta = static_cast<const ObjectTag*>(a->getUserPointer());
        auto* tb = static_cast<const ObjectTag*>(b->getUserPointer());
        if (detail::never_paired(ta, tb)) return false;
        return physics_.pair_wanted(*ta, *tb);
    }

private:
    const PhysicsWorld& physics_;
};

// Bullet's dispatcher, followed by the small balls' contacts with static chunks.
class PhysicsWorld::Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld& physics)
        : btCollisionDispatcher(config), physics_(physics) {}
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
        // Bullet's pairs come first and the chunk contacts follow within the same dispatch, so the
        // solver of this step gets both.
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
        physics_.touch_chunks(info);
    }

private:
    PhysicsWorld& physics_;
};

// Bullet's world keeps plain pointers to the dispatcher, broadphase, solver and configuration and
// owns none of them. They are declared before `dynamics_`, so the world is destroyed ahead of what
// it points to.
PhysicsWorld::PhysicsWorld(World& world)
    : ObjectWriteListener(SystemOrder::Physics),
      world_(world),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get(), *this)),
      broadphase_(std::make_unique<detail::Broadphase>()),
      solver_(std::make_unique<detail::ContactSolver>()),
      dynamics_(std::make_unique<detail::DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        config_.get())),
      filter_(std::make_unique<Filter>(*this)) {
    layer_masks_.fill(physics::k_all_layers);
    // Static colliders rest: Bullet refreshes only the bounds of what is awake, and the sync refreshes
    // a static collider's bounds when it moves.
    dynamics_->setForceUpdateAllAabbs(false);
    // Gravity, forces and drag are applied by `integrate`; Bullet only solves and moves.
    dynamics_->setGravity(btVector3(0, 0, 0));
    // Set before any object joins, so that no pair is made without being asked about.
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    detail::register_compound_contacts(*dispatcher_, *config_);
    detail::register_tube_contacts(*dispatcher_);
}

// Constraints refer to the rigid bodies on their two sides, so the joints are released before the
// bodies are detached. All of it needs `dynamics_`, which lives until this body has run.
PhysicsWorld::~PhysicsWorld() {
    for (auto& j : joints_) release_joint(*j);
    for (auto& c : colliders_)
        if (c) remove_standalone(*c);
    for (auto& g : groups_)
        for (auto& chunk : g->chunks) take_out(*chunk);
    for (auto& b : bodies_) detach_body(*b);
}

// The order of the tests matters. Two objects without a body both have a null `body`, which must
// not count as the same one. A trigger is decided before `dynamic` is looked at: a trigger without
// a body still meets a body that is not dynamic, while two triggers without bodies never pair.
bool PhysicsWorld::pair_wanted(const ObjectTag& a, const ObjectTag& b) const {
    if (!layer_collision(a.layer, b.layer)) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
}

// ---- joining and leaving ----

detail::BodyRecord& PhysicsWorld::record(const RigidBody& body) { return body_records_[&body]; }

detail::BodyRecord* PhysicsWorld::find_record(const RigidBody& body) {
    auto it = body_records_.find(&body);
    return it == body_records_.end() ? nullptr : &it->second;
}

// Null for a null body, for one without a record, and for one whose record outlived its time in
// the simulation.
BodyProxy* PhysicsWorld::proxy_of(const RigidBody* body) {
    if (!body) return nullptr;
    detail::BodyRecord* r = find_record(*body);
    return r ? r->proxy : nullptr;
}

void PhysicsWorld::add(RigidBody& body) {
    detail::BodyRecord& r = record(body);
    if (r.proxy) return;
    auto p = std::make_unique<BodyProxy>();
    p->body = &body;
    // The map's elements keep their addresses when it grows, so this pointer holds until `forget`
    // erases the record.
    p->record = &r;
    // Bodies, colliders and joints draw from one counter, so an id is not shared between the kinds
    // either.
    p->id = next_id_++;
    p->tag.body = p.get();
    // Lets `collider_at` turn a child index of the body's compound into a collider.
    p->tag.children = &p->children;
    r.proxy = p.get();
    bodies_.push_back(std::move(p));
    owners_dirty_ = joints_dirty_ = query_sync_needed_ = write_order_dirty_ = in_world_dirty_ = true;
}

void PhysicsWorld::remove(RigidBody& body) {
    BodyProxy* p = proxy_of(&body);
    if (!p) return;
    // A constraint must not outlast the rigid body it refers to, so this comes before
    // `detach_body`.
    for (auto& j : joints_)
        if (j->a == p || j->b == p) release_joint(*j);
    // The colliders stay registered and only lose their link to the proxy freed below;
    // `owners_dirty_` makes the next sync look for owners again.
    for (auto& c : colliders_)
        if (c && c->owner == p) {
            remove_standalone(*c);
            c->owner = nullptr;
            c->in_compound = false;
        }
    detach_body(*p);
    stop_listening(*p);
    // The record outlives the proxy, so the last velocities are kept there.
    p->record->velocity = to_pf(p->rb ? p->rb->getLinearVelocity() : btVector3(0, 0, 0));
    p->record->angular_velocity = to_pf(p->rb ? p->rb->getAngularVelocity() : btVector3(0, 0, 0));
    p->record->proxy = nullptr;
    std::erase_if(bodies_, [p](const auto& owned) { return owned.get() == p; });
    owners_dirty_ = joints_dirty_ = query_sync_needed_ = write_order_dirty_ = in_world_dirty_ = true;
}

// `remove` still writes to the record, so the record is erased after it.
void PhysicsWorld::forget(RigidBody& body) {
    remove(body);
    body_records_.erase(&body);
}

void PhysicsWorld::add(Collider& collider) {
    auto [at, fresh] = collider_proxies_.try_emplace(&collider, nullptr);
    if (!fresh) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &collider;
    p->id = next_id_++;
    p->kind = detail::kind_of(collider);
    p->tag.collider = p.get();
    at->second = p.get();
    colliders_by_id_[p->id] = p.get();
    // `remove` empties this place without a search, so the slot has to follow the proxy whenever
    // it moves within `colliders_`.
    p->slot = colliders_.size();
    colliders_.push_back(std::move(p));
    groups_dirty_ = query_sync_needed_ = true;
}

void PhysicsWorld::remove(Collider& collider) {
    auto at = collider_proxies_.find(&collider);
    if (at == collider_proxies_.end()) return;
    ColliderProxy* p = at->second;
    remove_standalone(*p);
    leave_group(*p);
    // A collider of a body leaves a gap among the moving colliders, which are ranked again in a full
    // sync; one without a body leaves nothing the next sync has to look at.
    if (p->owner) {
        if (p->in_compound) p->owner->compound_dirty = true;
        std::erase(p->owner->children, p);
        std::erase(moving_colliders_, p);
        groups_dirty_ = true;
    }
    // Both lookups end now, though the proxy lives on: a new collider at the same address gets a
    // proxy of its own.
    collider_proxies_.erase(at);
    colliders_by_id_.erase(p->id);
    // Its place is left empty until the next sync closes the gaps, and the proxy is kept until the
    // listeners are set up again in a full sync: whatever still names it finds a proxy that takes no
    // part.
    p->retired = true;
    p->without_body = false;  // never queued again
    p->owner = nullptr;
    p->in_compound = false;
    // Moving the pointer out leaves a null and shifts nothing: with A, B, C in slots 0 to 2,
    // removing B gives A, null, C, and C's slot 2 stays right. Loops over `colliders_` therefore
    // test for null.
    retired_.push_back(std::move(colliders_[p->slot]));
    gaps_ = true;
    query_sync_needed_ = true;
}

RigidBody* PhysicsWorld::owner_of(const Collider& collider) const {
    auto at = collider_proxies_.find(&collider);
    return at != collider_proxies_.end() && at->second->owner ? at->second->owner->body : nullptr;
}

void PhysicsWorld::collider_edited(const Collider& collider) {
    auto at = collider_proxies_.find(&collider);
    if (at == collider_proxies_.end()) return;
    at->second->edited = true;
    // A body already marked is not queued a second time, however many of its colliders are edited.
    if (at->second->owner) unsettle(*at->second->owner);
    look_again(*at->second);
    query_sync_needed_ = true;
}

void PhysicsWorld::add(Joint& joint) {
    auto [at, fresh] = joint_proxies_.try_emplace(&joint, nullptr);
    if (!fresh) return;
    auto p = std::make_unique<JointProxy>();
    p->joint = &joint;
    p->id = next_id_++;
    at->second = p.get();
    joints_.push_back(std::move(p));
    joints_dirty_ = query_sync_needed_ = true;
}

void PhysicsWorld::remove(Joint& joint) {
    auto at = joint_proxies_.find(&joint);
    if (at == joint_proxies_.end()) return;
    JointProxy* p = at->second;
    // Bullet's world may hold a pointer to the constraint, which is freed along with the proxy
    // below.
    release_joint(*p);
    joint_proxies_.erase(at);
    std::erase_if(joints_, [p](const auto& owned) { return owned.get() == p; });
    joints_dirty_ = true;  // its bodies may be joined to nothing dynamic now
}

ColliderProxy* PhysicsWorld::collider_by_id(uint32_t id) const {
    auto it = colliders_by_id_.find(id);
    return it == colliders_by_id_.end() ? nullptr : it->second;
}

// ---- layers ----

void PhysicsWorld::set_layer_collision(int a, int b, bool enabled) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log_error("physics: layer collision " + std::to_string(a) + "/" + std::to_string(b) +
                  ": layers are 0..31");
        return;
    }
    // A call that changes nothing must not cause a refilter.
    if (layer_collision(a, b) == enabled) return;
    // Writes one direction, so it runs for both to keep the matrix symmetric: switching off 3/5
    // clears layer 5 in row 3 and layer 3 in row 5. `layer_collision` can then read a single row.
    auto set = [&](int x, int y) {
        layer_masks_[x] =
            enabled ? (layer_masks_[x] | physics::layer_bit(y)) : (layer_masks_[x] & ~physics::layer_bit(y));
    };
    set(a, b);
    set(b, a);
    // Bits add up over several calls, which then share one refilter.
    refilter_layer_bits_ |= physics::layer_bit(a) | physics::layer_bit(b);
    query_sync_needed_ = true;
}

bool PhysicsWorld::layer_collision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layer_masks_[a] & physics::layer_bit(b)) != 0;
}

void PhysicsWorld::refilter(btCollisionObject& object) {
    // Bullet makes the broadphase proxy anew, which drops the object's pairs and sends new ones
    // through the filter. Without a handle it is not in Bullet's world and has no pairs to drop.
    if (object.getBroadphaseHandle()) dynamics_->refreshBroadphaseProxy(&object);
}

void PhysicsWorld::refilter_layers() {
    const uint32_t bits = refilter_layer_bits_;
    refilter_layer_bits_ = 0;
    if (!bits) return;
    for (auto& b : bodies_)
        if (b->rb && (bits & physics::layer_bit(b->tag.layer))) refilter(*b->rb);
    for (auto& c : colliders_)
        if (c && c->standalone && (bits & physics::layer_bit(c->tag.layer))) refilter(*c->standalone);
    // A chunk's colliders share the layer in the group's key, so one test covers all its chunks.
    for (auto& g : groups_)
        if (bits & physics::layer_bit(g->key.layer))
            for (auto& chunk : g->chunks) refilter(*chunk->object);
}

}  // namespace pf
