#pragma once
// The records behind the physics components. The PhysicsWorld owns them and finds them by the
// component; the components themselves hold nothing of the simulation.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics.h"
#include "runtime/physics/ball_contacts.h"
#include "runtime/physics/shapes.h"
#include "runtime/physics/solver.h"
#include "runtime/physics/tube_contacts.h"

namespace pf::detail {

struct BodyProxy;
struct ColliderProxy;
struct StaticGroup;
struct StaticChunk;

// The colliders and bodies that hear the writes of one object.
struct WriteListeners {
    std::vector<std::pair<ColliderProxy*, bool>> colliders;  // with: below its body's object
    std::vector<BodyProxy*> bodies;
    uint64_t round = 0;  // the full sync that set it up
};

// The user pointer of every Bullet collision object: what the contact filter, the reports and the
// ray casts need to know about it.
struct ObjectTag {
    BodyProxy* body = nullptr;          // the body it moves with, if any
    ColliderProxy* collider = nullptr;  // its collider; null for a compound of several colliders
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
    // A compound's colliders, by child index.
    const std::vector<ColliderProxy*>* children = nullptr;
    // The sync before a step refreshed its bounds at the pose the step starts from: the step's own
    // refresh leaves it out once.
    bool bounds_current = false;
    // A body that is one small ball, and a chunk of several static colliders: the two make no
    // broadphase pair, the ball finds its contacts with the chunk's children itself.
    bool ball = false;
    bool grouped = false;
};

// Pairs the filter refuses whatever the layers say: an object without a tag, and a ball with a chunk
// of several colliders.
inline bool never_paired(const ObjectTag* a, const ObjectTag* b) {
    return !a || !b || (a->ball && b->grouped) || (b->ball && a->grouped);
}

// Where Bullet reads a kinematic body's pose at the start of each step.
class PoseTarget : public btMotionState {
public:
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

// A collider while it takes part in the simulation.
struct ColliderProxy {
    Collider* collider = nullptr;
    uint32_t id = 0;
    int kind = -1;  // detail::kind_of the collider
    BodyProxy* owner = nullptr;
    ShapeKey applied;
    OwnedShape shape;
    // Triggers and mesh colliders are collision objects of their own; solid colliders of a body
    // are children of its compound; other solid colliders without a body belong to a group.
    std::unique_ptr<btCollisionObject> standalone;
    StaticGroup* group = nullptr;
    size_t group_slot = 0;         // its place among the group's members
    StaticChunk* chunk = nullptr;  // the group's Bullet object that holds it, once built
    int child_index = -1;          // its child in the chunk's compound (-1: the chunk is this collider)
    ObjectTag tag;
    Vec3 world_scale = Vec3::one();
    TubeEnds tube;               // a static capsule's neighbours
    ChunkNeighbours neighbours;  // a child of a chunk of several: the children around it
    bool in_compound = false;
    bool warned = false;

