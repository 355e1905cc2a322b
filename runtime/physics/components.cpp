// The physics components' own methods: they keep their values and hand the simulation to PhysicsWorld,
// which keeps what they know of it.
#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

namespace {

// The physics of the component's world, if it has one yet.
PhysicsWorld* physics_of(const Component& c) { return c.world().find_system<PhysicsWorld>(); }

// Looks the record up without making anything: the result is null while the world has no physics
// system or the system has no record for the body. The getters go through here, so each of them
// needs an answer for null.
const detail::BodyRecord* record_of(const RigidBody& body) {
    PhysicsWorld* physics = physics_of(body);
    return physics ? physics->find_record(body) : nullptr;
}

// Gives a reference, so the setters and pushes that go through it store their values without a
// null check, even for a body that is not simulated yet.
detail::BodyRecord& record_for(RigidBody& body) { return PhysicsWorld::of(body.world()).record(body); }

// The Bullet body while it is simulated.
btRigidBody* simulated(const detail::BodyRecord* r) { return r && r->proxy ? r->proxy->rb.get() : nullptr; }

// The record that gathers a body's pushes for the next step's integration, noted as pushed.
detail::BodyRecord& pushes_of(RigidBody& body) {
    // The caller adds to the record's sums after this returns, so the flag and the sum have to be
    // changed together; a sum changed without the flag would not be noted as pushed.
    detail::BodyRecord& r = record_for(body);
    r.pushed = true;
    return r;
}

// The Bullet body whose velocity is read: one set aside stays in the world from the next sync on,
// where the simulation keeps its velocity.
btRigidBody* watched(const detail::BodyRecord* r) {
    // Reading a velocity is not free of effects: it sets a flag on the proxy, even though the
    // record is passed as const.
    btRigidBody* rb = simulated(r);
    if (rb) r->proxy->watched = true;
    return rb;
}

// The Bullet body whose pose tells where the body is: a dynamic one in Bullet's world.
const detail::BodyProxy* posed(const detail::BodyRecord* r, bool kinematic) {
    // Null for a kinematic body, one set aside or one not simulated; position() and rotation()
    // then take the object's own transform.
    return simulated(r) && !kinematic && !r->proxy->aside ? r->proxy : nullptr;
}

}  // namespace

// ---- RigidBody ----

RigidBody::~RigidBody() {
    if (PhysicsWorld* physics = physics_of(*this)) physics->forget(*this);
}

void RigidBody::on_enable() { PhysicsWorld::of(world()).add(*this); }
void RigidBody::on_disable() { PhysicsWorld::of(world()).remove(*this); }

// Zero, negative values and NaN all fail the comparison and become 1e-7, so the divisions by mass_
// in add_force never divide by zero.
void RigidBody::set_mass(float kilograms) { mass_ = kilograms > 1e-7f ? kilograms : 1e-7f; }

void RigidBody::set_kinematic(bool kinematic) {
    // Setting the same value again must leave here, because the lines below stop the body.
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    PhysicsWorld* physics = physics_of(*this);
    detail::BodyRecord* r = physics ? physics->find_record(*this) : nullptr;
    if (!r) return;  // at rest already
    // Both copies of the velocity are cleared, the record's and Bullet's, because velocity() reads
    // Bullet's while the body is simulated and the record's otherwise.
    r->velocity = r->angular_velocity = Vec3{};
    if (btRigidBody* rb = simulated(r)) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    }
}

// False as well for a body that is not simulated, and for one that Bullet is still waiting to put
// to sleep.
bool RigidBody::is_sleeping() const {
    btRigidBody* rb = simulated(record_of(*this));
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

Vec3 RigidBody::velocity() const {
    const detail::BodyRecord* r = record_of(*this);
    // Bullet's value comes first because the simulation changes it; the record's copy holds what
    // was last set through these methods.
    if (btRigidBody* rb = watched(r)) return to_pf(rb->getLinearVelocity());
    return r ? r->velocity : Vec3{};
}

void RigidBody::set_velocity(Vec3 v) {
    detail::BodyRecord& r = record_for(*this);
    r.velocity = v;
    if (btRigidBody* rb = simulated(&r)) {
        // Bullet's velocity setters do not wake a body by themselves, so without this a sleeping
        // body would hold a velocity and stay where it is.
        detail::wake(*rb);
        rb->setLinearVelocity(to_bt(v));
    }
}

Vec3 RigidBody::angular_velocity() const {
    const detail::BodyRecord* r = record_of(*this);
    if (btRigidBody* rb = watched(r)) return to_pf(rb->getAngularVelocity());
    return r ? r->angular_velocity : Vec3{};
}

void RigidBody::set_angular_velocity(Vec3 w) {
    detail::BodyRecord& r = record_for(*this);
    r.angular_velocity = w;
    if (btRigidBody* rb = simulated(&r)) {
        detail::wake(*rb);
        rb->setAngularVelocity(to_bt(w));
    }
}

// For a simulated dynamic body this is the proxy's current pose, which need not be the pose the
// object shows.
Vec3 RigidBody::position() const {
    if (const detail::BodyProxy* p = posed(record_of(*this), kinematic_))
        return to_pf(p->current_pose.getOrigin());
    return object().position();
}

Quat RigidBody::rotation() const {
    if (const detail::BodyProxy* p = posed(record_of(*this), kinematic_))
        return to_pf(p->current_pose.getRotation());
    return object().rotation();
}

// Force and Acceleration add to a sum that waits for the next step, while Impulse and
// VelocityChange alter the velocity at once. The mass is divided out at the time of the call: a
// force of 10 on a mass of 2 adds 5, and a later set_mass does not change that.
void RigidBody::add_force(Vec3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pushes_of(*this).pending_acceleration += force / mass_;
            break;
        case ForceMode::Acceleration:
            pushes_of(*this).pending_acceleration += force;
            break;
        case ForceMode::Impulse:
            // Goes through velocity() so that the push is added to what the simulation has now,
            // not to the value last stored in the record.
            set_velocity(velocity() + force / mass_);
            break;
        case ForceMode::VelocityChange:
            set_velocity(velocity() + force);
            break;
    }
}

