// Descriptions of the physics components for scene data, instancing and the state dump.
#include "platform/physics.h"

namespace pf {

void RigidBody::describe(Describe<RigidBody>& d) {
    d.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angular_drag", &RigidBody::angular_drag_)
        .field("is_kinematic", &RigidBody::kinematic_)
        .field("use_gravity", &RigidBody::use_gravity_)
        .field("interpolate", &RigidBody::interpolate_);
}

void Collider::describe(Describe<Collider>& d) {
    d.field("is_trigger", &Collider::trigger_)
        .field("center", &Collider::center_)
        .field("friction", &Collider::friction_)
        .field("bounciness", &Collider::bounciness_);
}

void BoxCollider::describe(Describe<BoxCollider>& d) { d.inherit<Collider>().field("size", &BoxCollider::size_); }

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.inherit<Collider>().field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

void MeshCollider::describe(Describe<MeshCollider>& d) { d.inherit<Collider>(); }

void Joint::describe(Describe<Joint>& d) {
    d.field("connected_body", &Joint::connected_body_)
        .field("anchor", &Joint::anchor_)
        .field("break_force", &Joint::break_force_)
        .field("enable_collision", &Joint::enable_collision_);
}

void FixedJoint::describe(Describe<FixedJoint>& d) { d.inherit<Joint>(); }

void HingeJoint::describe(Describe<HingeJoint>& d) {
    d.inherit<Joint>()
        .field("axis", &HingeJoint::axis_)
        .field("use_limits", &HingeJoint::use_limits_)
        .field("min_angle", &HingeJoint::min_angle_)
        .field("max_angle", &HingeJoint::max_angle_);
}

void BallJoint::describe(Describe<BallJoint>& d) { d.inherit<Joint>(); }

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
