#pragma once
// Game time of the current world. `delta()` is the frame time in scaled seconds, or the physics step
// length inside a fixed step.

#include "platform/world.h"

namespace pf::time {

inline float delta() { return World::current().clock().delta; }
inline float unscaled_delta() { return World::current().clock().unscaled_delta; }
inline float fixed_delta() { return Clock::k_fixed_step; }
inline float now() { return static_cast<float>(World::current().clock().time); }
inline float unscaled_now() { return static_cast<float>(World::current().clock().unscaled_time); }
inline float scale() { return World::current().clock().time_scale; }
inline void set_scale(float s) { World::current().clock().time_scale = s < 0 ? 0 : s; }
inline uint64_t frame_count() { return World::current().clock().frame; }
// A request to the frame loop; the headless runner ignores it.
inline void set_target_frame_rate(int fps) { World::current().clock().target_frame_rate = fps; }
inline int target_frame_rate() { return World::current().clock().target_frame_rate; }

}  // namespace pf::time
