// The automatic choice of the scene's resolution, fed made-up frame times against a 16.7 ms budget.

#include "runtime/render/scene_resolution.h"

#include <gtest/gtest.h>

#include <vector>

namespace pf::test {
namespace {

constexpr double k_budget = 1.0 / 60;

struct Stretch {
    int frames;
    double seconds;    // each frame's time, or ...
    double spike = 0;  // ... every tenth frame this long instead, when set
};

float after(const std::vector<Stretch>& stretches) {
    SceneResolutionChooser chooser(k_budget);
    float fraction = chooser.fraction();
    for (const Stretch& s : stretches)
        for (int i = 0; i < s.frames; ++i)
            fraction = chooser.frame_took(s.spike > 0 && i % 10 == 0 ? s.spike : s.seconds);
    return fraction;
}

TEST(SceneResolutionChooserTest, CoarserOnlyWhileFramesRunLongAndFinerWhenThereIsRoom) {
    const int group = SceneResolutionChooser::k_group;
    const auto& steps = SceneResolutionChooser::k_steps;
    struct Case {
        const char* name;
        std::vector<Stretch> frames;
        float fraction;
    };
    const Case cases[] = {
        {"frames within the budget stay sharp", {{group * 20, 0.015}}, 1.0f},
        {"a budget met by waiting for the display stays sharp", {{group * 20, 0.0167}}, 1.0f},
        {"one slow frame in ten changes nothing", {{group * 20, 0.008, 0.2}}, 1.0f},
        {"a first slow frame changes nothing", {{1, 0.3}, {group * 20, 0.01}}, 1.0f},
        {"too slow by a little: one step a group", {{group, 0.02}}, steps[1]},
        {"too slow for three groups: three steps", {{group * 3, 0.03}}, steps[3]},
        {"never coarser than the last step", {{group * 50, 0.2}}, steps.back()},
        {"room to spare: finer again, a step per calm stretch",
         {{group * 3, 0.03}, {group * SceneResolutionChooser::k_calm_groups, 0.005}},
         steps[2]},
        {"back to sharp once frames are fast", {{group * 3, 0.03}, {group * 20, 0.005}}, 1.0f},
        {"no finer unless the finer step would fit with room",
         {{group, 0.03}, {group * 20, 0.010}},
         steps[1]},
        {"calm stretches must follow each other",
         {{group, 0.03}, {group * 2, 0.005}, {group, 0.0145}, {group * 2, 0.005}},
         steps[1]},
    };
    for (const Case& c : cases) EXPECT_EQ(after(c.frames), c.fraction) << c.name;
}

}  // namespace
}  // namespace pf::test
