// Descriptions of the physics components for scene data, instancing and the state dump.
#include "platform/physics.h"

namespace pf {

// Binds each field name to a private member. Only settings are listed; the body's velocity is not
// among them.
void RigidBody::describe(Describe<RigidBody>& d) {
    d.field("Mass", &RigidBody::mass_)
        .field("Drag", &RigidBody::drag_)
        .field("Angulardrag", &RigidBody::angular_drag_)
        .field("Iskinematic", &RigidBody::kinematic_)
        .field("Usegravity", &RigidBody::use_gravity_)
        .field("Interpolate", &RigidBody::interpolate_);
}

// Fields shared by the collider kinds. Each concrete collider pulls them in with `inherit`, so a
// field added here reaches all four.
void Collider::describe(Describe<Collider>& d) {
    d.field("Istrigger", &Collider::trigger_)
        .field("Center", &Collider::center_)
        .field("Friction", &Collider::friction_)
        .field("Bounciness", &Collider::bounciness_);
}

void BoxCollider::describe(Describe<BoxCollider>& d) { d.inherit<Collider>().field("Size", &BoxCollider::size_); }

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.inherit<Collider>().field("Radius", &SphereCollider::radius_);
}

// Adds three fields to the four inherited ones, seven in total.
void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.inherit<Collider>()
        .field("Radius", &CapsuleCollider::radius_)
        .field("Height", &CapsuleCollider::height_)
        .field("Direction", &CapsuleCollider::direction_);
}

// Has no fields beyond the shared ones, so the triangles are not part of this description.
void MeshCollider::describe(Describe<MeshCollider>& d) { d.inherit<Collider>(); }

// The common part of the three joint kinds below, again taken over through `inherit`.
void Joint::describe(Describe<Joint>& d) {
    d.field("Connectedbody", &Joint::connected_body_)
        .field("Anchor", &Joint::anchor_)
        .field("Breakforce", &Joint::break_force_)
        .field("Enablecollision", &Joint::enable_collision_);
}

void FixedJoint::describe(Describe<FixedJoint>& d) { d.inherit<Joint>(); }

// The limit angles are described whether or not `Uselimits` is set.
void HingeJoint::describe(Describe<HingeJoint>& d) {
    d.inherit<Joint>()
        .field("Axis", &HingeJoint::axis_)
        .field("Uselimits", &HingeJoint::use_limits_)
        .field("Minangle", &HingeJoint::min_angle_)
        .field("Maxangle", &HingeJoint::max_angle_);
}

void BallJoint::describe(Describe<BallJoint>& d) { d.inherit<Joint>(); }

// Registers the two base types as well as the concrete ones. A new component needs both a
// `describe` above and a line here, and the string is the name it is registered under.
void register_physics_types() {
    auto& registry = TypeRegistry::global();
    registry.add<Collider>("Collider");
    registry.add<Joint>("Joint");
    registry.add<RigidBody>("RigidBody");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<FixedJoint>("FixedJoint");
    registry.add<HingeJoint>("HingeJoint");
    registry.add<BallJoint>("BallJoint");
}

}  // namespace pf
