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

// The first group after a coarser step decides whether it stays. The first step away from full
// resolution that does not pay is followed by the next, judged against the same frames.
bool SceneResolutionChooser::tried_coarser(double median) {
    double before = median_before_step_;
    median_before_step_ = 0;
    if (median <= before * k_must_gain) return false;
    if (step_before_ == 0 && step_ == 1 && coarsest_ > 1) {
        ++step_;
        median_before_step_ = before;
        return true;
    }
    step_ = step_before_;
    coarsest_ = step_;
    groups_since_undone_ = 0;
    return true;
}

// The drawing's share of a frame grows with the pixels, so the estimate for the finer step scales
// the whole frame by their ratio: an overestimate, which keeps the choice from swinging back.
void SceneResolutionChooser::judge(double median) {
    if (median_before_step_ > 0 && tried_coarser(median)) return;
    if (coarsest_ + 1 < k_steps.size() && ++groups_since_undone_ >= k_retry_groups)
        coarsest_ = k_steps.size() - 1;
    if (median > budget_ * k_too_long) {
        calm_ = 0;
        if (step_ < coarsest_) {
            median_before_step_ = median;
            step_before_ = step_;
            ++step_;
        }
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
