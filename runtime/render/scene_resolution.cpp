#include "runtime/render/scene_resolution.h"

#include <algorithm>

namespace pf {

float SceneResolutionChooser::frame_took(double seconds) {
    times_[count_++] = seconds;
    if (count_ == k_group) {
        std::nth_element(times_.begin(), times_.begin() + k_group / 2, times_.end());
        judge(times_[k_group / 2]);
        count_ = 0;
    }
    return fraction();
}

// The drawing's share of a frame grows with the pixels, so the estimate for the finer step scales
// the whole frame by their ratio: an overestimate, which keeps the choice from swinging back.
void SceneResolutionChooser::judge(double median) {
    if (median > budget_ * k_too_long) {
        calm_ = 0;
        if (step_ + 1 < k_steps.size()) ++step_;
        return;
    }
    if (step_ == 0) return;
    double ratio = k_steps[step_ - 1] / k_steps[step_];
    calm_ = median * ratio * ratio < budget_ * k_room ? calm_ + 1 : 0;
    if (calm_ == k_calm_groups) {
        calm_ = 0;
        --step_;
    }
}

}  // namespace pf
