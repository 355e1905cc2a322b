// The physics components' own methods: they keep their values and hand the simulation to PhysicsWorld.
#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

// ---- RigidBody ----

RigidBody::~RigidBody() {
    if (proxy_) PhysicsWorld::of(world()).remove(*this);
}

void RigidBody::on_enable() { PhysicsWorld::of(world()).add(*this); }
void RigidBody::on_disable() { PhysicsWorld::of(world()).remove(*this); }

void RigidBody::set_mass(float kilograms) { mass_ = kilograms > 1e-7f ? kilograms : 1e-7f; }

void RigidBody::set_kinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    velocity_ = angular_velocity_ = Vec3{};
    if (proxy_ && proxy_->rb) {
        proxy_->rb->setLinearVelocity(btVector3(0, 0, 0));
        proxy_->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
}

Vec3 RigidBody::velocity() const {
    return proxy_ && proxy_->rb ? to_pf(proxy_->rb->getLinearVelocity()) : velocity_;
}

void RigidBody::set_velocity(Vec3 v) {
    velocity_ = v;
    if (proxy_ && proxy_->rb) proxy_->rb->setLinearVelocity(to_bt(v));
}

Vec3 RigidBody::angular_velocity() const {
    return proxy_ && proxy_->rb ? to_pf(proxy_->rb->getAngularVelocity()) : angular_velocity_;
}

void RigidBody::set_angular_velocity(Vec3 w) {
    angular_velocity_ = w;
    if (proxy_ && proxy_->rb) proxy_->rb->setAngularVelocity(to_bt(w));
}

Vec3 RigidBody::position() const {
    if (proxy_ && proxy_->rb && !kinematic_) return to_pf(proxy_->current_pose.getOrigin());
    return object().position();
}

Quat RigidBody::rotation() const {
    if (proxy_ && proxy_->rb && !kinematic_) return to_pf(proxy_->current_pose.getRotation());
    return object().rotation();
}

void RigidBody::add_force(Vec3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_acceleration_ += force / mass_; break;
        case ForceMode::Acceleration: pending_acceleration_ += force; break;
        case ForceMode::Impulse: set_velocity(velocity() + force / mass_); break;
        case ForceMode::VelocityChange: set_velocity(velocity() + force); break;
    }
}

void RigidBody::add_relative_force(Vec3 local_force, ForceMode mode) { add_force(rotation() * local_force, mode); }

void RigidBody::add_torque(Vec3 torque, ForceMode mode) {
    btRigidBody* rb = proxy_ ? proxy_->rb.get() : nullptr;
    switch (mode) {
        case ForceMode::Force: pending_torque_ += torque; break;
        case ForceMode::Acceleration: pending_angular_acceleration_ += torque; break;
        case ForceMode::Impulse:
            if (rb && !kinematic_) rb->applyTorqueImpulse(to_bt(torque));
            break;
        case ForceMode::VelocityChange: set_angular_velocity(angular_velocity() + torque); break;
    }
}

void RigidBody::add_relative_torque(Vec3 local_torque, ForceMode mode) { add_torque(rotation() * local_torque, mode); }

void RigidBody::add_force_at_position(Vec3 force, Vec3 at, ForceMode mode) {
    add_force(force, mode);
    add_torque(cross(at - position(), force), mode);
}

void RigidBody::add_explosion_force(float strength, Vec3 centre, float radius, float upward_modifier, ForceMode mode) {
    const Vec3 here = position();
    const float distance = (here - centre).length();
    if (radius > 0 && distance > radius) return;
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    Vec3 direction = here - (centre - Vec3::up() * upward_modifier);
    direction = direction.length_squared() > 1e-12f ? direction.normalized() : Vec3::up();
    add_force(direction * (strength * falloff), mode);
}

// ---- Collider ----

Collider::~Collider() {
    if (proxy_) PhysicsWorld::of(world()).remove(*this);
}

void Collider::on_enable() { PhysicsWorld::of(world()).add(*this); }
void Collider::on_disable() { PhysicsWorld::of(world()).remove(*this); }

RigidBody* Collider::attached_rigidbody() const {
    if (proxy_ && proxy_->owner) return proxy_->owner->body;
    for (Object* o = &object(); o; o = o->parent())
        if (RigidBody* body = o->get_component<RigidBody>(); body && body->is_active_and_enabled()) return body;
    return nullptr;
}

// ---- Joint ----

Joint::~Joint() {
    if (proxy_) PhysicsWorld::of(world()).remove(*this);
}

void Joint::on_enable() { PhysicsWorld::of(world()).add(*this); }
void Joint::on_disable() { PhysicsWorld::of(world()).remove(*this); }
RigidBody* Joint::body() const { return object().get_component<RigidBody>(); }

}  // namespace pf
