#pragma once
// The animators of a world, advanced in the frame's animate phase (after the tweens) by the scaled
// frame time, in the order they were enabled.

#include <vector>

#include "platform/animation.h"
#include "platform/world.h"

namespace pf {

class AnimationSystem : public System {
public:
    explicit AnimationSystem(World& world) : System(SystemOrder::Animation) {}

    void add(Animator& animator);
    void remove(const Animator& animator);
    size_t size() const { return animators_.size(); }

    void on_animate(float dt, float unscaled_dt) override;

private:
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<Animator>> now_;  // the animators of this frame
};

}  // namespace pf