void RigidBody::add_relative_force(Vec3 local_force, ForceMode mode) {
    add_force(rotation() * local_force, mode);
}

void RigidBody::add_torque(Vec3 torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            // The torque is kept whole, in a sum apart from the angular accelerations, since it
            // takes the body's inertia, not its mass, to turn one into the other.
            pushes_of(*this).pending_torque += torque;
            break;
        case ForceMode::Acceleration:
            pushes_of(*this).pending_angular_acceleration += torque;
            break;
        case ForceMode::Impulse:
            // Bullet applies its inertia tensor to the impulse, so a Bullet body is needed here;
            // the impulse is dropped if the body is kinematic or not simulated. VelocityChange
            // needs no inertia and is stored in the record even then.
            if (btRigidBody* rb = simulated(record_of(*this)); rb && !kinematic_) {
                detail::wake(*rb);
                rb->applyTorqueImpulse(to_bt(torque));
            }
            break;
        case ForceMode::VelocityChange:
            set_angular_velocity(angular_velocity() + torque);
            break;
    }
}

void RigidBody::add_relative_torque(Vec3 local_torque, ForceMode mode) {
    add_torque(rotation() * local_torque, mode);
}

// The lever arm runs from position() to the point, in world axes. A force of (0, 1, 0) applied one
// unit along x from there gives a torque of (0, 0, 1). Both parts use the same mode, so they take
// effect at the same time.
void RigidBody::add_force_at_position(Vec3 force, Vec3 at, ForceMode mode) {
    add_force(force, mode);
    add_torque(cross(at - position(), force), mode);
}

void RigidBody::add_explosion_force(float strength, Vec3 centre, float radius, float upward_modifier,
                                    ForceMode mode) {
    const Vec3 here = position();
    const float distance = (here - centre).length();
    // A radius of zero or less means no limit: the distance is not checked and the push has full
    // strength.
    if (radius > 0 && distance > radius) return;
    // Falls off in a straight line to zero at the radius: with strength 10, radius 4 and distance
    // 1 the factor is 0.75 and the push 7.5.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    // The modifier lowers the centre for the direction alone; the falloff above uses the real
    // distance.
    Vec3 direction = here - (centre - Vec3::up() * upward_modifier);
    // A body right at the lowered centre has no direction to normalize, so it is pushed straight
    // up.
    direction = direction.length_squared() > 1e-12f ? direction.normalized() : Vec3::up();
    add_force(direction * (strength * falloff), mode);
}

// ---- Collider ----

Collider::~Collider() {
    if (PhysicsWorld* physics = physics_of(*this)) physics->remove(*this);
}

void Collider::on_enable() { PhysicsWorld::of(world()).add(*this); }
void Collider::on_disable() { PhysicsWorld::of(world()).remove(*this); }

void Collider::edited() {
    if (PhysicsWorld* physics = physics_of(*this)) physics->collider_edited(*this);
}

// The physics system's answer comes first. If it names no owner, the search climbs from the
// collider's own object and takes the nearest body that is active and enabled, passing over
// disabled ones; null means there is none up to the root.
RigidBody* Collider::attached_rigidbody() const {
    if (PhysicsWorld* physics = physics_of(*this))
        if (RigidBody* body = physics->owner_of(*this)) return body;
    for (Object* o = &object(); o; o = o->parent())
        if (RigidBody* body = o->get_component<RigidBody>(); body && body->is_active_and_enabled())
            return body;
    return nullptr;
}

// ---- Joint ----

Joint::~Joint() {
    if (PhysicsWorld* physics = physics_of(*this)) physics->remove(*this);
}

void Joint::on_enable() { PhysicsWorld::of(world()).add(*this); }
void Joint::on_disable() { PhysicsWorld::of(world()).remove(*this); }
RigidBody* Joint::body() const { return object().get_component<RigidBody>(); }

void Joint::set_connected_body(Handle<RigidBody> body) {
    connected_body_ = std::move(body);
    // The new value is stored before the system is told. The call does not say which joint
    // changed, and without a physics system there is nobody to tell.
    if (PhysicsWorld* physics = physics_of(*this)) physics->joint_edited();
}

void Joint::set_break_force(float f) {
    break_force_ = f;
    if (PhysicsWorld* physics = physics_of(*this)) physics->joint_edited();
}

void Joint::set_enable_collision(bool on) {
    enable_collision_ = on;
    if (PhysicsWorld* physics = physics_of(*this)) physics->joint_edited();
}

}  // namespace pf
