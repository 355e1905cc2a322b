#pragma once
// Chooses the resolution the 3D scene is drawn at from how long frames take to make: one step
// coarser when frames keep running past their budget, one step finer when the finer step would
// still fit with room to spare. Frames are judged in groups by their median, so a single slow
// frame (a scene load, a first use of a shader) changes nothing. A coarser step must pay for the
// scaling up it costs: one that leaves frames about as slow is undone, and no coarser step is tried
// for a while. Scaling up costs about the same at every step below full resolution, and all of it
// falls on the first step away from it, which saves the fewest pixels: when that step does not pay,
// the next one is tried against full resolution's frames before both are undone.

#include <array>
#include <cstddef>

namespace pf {

class SceneResolutionChooser {
public:
    // The fractions of the window's width and height to choose from, finest first.
    static constexpr std::array<float, 5> k_steps{1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
    static constexpr int k_group = 30;          // frames judged together
    static constexpr double k_too_long = 1.1;   // a group's median over budget × this: coarser
    static constexpr double k_must_gain = 0.9;  // a coarser step keeps at most this much of the time
    static constexpr double k_room = 0.75;      // finer when its estimate is under budget × this
    static constexpr int k_calm_groups = 3;     // ... for this many groups in a row
    static constexpr int k_retry_groups = 20;   // groups before a step that did not pay is tried again

    explicit SceneResolutionChooser(double budget_seconds) : budget_(budget_seconds) {}
    void set_budget(double seconds) { budget_ = seconds; }
    // Takes how long the frame just shown took; returns the fraction to draw the next one at.
    float frame_took(double seconds);
    float fraction() const { return k_steps[step_]; }

private:
    void judge(double median);
    bool tried_coarser(double median);

    double budget_;
    std::size_t step_ = 0;
    std::size_t coarsest_ = k_steps.size() - 1;  // no coarser step is tried below this one
    std::array<double, k_group> times_{};
    int count_ = 0, calm_ = 0, groups_since_undone_ = 0;
    double median_before_step_ = 0;  // > 0 while the group after a coarser step is measured
    std::size_t step_before_ = 0;    // the step that median was measured at
};

}  // namespace pf
