// Interpolated bodies: between steps their objects show a pose between the last two physics poses,
// so that motion looks smooth at any frame rate. Fixed steps and the physics always see the real pose.
#include <cmath>

#include "runtime/physics/bullet_convert.h"
#include "runtime/physics/physics_world.h"

namespace pf {

namespace {
bool drawn_interpolated(const detail::BodyProxy& b) {
    return b.body->interpolate() && !b.body->is_kinematic() && b.rb && b.rb->isInWorld();
}
}  // namespace

void PhysicsWorld::on_frame_begin() {
    restore_drawn_poses();
    const Clock& c = world_.clock();
    const double after_frame = c.accumulator + static_cast<double>(c.unscaled_delta) * c.time_scale;
    if (after_frame < Clock::k_fixed_step - 1e-7)
        draw_interpolated(static_cast<float>(after_frame / Clock::k_fixed_step));
}

// After the last step of a frame (the frame loop leaves less than a step in the accumulator).
void PhysicsWorld::draw_after_step() {
    const double left = world_.clock().accumulator;
    if (left < Clock::k_fixed_step - 1e-7) draw_interpolated(static_cast<float>(left / Clock::k_fixed_step));
}

// A body that stands still (its last two physics poses are one) shows the same drawn pose at every
// fraction of the step: the blend of a position with itself adds a zero, and the blend of a unit
// rotation with itself takes the straight blend (its dot with itself is above the threshold), which
// adds a zero before making it unit. So while the write-back's pose and the parents stay as they
// were, the local pose worked out for it once is put back as it is.
void PhysicsWorld::draw_interpolated(float alpha) {
    for (auto& b : bodies_) {
        if (!drawn_interpolated(*b) || b->moved) continue;  // moved by the game: leave it
        Object& o = b->body->object();
        const bool still = b->written_known && !b->under_body &&
                           same_bits(b->previous_pose, b->current_pose) && !std::isnan(alpha);
        posing_ = b.get();
        if (still && b->still_drawn_known) {
            o.set_local_position_and_rotation(b->still_drawn_position, b->still_drawn_rotation);
        } else {
            const Quat to = to_pf(b->current_pose.getRotation());
            Vec3 p = lerp(to_pf(b->previous_pose.getOrigin()), to_pf(b->current_pose.getOrigin()), alpha);
            Quat q = slerp(to_pf(b->previous_pose.getRotation()), to, alpha);
            o.set_position_and_rotation(p, q);
            if (still && dot(to, to) > k_slerp_straight_dot) {
                b->still_drawn_position = o.local_position();
                b->still_drawn_rotation = o.local_rotation();
                b->still_drawn_known = true;
            }
        }
        posing_ = nullptr;
        b->drawn = true;
        b->touched = false;
    }
}

// A drawn pose that nothing has written over since goes back to the physics pose.
void PhysicsWorld::restore_drawn_poses() {
    for (auto& b : bodies_) {
        if (!b->drawn) continue;
        if (!b->touched) {
            posing_ = b.get();
            Object& o = b->body->object();
            if (b->written_known)
                o.set_local_position_and_rotation(b->written_position, b->written_rotation);
            else
                o.set_position_and_rotation(to_pf(b->current_pose.getOrigin()),
                                            to_pf(b->current_pose.getRotation()));
            posing_ = nullptr;
            b->moved = false;
        }
        b->drawn = false;
    }
}

}  // namespace pf
