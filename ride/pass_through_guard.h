#pragma once
// Keeps a fast rigid body from passing through thin colliders. Each physics step it looks along the
// way its body went in the last step; when that way crossed a solid collider of another layer (in
// `Layermask`), the body is put back in front of the hit, `Minimumextent` (about the body's
// smallest half size) short of it, less the `Skinwidth` share. Steps shorter than that are left alone.

#include "platform/component.h"
#include "platform/physics.h"

namespace game {

class PassThroughGuard : public pf::Component {
public:
    static void describe(pf::Describe<PassThroughGuard>& d);
    void start() override;
    void fixed_update() override;

    int layer_mask = -1;
    float skin_width = 0.1f;
    float minimum_extent = 0.2f;

private:
    pf::Handle<pf::RigidBody> body_;
    pf::Vec3 previous_;
};

}  // namespace game
