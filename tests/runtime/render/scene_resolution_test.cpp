// The automatic choice of the scene's resolution, fed made-up frame times against a 16.7 ms budget.
// A frame takes a fixed part plus a part that grows with the pixels drawn (the fraction squared),
// and below full resolution the scaling up's own cost on top.

#include "runtime/render/scene_resolution.h"

#include <gtest/gtest.h>

#include <vector>

namespace pf::test {
namespace {

constexpr double k_budget = 1.0 / 60;

struct Stretch {
    int frames;
    double fixed;        // seconds whatever the resolution
    double pixels = 0;   // seconds at full resolution on top
    double spike = 0;    // when set, every tenth frame takes this long instead
    double scaling = 0;  // seconds on top whenever the scene is drawn smaller
};

float after(const std::vector<Stretch>& stretches) {
    SceneResolutionChooser chooser(k_budget);
    float fraction = chooser.fraction();
    for (const Stretch& s : stretches)
        for (int i = 0; i < s.frames; ++i) {
            double seconds = s.fixed + s.pixels * fraction * fraction + (fraction < 1 ? s.scaling : 0);
            fraction = chooser.frame_took(s.spike > 0 && i % 10 == 0 ? s.spike : seconds);
        }
    return fraction;
}

TEST(SceneResolutionChooserTest, CoarserOnlyWhileFramesRunLongAndItHelpsFinerWhenThereIsRoom) {
    const int group = SceneResolutionChooser::k_group;
    const int calm = SceneResolutionChooser::k_calm_groups;
    const int retry = SceneResolutionChooser::k_retry_groups;
    const auto& steps = SceneResolutionChooser::k_steps;
    const Stretch slow_pixels{group * 20, 0.002, 0.05};  // 52 ms sharp, 14.5 ms at half resolution
    const Stretch fast{group * 20, 0.001, 0.004};
    struct Case {
        const char* name;
        std::vector<Stretch> frames;
        float fraction;
    };
    const Case cases[] = {
        {"frames within the budget stay sharp", {{group * 20, 0.005, 0.01}}, 1.0f},
        {"a budget met by waiting for the display stays sharp", {{group * 20, 0.0167}}, 1.0f},
        {"one slow frame in ten changes nothing", {{group * 20, 0.008, 0, 0.2}}, 1.0f},
        {"a first slow frame changes nothing", {{1, 0.3}, {group * 20, 0.01}}, 1.0f},
        {"too slow by a little: one step", {{group * 20, 0.002, 0.018}}, steps[1]},
        {"much too slow: a step a group while each helps", {slow_pixels}, steps[4]},
        {"never coarser than the last step", {{group * 50, 0.002, 0.2}}, steps.back()},
        {"a coarser step that does not help is undone", {{group * 20, 0.03}}, 1.0f},
        {"... and not tried again for a while",
         {{group * 3, 0.03}, {group * (retry / 2), 0.002, 0.05}},
         1.0f},
        {"... then tried again", {{group * 3, 0.03}, {group * (retry + 10), 0.002, 0.05}}, steps[4]},
        // 22 ms sharp, 20.5 ms at the first step (not enough), 15.8 ms at the second.
        {"scaling up's cost is not held against the steps after the first",
         {{group * 20, 0.002, 0.02, 0, 0.004}},
         steps[2]},
        {"... but the second step must pay against full resolution",
         {{group * 20, 0.002, 0.02, 0, 0.009}},
         1.0f},
        {"room to spare: finer again, a step per calm stretch",
         {{group * 4, 0.002, 0.05}, {group * calm, 0.001, 0.004}},
         steps[3]},
        {"back to sharp once frames are fast", {{group * 4, 0.002, 0.05}, fast}, 1.0f},
        {"no finer unless the finer step would fit with room",
         {{group, 0.002, 0.018}, {group * 20, 0.010}},
         steps[1]},
        {"calm stretches must follow each other",
         {{group, 0.002, 0.018}, {group * 2, 0.005}, {group, 0.0145}, {group * 2, 0.005}},
         steps[1]},
    };
    for (const Case& c : cases) EXPECT_EQ(after(c.frames), c.fraction) << c.name;
}

}  // namespace
}  // namespace pf::test
