#pragma once
// The Bullet world of one pf::World, run as a System: `world.system<PhysicsWorld>()`.
//
// Components join and leave through add/remove (from their on_enable / on_disable); everything else
// is noticed by `sync`, which compares the components and their transforms with what the simulation
// holds and applies the differences. `sync` runs before every step and every query.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/physics/proxies.h"
#include "runtime/physics/reports.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace pf {

class PhysicsWorld : public System {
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

    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Joint& joint);
    void remove(Joint& joint);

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
    detail::ColliderProxy* collider_by_id(uint32_t id) const;

private:
    class Filter;

    void drop_dead();
    void group_colliders();
    void sync_collider(detail::ColliderProxy& c);
    void resolve_owner(detail::ColliderProxy& c);
    void update_standalone(detail::ColliderProxy& c, bool moved, bool reshaped);
    void remove_standalone(detail::ColliderProxy& c);
    void sync_body(detail::BodyProxy& b);
    void rebuild_compound(detail::BodyProxy& b);
    void apply_motion_type(detail::BodyProxy& b);
    void sync_joint(detail::JointProxy& j);
    void release_joint(detail::JointProxy& j);
    void refilter_layers();
    void link_tubes();
    void refilter(btCollisionObject& object);
    void detach_body(detail::BodyProxy& b);

    void integrate(float dt);
    void write_back();
    void rest_fallen_bodies();
    void break_joints();
    void draw_after_step();
    void draw_interpolated(float alpha);
    void restore_drawn_poses();

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<Filter> filter_;

    std::vector<std::unique_ptr<detail::BodyProxy>> bodies_;
    std::vector<std::unique_ptr<detail::ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<detail::JointProxy>> joints_;
    std::unordered_map<uint32_t, detail::ColliderProxy*> colliders_by_id_;
    uint32_t next_id_ = 1;
    bool owners_dirty_ = false;
    bool joints_dirty_ = false;
    bool tubes_dirty_ = false;  // a static capsule came, went, moved or changed

    // Colliders without a body, by root object, with the root's write count when last looked at;
    // colliders of bodies are looked at every step.
    struct StaticGroup {
        const Object* root = nullptr;
        uint64_t seen = 0;
        std::vector<detail::ColliderProxy*> members;
    };
    std::vector<StaticGroup> static_groups_;
    std::vector<detail::ColliderProxy*> moving_colliders_;
    bool groups_dirty_ = true;  // colliders came or went
    uint64_t seen_hierarchy_ = ~0ull;
    uint64_t seen_edits_ = ~0ull;

    std::array<uint32_t, 32> layer_masks_;
    uint32_t refilter_layer_bits_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    float last_dt_ = Clock::k_fixed_step;

    ContactReports reports_;
};

}  // namespace pf
