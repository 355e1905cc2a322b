#pragma once
// A guard against tunnelling: a body quick enough to cover more than a wall's thickness in one
// physics step could otherwise end the step on the wall's far side. At each step the guard casts
// from where its body was to where it is now; a solid collider of another layer (in `Layermask`)
// struck on the way sends the body back to just before the contact point, `Minimumextent` (about
// the body's smallest half size) short of it, less the `Skinwidth` share. Steps shorter than that
// are not checked.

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
