#include "runtime/animation/animation_system.h"

#include <algorithm>

namespace pf {

void AnimationSystem::add(Animator& animator) {
    remove(animator);
    animators_.emplace_back(&animator);
}

void AnimationSystem::remove(const Animator& animator) {
    std::erase_if(animators_, [&](const Handle<Animator>& a) { return !a || a.get() == &animator; });
}

void AnimationSystem::on_animate(float dt, float unscaled_dt) {
    if (dt <= 0) return;
    // An animator may enable or disable others while it runs; walk a copy.
    now_ = animators_;
    if (now_.empty()) return;
    for (const Handle<Animator>& a : now_)
        if (a && a->is_active_and_enabled()) a->advance(dt);
    std::erase_if(animators_, [](const Handle<Animator>& a) { return !a; });
}

}  // namespace pf
