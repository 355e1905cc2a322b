#pragma once
// The engine-side records behind the physics components. The PhysicsWorld owns them; a component
// points at its record while it takes part in the simulation.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/physics/shapes.h"
#include "runtime/physics/tube_contacts.h"
#include "platform/physics.h"

namespace pf::detail {

// The user pointer of every Bullet collision object: what the contact filter, the reports and the
// ray casts need to know about it.
struct ObjectTag {
    BodyProxy* body = nullptr;          // the body it moves with, if any
    ColliderProxy* collider = nullptr;  // its collider; null for a body's compound of solid colliders
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
};

// Where Bullet reads a kinematic body's pose at the start of each step.
class PoseTarget : public btMotionState {
public:
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct ColliderProxy {
    Collider* collider = nullptr;
    uint32_t id = 0;
    int kind = -1;  // detail::kind_of the collider
    BodyProxy* owner = nullptr;
    ShapeKey applied;
    OwnedShape shape;
    // Static colliders and triggers are collision objects of their own; solid colliders of a body
    // are children of its compound.
    std::unique_ptr<btCollisionObject> standalone;
    ObjectTag tag;
    uint64_t chain_signature = 0;     // of the whole parent chain, at the last placement
    uint64_t relative_signature = 0;  // of the chain up to the owner's object
    Vec3 world_scale = Vec3::one();
    TubeEnds tube;  // a static capsule's neighbours
    bool in_compound = false;
    bool warned = false;
};

struct BodyProxy {
    RigidBody* body = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> children;  // in compound child order
    std::unique_ptr<PoseTarget> target;
    std::unique_ptr<btRigidBody> rb;
    ObjectTag tag;
    bool compound_dirty = true;
    float applied_mass = -1;
    bool applied_kinematic = false;
    uint64_t chain_signature = 0;  // after the last pose written or read
    Vec3 velocity_before;
    btTransform previous_pose = btTransform::getIdentity();  // for interpolated drawing
    btTransform current_pose = btTransform::getIdentity();
    uint64_t drawn_signature = 0;  // after an interpolated pose was written
    bool at_rest = false;          // fell below the world's floor: held still until moved from outside
};

struct JointProxy {
    Joint* joint = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;  // null: joined to the world
    bool warned = false;
};

}  // namespace pf::detail
