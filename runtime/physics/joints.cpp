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

// In Bullet's world, or set aside there.
bool simulated(const BodyProxy* p) { return p && p->rb && (p->rb->isInWorld() || p->aside); }

bool dynamic(const BodyProxy* p) { return p && !p->body->is_kinematic(); }

}  // namespace

// The bodies on both sides; a body joined to a dynamic one stays in Bullet's world, where the
// solver sees it.
void PhysicsWorld::find_joint_ends(JointProxy& j) {
    const Joint& joint = *j.joint;
    RigidBody* other = joint.connected_body().get();
    // The joint's own body, the first of its object, changes only as bodies come or go.
    if (!j.found || joints_dirty_ || other != j.connected_found) {
        j.found = true;
        j.own_found = joint.body();
        j.connected_found = other;
        j.a_found = proxy_of(j.own_found);
        j.b_found = proxy_of(other);
    }
    BodyProxy* a = j.a_found;
    BodyProxy* b = j.b_found;
    if (!a || !b || a == b) return;
    if (dynamic(a)) b->joined_to_dynamic = true;
    if (dynamic(b)) a->joined_to_dynamic = true;
}

// A joint's constraint is made once both bodies take part and kept while they do; its frames come
// from the bodies' poses then. It is in Bullet's world while one side is dynamic: between two
// bodies that nothing can push, or a kinematic body and the world, every row it gives the solver
// has no effective mass and so no impulse.
void PhysicsWorld::sync_joint(JointProxy& j) {
    Joint& joint = *j.joint;
    const bool to_world = !joint.connected_body().token();  // never set; a destroyed body does not count
    const RigidBody* own = j.own_found;
    BodyProxy* a = j.a_found;
    BodyProxy* b = j.b_found;
    const bool usable = simulated(a) && (to_world || (simulated(b) && b != a));
    if (!(j.constraint && usable && j.a == a && j.b == b)) {
        release_joint(j);
        if (!usable) {
            if (!own && !j.warned)
                log_warning("physics: joint on '" + joint.object().path() + "' has no rigid body");
            j.warned = !own;
            return;
        }
        // A body set aside has not followed its object since: it is placed there first.
        if (a->aside) place_at_object(*a);
        if (b && b->aside) place_at_object(*b);
        j.constraint = constraint_for(joint, frames_for(joint, *a->rb, b ? b->rb.get() : nullptr));
        j.a = a;
        j.b = b;
    }
    j.constraint->setBreakingImpulseThreshold(joint.break_force() * last_dt_);
    const bool solved = dynamic(a) || dynamic(b);
    if (solved == j.solved) return;
    if (solved)
        dynamics_->addConstraint(j.constraint.get(), !joint.enable_collision());
    else
        dynamics_->removeConstraint(j.constraint.get());
    j.solved = solved;
}

void PhysicsWorld::release_joint(JointProxy& j) {
    if (j.constraint && j.solved) dynamics_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.solved = false;
    j.a = j.b = nullptr;
}

// A joint pulled harder than its break force is destroyed.
void PhysicsWorld::break_joints() {
    for (auto& j : joints_) {
        if (!j->constraint || j->constraint->isEnabled()) continue;
        log("physics: joint on '" + j->joint->object().path() + "' broke");
        release_joint(*j);
        joints_dirty_ = true;
        world_.destroy(j->joint);
    }
}

}  // namespace pf