    // Writes heard since the collider was last looked at: to its object or any object above it, and
    // to one of those that lies below its body's object (which moves it within the body's compound).
    bool moved = true;
    bool moved_in_body = true;
    bool edited = true;  // a field of the collider was written since it was last looked at
    // Colliders without a body are looked at only when they are on the queue; those of bodies at
    // every sync. `static_rank` is the place among the colliders without a body, for a stable order.
    bool without_body = false;
    bool queued = false;
    uint32_t static_rank = 0;
    std::vector<const Object*> heard_from;  // the objects whose writes reach it
    size_t slot = 0;                        // its place in the physics' list of colliders
    bool retired = false;  // it left the simulation; the proxy lives on until the next full sync
};

// What a RigidBody keeps for its whole life: its velocities while it is not simulated (the
// simulation holds them otherwise), the continuous effects gathered for its next step, and its
// place in the simulation while it takes part.
struct BodyRecord {
    Vec3 velocity;
    Vec3 angular_velocity;
    Vec3 pending_acceleration;
    Vec3 pending_torque;
    Vec3 pending_angular_acceleration;
    bool pushed = false;  // one of the three was added to since the last step cleared them
    BodyProxy* proxy = nullptr;
};

// A rigid body while it takes part in the simulation.
// Wakes a body that sleeps or is about to; a body that never sleeps is left as it is.
inline void wake(btRigidBody& rb) {
    const int state = rb.getActivationState();
    if (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION) rb.activate(true);
}

struct BodyProxy {
    RigidBody* body = nullptr;
    BodyRecord* record = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> children;  // in compound child order
    std::unique_ptr<PoseTarget> target;
    std::unique_ptr<btRigidBody> rb;
    // Who hears its own object's writes, while it listens: the physics' own writes of its pose go
    // to them without a search. (Kept beside `rb`, which every pose write reads with it.)
    const WriteListeners* own_listeners = nullptr;
    ObjectTag tag;
    bool compound_dirty = true;
    // Its colliders are looked at by the next sync: one of them was written or edited, or its compound
    // was made again (which leaves the first collider's material on the body, where a pass over the
    // colliders leaves the last one's). Otherwise that pass would change nothing.
    bool colliders_unsettled = true;
    // Its object or one above it was written by someone else since the physics last placed the
    // object or read its pose.
    bool moved = false;
    // The object shows an interpolated pose, and whether anything was written to it or above it since.
    bool drawn = false;
    bool touched = false;
    bool at_rest = false;  // fell below the world's floor: held still until moved from outside
    // A kinematic body with no collider of its own and no joint to a dynamic body touches nothing and
    // is touched by nothing: it is kept out of Bullet's world (`aside`), where its pose is neither
    // read nor bounded. It goes back, placed where its object is, once one of those changes, or
    // for good once its velocity was read (`watched`), which only the simulation can tell.
    bool aside = false;
    bool watched = false;
    // Found by a sync before the bodies are looked at, whenever a joint or a body's motion type
    // changed; kept while none did.
    bool joined_to_dynamic = false;
    bool jointed_kinematic = false;  // the motion type its joints were last looked at with
    // Some object above its object carries a body too, which the write-back may move first.
    bool under_body = false;
    bool written_known = false;          // see `written_position`
    bool still_drawn_known = false;      // see `still_drawn_position`
    std::vector<uint32_t> moving_slots;  // its colliders' places among the colliders of bodies
    float applied_mass = -1;
    bool applied_kinematic = false;
    float applied_sleep_speed = -1;  // with the kinematic flag it was applied for
    bool applied_sleep_kinematic = false;
    Vec3 velocity_before;
    btTransform previous_pose = btTransform::getIdentity();  // for interpolated drawing
    btTransform current_pose = btTransform::getIdentity();
    // The object's local pose as the write-back left it at `current_pose`. While `drawn` and not
    // `touched`, nothing above the object has changed since, so putting back this local pose puts
    // the object at `current_pose` again; unknown once the pose was taken from the object instead.
    Vec3 written_position;
    Quat written_rotation;
    // The local pose an interpolated body shows while it stands still (its last two physics poses
    // are one): the same for every fraction of a step, so it is worked out once per `current_pose`.
    Vec3 still_drawn_position;
    Quat still_drawn_rotation;
    BallContacts ball_contacts;             // a small ball's contacts with children of static chunks
    RestingLeaves resting;                  // a small ball's resting leaves of the broadphase around it
    std::vector<const Object*> heard_from;  // the objects whose writes reach it
};

// Solid colliders without a body that lie under one object (or make up one root object), on one
// layer, with one friction and bounciness, share Bullet objects: chunks of up to
// `StaticGroup::k_chunk_size` of them, in the order they joined, each a static compound whose child
// index names the collider. A chunk of one collider is that collider's shape itself.
struct GroupKey {
    const Object* under = nullptr;
    int layer = 0;
    float friction = 0;
    float bounciness = 0;
    bool operator==(const GroupKey&) const = default;
};

struct StaticChunk {
    StaticGroup* group = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionObject> object;
    std::vector<ColliderProxy*> children;  // in compound child order
    ObjectTag tag;
    bool bounds_stale = false;  // a child moved: the compound's bounds are worked out again
};

struct StaticGroup {
    static constexpr size_t k_chunk_size = 64;
    GroupKey key;
    uint32_t serial = 0;  // groups are built in the order they were made
    std::vector<ColliderProxy*> members;
    std::vector<std::unique_ptr<StaticChunk>> chunks;
    // Members came, went or changed shape: the chunks are built again at the end of the sync.
    bool dirty = false;
};

// Where the collider's shape lies in the world.
btTransform collider_pose(const ColliderProxy& c);

// A joint while it takes part in the simulation.
struct JointProxy {
    Joint* joint = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;  // null: joined to the world
    // Its constraint is in Bullet's world: while neither side is dynamic it could push nothing and
    // is left out of the solver.
    bool solved = false;
    bool warned = false;
    // The bodies last found on both sides, and their proxies then; found again when the connected
    // body changes or bodies came or went.
    bool found = false;
    const RigidBody* own_found = nullptr;
    const RigidBody* connected_found = nullptr;
    BodyProxy* a_found = nullptr;
    BodyProxy* b_found = nullptr;
};

}  // namespace pf::detail
