// Descriptions of the physics components for scene data, instancing and the state dump.
#include <unordered_set>

#include "platform/physics.h"
#include "runtime/physics/physics_world.h"

namespace pf {

// A limit applies to the field named just before it: positive() to Mass, between(0, 1000) to
// Sleepspeed. The other fields carry none.
void RigidBody::describe(Describe<RigidBody>& d) {
    d.field("Mass", &RigidBody::mass_)
        .positive()
        .field("Drag", &RigidBody::drag_)
        .field("Angulardrag", &RigidBody::angular_drag_)
        .field("Iskinematic", &RigidBody::kinematic_)
        .field("Usegravity", &RigidBody::use_gravity_)
        .field("Interpolate", &RigidBody::interpolate_)
        .field("Sleepspeed", &RigidBody::sleep_speed_)
        .between(0, 1000);
}

void Collider::describe(Describe<Collider>& d) {
    d.field("Istrigger", &Collider::trigger_)
        .field("Center", &Collider::center_)
        .field("Friction", &Collider::friction_)
        .field("Bounciness", &Collider::bounciness_);
}

void BoxCollider::describe(Describe<BoxCollider>& d) {
    // inherit<Collider>() brings in the shared collider fields, so only what the shape adds is
    // named here.
    d.inherit<Collider>().field("Size", &BoxCollider::size_).positive();
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.inherit<Collider>().field("Radius", &SphereCollider::radius_).positive();
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.inherit<Collider>()
        .field("Radius", &CapsuleCollider::radius_)
        .positive()
        .field("Height", &CapsuleCollider::height_)
        .positive()
        .field("Direction", &CapsuleCollider::direction_);
}

void MeshCollider::describe(Describe<MeshCollider>& d) { d.inherit<Collider>(); }

void Joint::describe(Describe<Joint>& d) {
    d.field("Connectedbody", &Joint::connected_body_)
        .field("Anchor", &Joint::anchor_)
        .field("Breakforce", &Joint::break_force_)
        .field("Enablecollision", &Joint::enable_collision_);
}

void FixedJoint::describe(Describe<FixedJoint>& d) { d.inherit<Joint>(); }

// Minangle and Maxangle carry no limit, so nothing in this description keeps the first below the
// second.
void HingeJoint::describe(Describe<HingeJoint>& d) {
    d.inherit<Joint>()
        .field("Axis", &HingeJoint::axis_)
        .field("Uselimits", &HingeJoint::use_limits_)
        .field("Minangle", &HingeJoint::min_angle_)
        .field("Maxangle", &HingeJoint::max_angle_);
}

void BallJoint::describe(Describe<BallJoint>& d) { d.inherit<Joint>(); }

namespace {

// Writes of collider and joint fields through reflection (scene data, instancing) reach the physics
// like the setters do, so that it looks at the collider or the joints again.
void count_field_writes(const TypeInfo& type, void (*edited)(PhysicsWorld&, const Component&)) {
    // Remembers the types already wrapped, by address. Without it a second registration would wrap
    // each setter again, and one write would then call `edited` twice.
    static std::unordered_set<const TypeInfo*> counted;
    if (!counted.insert(&type).second) return;
    // The type comes in as const, so the cast is what lets its setters be replaced in place. Each
    // old setter is moved into the new one, which calls it first.
    for (FieldDesc& f : const_cast<TypeInfo&>(type).fields)
        f.set = [inner = std::move(f.set), edited](Component& c, const Value& v) {
            // The value is stored before the physics hears of it, and the physics is told even
            // when the setter returns false.
            const bool written = inner(c, v);
            // A world without a PhysicsWorld has nobody to tell; the write itself still stands.
            if (PhysicsWorld* physics = c.world().find_system<PhysicsWorld>()) edited(*physics, c);
            return written;
        };
}

// The cast is unchecked: pair this callback only with types derived from Collider.
void collider_edited(PhysicsWorld& physics, const Component& c) {
    physics.collider_edited(static_cast<const Collider&>(c));
}

// Which joint was written is not passed on, so the notice covers the joints as a whole.
void joint_edited(PhysicsWorld& physics, const Component&) { physics.joint_edited(); }

}  // namespace

// A new collider or joint type needs its own line with the matching callback, or reflected writes
// to the fields it adds go unheard.
void register_physics_types() {
    auto& registry = TypeRegistry::global();
    count_field_writes(registry.add<Collider>("Collider"), collider_edited);
    count_field_writes(registry.add<Joint>("Joint"), joint_edited);
    // Registered without a callback: reflected writes to a body's fields send no notice from here.
    registry.add<RigidBody>("RigidBody");
    count_field_writes(registry.add<BoxCollider>("BoxCollider"), collider_edited);
    count_field_writes(registry.add<SphereCollider>("SphereCollider"), collider_edited);
    count_field_writes(registry.add<CapsuleCollider>("CapsuleCollider"), collider_edited);
    count_field_writes(registry.add<MeshCollider>("MeshCollider"), collider_edited);
    count_field_writes(registry.add<FixedJoint>("FixedJoint"), joint_edited);
    count_field_writes(registry.add<HingeJoint>("HingeJoint"), joint_edited);
    count_field_writes(registry.add<BallJoint>("BallJoint"), joint_edited);
}

}  // namespace pf
