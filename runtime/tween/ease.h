#pragma once
// Ease curves: progress 0..1 in, eased progress out (0 at 0 and exactly 1 at 1; back, elastic and
// spring overshoot in between).

#include <string>
#include <string_view>

namespace pf::tween {

using EaseFn = float (*)(float);

float ease_linear(float t);
float ease_out_expo(float t);
// The decaying shake of punch tweens: 0 at both ends.
float punch_wave(float t);

// The curve of that name ("linear", "spring", "easeInOutSine", ...); case, '-', '_' and spaces are
// ignored. Null for an unknown name.
EaseFn find_ease(std::string_view name);

// Applies the curve, pinning the ends so that a finished run lands exactly on its target.
inline float eased(EaseFn ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return ease(t);
}

// Lower case without '-', '_' and spaces: how names of eases, loops and parameters are compared.
std::string normalized_name(std::string_view name);

}  // namespace pf::tween
