/*
 * Compares a body's position between physics steps and casts along the path when the step was
 * long. The position kept for the next step is the corrected one, so the next cast starts on the
 * near side of the wall.
 */
#include "ride/pass_through_guard.h"

#include "platform/describe.h"
#include "platform/object.h"

namespace game {

void PassThroughGuard::describe(pf::Describe<PassThroughGuard>& d) {
    d.field("Layermask", &PassThroughGuard::layer_mask)
        .field("Skinwidth", &PassThroughGuard::skin_width)
        .field("Minimumextent", &PassThroughGuard::minimum_extent);
}

void PassThroughGuard::start() {
    body_ = object().get_component<pf::RigidBody>();
    if (body_) previous_ = body_->position();
}

void PassThroughGuard::fixed_update() {
    if (!body_) return;
    pf::Vec3 now = body_->position();
    const pf::Vec3 moved = now - previous_;
    const float length = moved.length();
    const float keep_off = minimum_extent * (1 - skin_width);
    // By default 0.2 * (1 - 0.1) = 0.18, so a step of 0.5 is checked and one of 0.1 is not.
    if (length > keep_off) {
        const pf::Vec3 way = moved * (1 / length);
        const uint32_t mask = static_cast<uint32_t>(layer_mask) & ~pf::physics::layer_bit(object().layer());
        auto hit = pf::physics::raycast(previous_, way, length, mask);
        if (hit && hit->rigidbody != body_.get()) {
            now = hit->point - way * keep_off;
            object().set_position(now);
        }
    }
    previous_ = now;
}

}  // namespace game
