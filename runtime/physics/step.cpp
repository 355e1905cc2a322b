// One physics step: our integration of forces, gravity and drag, Bullet's solve, the pose write-back
// and the reports.
#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

using detail::BodyProxy;

namespace {

int depth_of(const Object& o) {
    int depth = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// A body that the step left where it was, under parents that nothing wrote since its last write:
// that write worked out the local pose the object still holds.
bool still_since_written(const BodyProxy& b, const btTransform& pose) {
    if (!b.written_known || b.moved || b.under_body || !same_bits(pose, b.current_pose)) return false;
    const Object& o = b.body->object();
    return same_bits(o.local_position(), b.written_position) &&
           same_bits(o.local_rotation(), b.written_rotation);
}

}  // namespace

void PhysicsWorld::on_physics_step(float dt) {
    // A joint's breaking impulse is its break force over one step.
    if (dt != last_dt_) joint_settings_dirty_ = true;
    last_dt_ = dt;
    restore_drawn_poses();
    before_step_ = !btFuzzyZero(dt);
    sync();
    before_step_ = false;
    integrate(dt);
    const auto began = std::chrono::steady_clock::now();
    dynamics_->stepSimulation(dt, 0, dt);
    world_.profile().bullet +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    bounds_stale_ = true;
    write_back();
    reports_.collect(*this, *dispatcher_);
    break_joints();
    reports_.deliver();
    draw_after_step();
}

const std::vector<BodyProxy*>& PhysicsWorld::bodies_in_world() {
    if (in_world_dirty_) {
        in_world_.clear();
        for (auto& b : bodies_)
            if (b->rb && b->rb->isInWorld()) in_world_.push_back(b.get());
        in_world_dirty_ = false;
    }
    return in_world_;
}

// Velocities for the step, in Bullet's own order (forces, then damping, then the solver):
// v = (v + a dt) / (1 + k dt), and the same for the angular velocity. A body that sleeps, and a
// kinematic one, keeps its velocities; a push wakes a sleeping body first. The sync just before
// has given every body in the world the motion type of its component.
void PhysicsWorld::integrate(float dt) {
    for (BodyProxy* b : bodies_in_world()) {
        btRigidBody& rb = *b->rb;
        detail::BodyRecord& r = *b->record;
        b->velocity_before = to_pf(rb.getLinearVelocity());
        // Pushes that add up to nothing do not count.
        const bool pushed = r.pushed && (r.pending_acceleration != Vec3{} || r.pending_torque != Vec3{} ||
                                         r.pending_angular_acceleration != Vec3{});
        if (pushed) detail::wake(rb);
        if (rb.getActivationState() == ISLAND_SLEEPING || rb.isKinematicObject()) {
            // Asleep it stands where it fell asleep; kinematic, it moves as its object does.
        } else if (b->at_rest) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            const RigidBody& body = *b->body;
            Vec3 a = r.pending_acceleration + (body.use_gravity() ? gravity_ : Vec3{});
            Vec3 v = (to_pf(rb.getLinearVelocity()) + a * dt) * (1.0f / (1.0f + body.drag() * dt));
            // Without pushes the angular acceleration is exactly zero.
            const Vec3 alpha = pushed ? to_pf(rb.getInvInertiaTensorWorld() * to_bt(r.pending_torque)) +
                                            r.pending_angular_acceleration
                                      : Vec3{};
            Vec3 w =
                (to_pf(rb.getAngularVelocity()) + alpha * dt) * (1.0f / (1.0f + body.angular_drag() * dt));
            rb.setLinearVelocity(to_bt(v));
            rb.setAngularVelocity(to_bt(w));
        }
        if (r.pushed) {
            r.pending_acceleration = r.pending_torque = r.pending_angular_acceleration = Vec3{};
            r.pushed = false;
        }
    }
}

// Dynamic bodies move their objects; parents first, so that a body below another is placed last.
// These writes move no body for the physics: it has just read every pose.
void PhysicsWorld::write_back() {
    // Every body by depth, and in the bodies' order within one depth; the order is made again only
    // when bodies came or went or a parent changed.
    if (write_order_dirty_) {
        write_order_.clear();
        std::unordered_set<const Object*> body_objects;
        for (auto& b : bodies_) body_objects.insert(&b->body->object());
        for (size_t i = 0; i < bodies_.size(); ++i) {
            BodyProxy* b = bodies_[i].get();
            write_order_.emplace_back(depth_of(b->body->object()) * int(bodies_.size()) + int(i), b);
            b->under_body = false;
            for (const Object* p = b->body->object().parent(); p && !b->under_body; p = p->parent())
                b->under_body = body_objects.count(p) != 0;
        }
        std::sort(write_order_.begin(), write_order_.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        write_order_dirty_ = false;
    }
    stepping_ = true;
    for (auto& [place, b] : write_order_) {
        // The sync just before gave every body in the world the motion type of its component. Only
        // a kinematic body's target is read by Bullet, and it is set whenever a body turns kinematic.
        if (!b->tag.dynamic || !b->rb || !b->rb->isInWorld()) continue;
        const btTransform& pose = b->rb->getWorldTransform();
        // A body far below the world stops there: no force, gravity or push moves it any more.
        if (!b->at_rest && pose.getOrigin().y() < k_rest_height) {
            b->at_rest = true;
            b->rb->setLinearVelocity(btVector3(0, 0, 0));
            b->rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        Object& o = b->body->object();
        b->previous_pose = b->current_pose;
        posing_ = b;
        if (still_since_written(*b, pose)) {
            // Worked out again, the write would give the same local pose: it is put back as it is,
            // and heard as a write all the same.
            o.set_local_position_and_rotation(b->written_position, b->written_rotation);
            continue;
        }
        b->current_pose = pose;
        o.set_position_and_rotation(to_pf(pose.getOrigin()), to_pf(pose.getRotation()));
        b->written_position = o.local_position();
        b->written_rotation = o.local_rotation();
        b->written_known = true;
        b->still_drawn_known = false;
    }
    posing_ = nullptr;
    stepping_ = false;
}

}  // namespace pf
