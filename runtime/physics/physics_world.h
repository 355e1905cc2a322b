#pragma once
// The Bullet world of one pf::World, run as a System: `world.system<PhysicsWorld>()`.
//
// Components join and leave through add/remove (from their on_enable / on_disable). The physics
// hears every write of an object's transform or layer, of a parent and of a collider's fields, and
// notes which colliders and bodies it reaches; `sync` brings those up to date in the simulation
// (and every collider of a body, every body and every joint). `sync` runs before every step, and
// before a query when something was written, came or went since the last one.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/physics.h"
#include "platform/world.h"
#include "runtime/core/object_writes.h"
#include "runtime/physics/proxies.h"
#include "runtime/physics/reports.h"
#include "runtime/physics/solver.h"

namespace pf {

class PhysicsWorld : public ObjectWriteListener {
public:
    // A dynamic body whose centre falls below this height has left the world for good: it is put to
    // rest there, so that nothing falls for ever and no position grows without bound.
    static constexpr float k_rest_height = -500;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The physics of `world`, created on first use.
    static PhysicsWorld& of(World& world) { return world.system<PhysicsWorld>(); }

    void on_frame_begin() override;
    void on_physics_step(float dt) override;
    void object_written(const Object& object) override;
    void object_reparented(const Object& object) override;
    void destroy_requested() override;

    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Joint& joint);
    void remove(Joint& joint);

    // The record of a body, made on first use and kept until `forget`.
    detail::BodyRecord& record(const RigidBody& body);
    detail::BodyRecord* find_record(const RigidBody& body);
    // The body leaves the simulation and its record goes (it is being destroyed).
    void forget(RigidBody& body);
    // The simulated body a collider moves with, if it takes part.
    RigidBody* owner_of(const Collider& collider) const;
    // A field of the collider was written.
    void collider_edited(const Collider& collider);
    // A field of a joint was written: every joint is looked at again in the next sync.
    void joint_edited() { joint_settings_dirty_ = true; }

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask);
    void set_layer_collision(int a, int b, bool enabled);
    bool layer_collision(int a, int b) const;
    bool pair_wanted(const detail::ObjectTag& a, const detail::ObjectTag& b) const;
    Vec3 gravity() const { return gravity_; }
    void set_gravity(Vec3 g) { gravity_ = g; }

    // Brings the simulation up to date with the components (also done by every step and query).
    void sync();
    // Bullet's own step on the current state, without our integration or reports (benchmarks).
    void step_bullet_only(float dt) { dynamics_->stepSimulation(dt, 0, dt); }
    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

    // The collider behind a contact or ray hit on `object` (child index for a body's compound).
    detail::ColliderProxy* collider_at(const btCollisionObject* object, int child_index) const;
    // Goes up whenever a collision object and child index may name another collider than before,
    // or a collider start or stop acting as a trigger: an object joined or left Bullet's world
    // (which a body's new compound and a static group's new chunks take), or a standalone object's
    // tag changed.
    uint64_t colliders_version() const { return dynamics_->comings_and_goings() + retagged_; }
    detail::ColliderProxy* collider_by_id(uint32_t id) const;
    // Whether small balls find their contacts with static chunks of several colliders themselves
    // (on unless set off); off, those are broadphase pairs like any other.
    void set_balls_walk_chunks(bool on);
    // How often balls searched the trees of static chunks for the children near them.
    uint64_t chunk_searches() const { return chunk_searches_; }

