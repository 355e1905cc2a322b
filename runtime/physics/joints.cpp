// Joints: Bullet constraints built from the joint components when both bodies are simulated.
#include <cmath>

#include "platform/log.h"
#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

using detail::BodyProxy;
using detail::JointProxy;

namespace {

struct JointFrames {
    btRigidBody* a;
    btRigidBody* b;       // null: the world
    btTransform frame_a;  // the anchor in a's axes
    btTransform frame_b;  // the same world pose in b's axes (or in the world)
};

JointFrames frames_for(const Joint& joint, btRigidBody& a, btRigidBody* b) {
    const btTransform& pose_a = a.getWorldTransform();
    btVector3 pivot_world = to_bt(joint.object().transform_point(joint.anchor()));
    btTransform frame_a(btQuaternion::getIdentity(), pose_a.inverse() * pivot_world);
    btTransform pose_b = b ? b->getWorldTransform() : btTransform::getIdentity();
    return {&a, b, frame_a, pose_b.inverse() * pose_a * frame_a};
}

std::unique_ptr<btTypedConstraint> hinge_for(const HingeJoint& hinge, const JointFrames& f) {
    btVector3 axis = to_bt(hinge.axis());
    if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
    axis.normalize();
    btVector3 axis_world = f.a->getWorldTransform().getBasis() * axis;
    btRigidBody& b = f.b ? *f.b : btTypedConstraint::getFixedBody();
    btVector3 axis_b = b.getWorldTransform().getBasis().transpose() * axis_world;
    auto c = std::make_unique<btHingeConstraint>(*f.a, b, f.frame_a.getOrigin(), f.frame_b.getOrigin(), axis,
                                                 axis_b);
    if (hinge.use_limits()) c->setLimit(hinge.min_angle() * k_deg_to_rad, hinge.max_angle() * k_deg_to_rad);
    return c;
}

std::unique_ptr<btTypedConstraint> constraint_for(const Joint& joint, const JointFrames& f) {
    btRigidBody& b = f.b ? *f.b : btTypedConstraint::getFixedBody();
    if (auto* hinge = dynamic_cast<const HingeJoint*>(&joint)) return hinge_for(*hinge, f);
    if (dynamic_cast<const BallJoint*>(&joint))
        return std::make_unique<detail::BallConstraint>(*f.a, b, f.frame_a.getOrigin(),
                                                        f.frame_b.getOrigin());
    return std::make_unique<btFixedConstraint>(*f.a, b, f.frame_a, f.frame_b);
}

bool simulated(const BodyProxy* p) { return p && p->rb && p->rb->isInWorld(); }

}  // namespace

void PhysicsWorld::sync_joint(JointProxy& j) {
    Joint& joint = *j.joint;
    const Handle<RigidBody>& connected = joint.connected_body();
    const bool to_world = !connected.token();  // never set; a destroyed body does not count
    RigidBody* other = connected.get();
    // The joint's own body, the first of its object, changes only as bodies come or go.
    if (!j.found || joints_dirty_ || other != j.connected_found) {
        j.found = true;
        j.own_found = joint.body();
        j.connected_found = other;
        j.a_found = proxy_of(j.own_found);
        j.b_found = proxy_of(other);
    }
    const RigidBody* own = j.own_found;
    BodyProxy* a = j.a_found;
    BodyProxy* b = j.b_found;
    const bool usable = simulated(a) && (to_world || (simulated(b) && b != a));
    if (j.constraint && usable && j.a == a && j.b == b) {
        j.constraint->setBreakingImpulseThreshold(joint.break_force() * last_dt_);
        return;
    }
    release_joint(j);
    if (!usable) {
        if (!own && !j.warned)
            log_warning("physics: joint on '" + joint.object().path() + "' has no rigid body");
        j.warned = !own;
        return;
    }
    j.constraint = constraint_for(joint, frames_for(joint, *a->rb, b ? b->rb.get() : nullptr));
    j.constraint->setBreakingImpulseThreshold(joint.break_force() * last_dt_);
    dynamics_->addConstraint(j.constraint.get(), !joint.enable_collision());
    j.a = a;
    j.b = b;
}

void PhysicsWorld::release_joint(JointProxy& j) {
    if (j.constraint) dynamics_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

// A joint pulled harder than its break force is destroyed.
void PhysicsWorld::break_joints() {
    for (auto& j : joints_) {
        if (!j->constraint || j->constraint->isEnabled()) continue;
        log("physics: joint on '" + j->joint->object().path() + "' broke");
        release_joint(*j);
        world_.destroy(j->joint);
    }
}

}  // namespace pf