private:
    class Filter;
    class Dispatcher;

    void drop_dead();
    void group_colliders();
    void sync_collider(detail::ColliderProxy& c, bool full);
    void resolve_owner(detail::ColliderProxy& c);
    void update_standalone(detail::ColliderProxy& c, bool moved, bool reshaped);
    void remove_standalone(detail::ColliderProxy& c);
    void place_in_group(detail::ColliderProxy& c, bool moved, bool reshaped);
    void leave_group(detail::ColliderProxy& c);
    void mark_dirty(detail::StaticGroup& g);
    void take_out(detail::StaticChunk& chunk);
    void build_groups();
    void sync_body(detail::BodyProxy& b);
    void set_aside(detail::BodyProxy& b, bool motion_changed);
    void place_at_object(detail::BodyProxy& b);
    void find_joint_ends(detail::JointProxy& j);
    void rebuild_compound(detail::BodyProxy& b);
    void apply_sleeping(detail::BodyProxy& b);
    void apply_motion_type(detail::BodyProxy& b);
    void sync_joint(detail::JointProxy& j);
    void release_joint(detail::JointProxy& j);
    void refilter_layers();
    void link_tubes();
    void find_chunk_neighbours();
    void move_chunk_neighbours();
    void touch_chunks(const btDispatcherInfo& info);
    void touch_chunks(detail::BodyProxy& b, const btDispatcherInfo& info);
    void search_chunks(detail::BallContacts& ball, const btVector3& lo, const btVector3& hi);
    void children_in_box(const btVector3& lo, const btVector3& hi, std::vector<detail::ColliderProxy*>& out);
    void refilter(btCollisionObject& object);
    void detach_body(detail::BodyProxy& b);
    detail::BodyProxy* proxy_of(const RigidBody* body);

    // Who hears the writes of which object: rebuilt by every full sync (when colliders came, bodies
    // or their colliders came or went, or a parent changed). A leaving body is taken out at once; a
    // leaving collider's proxy stays there, taking no part, until then. An entry set up by an
    // earlier full sync (`round`) hears nothing; it is kept for its storage.
    using Listeners = detail::WriteListeners;
    uint64_t listen_round_ = 0;
    void listen_to_all();
    void stop_listening(detail::BodyProxy& b);
    void look_again(detail::ColliderProxy& c);
    void unsettle(detail::BodyProxy& b) {
        if (b.colliders_unsettled) return;
        b.colliders_unsettled = true;
        unsettled_.push_back(&b);
    }

    std::optional<RaycastHit> cast(Vec3 origin, Vec3 direction, float length, float max_distance,
                                   uint32_t layer_mask);
    // The last few casts and their answers; one stays good while `cast_version_` is what it was then
    // and no sync is due. The version changes with every sync, and every step begins with one.
    struct CastInputs {
        Vec3 origin, direction;
        float max_distance;
        uint32_t mask;
        bool same_as(const CastInputs& o) const;  // bit for bit
    };
    struct CastMemo {
        CastInputs inputs;
        uint64_t version = 0;
        std::optional<RaycastHit> answer;
    };
    std::array<CastMemo, 4> cast_memos_;
    size_t next_memo_ = 0;
    uint64_t cast_version_ = 1;

    void integrate(float dt);
    // The bodies in Bullet's world, in the bodies' order; made again after a body came, went, or
    // entered or left Bullet's world.
    const std::vector<detail::BodyProxy*>& bodies_in_world();
    void write_back();
    void break_joints();
    void draw_after_step();
    void draw_interpolated(float alpha);
    void restore_drawn_poses();

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<detail::ContactSolver> solver_;
    std::unique_ptr<detail::DynamicsWorld> dynamics_;
    uint64_t retagged_ = 0;  // standalone objects whose tag changed
    std::unique_ptr<Filter> filter_;

    std::vector<std::unique_ptr<detail::BodyProxy>> bodies_;
    std::vector<detail::BodyProxy*> in_world_;
    bool in_world_dirty_ = true;
    // In the order they joined; a collider that left leaves an empty place until the next sync.
    std::vector<std::unique_ptr<detail::ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<detail::ColliderProxy>> retired_;
    bool gaps_ = false;
    void close_gaps();
    std::vector<std::unique_ptr<detail::JointProxy>> joints_;
    std::unordered_map<uint32_t, detail::ColliderProxy*> colliders_by_id_;
    std::unordered_map<const Collider*, detail::ColliderProxy*> collider_proxies_;
    std::unordered_map<const Joint*, detail::JointProxy*> joint_proxies_;
    std::unordered_map<const RigidBody*, detail::BodyRecord> body_records_;
    uint32_t next_id_ = 1;
    bool owners_dirty_ = false;
    bool joints_dirty_ = false;
    // A joint's setting or the step's length changed: the joints are looked at even when their bodies
    // and the bodies' motion types are as they were.
    bool joint_settings_dirty_ = true;
    bool tubes_dirty_ = false;      // a static capsule came, went, moved or changed
    bool groups_dirty_ = true;      // colliders came, or one of a body went
    bool hierarchy_dirty_ = false;  // an object changed its parent
    bool maybe_dead_ = true;        // a destruction was requested
    // Something a query sees may have changed since the last sync: an object was written from
    // outside the physics, a component came, went or was edited, a parent changed.
    bool query_sync_needed_ = true;
    // Bullet's bounds of moving bodies date from before the last step until a query refreshes them.
    bool bounds_stale_ = true;
    // The sync runs just before a step that moves the world on (a step of no time looks for no pairs).
    bool before_step_ = false;

    std::unordered_map<const Object*, Listeners> listeners_;
    std::vector<detail::ColliderProxy*> moving_colliders_;  // those of bodies
    std::vector<detail::BodyProxy*> unsettled_;             // the bodies whose `colliders_unsettled` is set
    std::vector<uint32_t> unsettled_slots_;
    std::vector<detail::ColliderProxy*> static_queue_;  // those without a body to look at

    struct GroupKeyHash {
        size_t operator()(const detail::GroupKey& k) const;
    };
    std::vector<std::unique_ptr<detail::StaticGroup>> groups_;  // in the order they were made
    std::unordered_map<detail::GroupKey, detail::StaticGroup*, GroupKeyHash> group_of_key_;
    std::vector<detail::StaticGroup*> dirty_groups_;
    std::vector<detail::StaticChunk*> moved_chunks_;  // a child moved within it
    uint32_t next_group_serial_ = 0;
    // The static chunks of several colliders, with their bounds; whether a chunk was built since
    // they were found, and the children that moved within their chunks since.
    struct GroupedChunk {
        detail::StaticChunk* chunk;
        btVector3 lo, hi;
    };
    std::vector<GroupedChunk> grouped_chunks_;
    bool neighbours_dirty_ = false;
    std::vector<detail::ColliderProxy*> moved_children_;
    uint64_t chunk_searches_ = 0;
    bool balls_walk_chunks_ = true;
    btAlignedObjectArray<const btDbvtNode*> search_stack_;
    btManifoldArray manifolds_;
    // The physics' own writes of poses: the step's write-back moves no body (each body's pose is
    // read from the simulation); an interpolated pose drawn or taken back does not move its own body.
    // `posing_` is the body whose object is being written, whose listeners are at hand.
    bool stepping_ = false;
    const detail::BodyProxy* posing_ = nullptr;

    std::array<uint32_t, 32> layer_masks_;
    uint32_t refilter_layer_bits_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    float last_dt_ = Clock::k_fixed_step;

    ContactReports reports_;
    std::vector<std::pair<int, detail::BodyProxy*>> write_order_;  // every body, in write-back order
    bool write_order_dirty_ = true;  // bodies came or went, or a parent changed, since it was made
};

// Inline: the reports ask it twice for every manifold of every step.
inline detail::ColliderProxy* PhysicsWorld::collider_at(const btCollisionObject* object,
                                                        int child_index) const {
    auto* tag = static_cast<const detail::ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->children || tag->children->empty()) return nullptr;
    const auto& children = *tag->children;
    return child_index >= 0 && child_index < static_cast<int>(children.size()) ? children[child_index]
                                                                               : children[0];
}

}  // namespace pf
