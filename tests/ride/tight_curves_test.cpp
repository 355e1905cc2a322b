// The tightest curves a level may hold, run straight into each other the other way round (an S with
// no straight between them), ridden by the starter coaster at the pace the autopilot takes there:
// every wheel stays seated in its groove; at its cap the same train leaves the rails.

#include <cmath>
#include <ostream>

#include "autopilot/autopilot.h"
#include "content/levels/level_recipe.h"
#include "ride_fixture.h"

namespace ridetest {
namespace {

using game::track::SegmentKind;

constexpr float k_approach = 200;  // the straight before the S, where the train gets up to speed

class TightCurvesTest : public RideTest {
protected:
    // Straight along `heading`, `radius` turning `first` by 90 degrees, the same radius back the other
    // way, straight.
    void build_s(float radius, SegmentKind first, float heading) {
        layout = {};
        layout.heading = heading;
        game::track::Segment in, out;
        in.kind = first;
        out.kind = first == SegmentKind::Right ? SegmentKind::Left : SegmentKind::Right;
        in.radius = out.radius = radius;
        in.angle = out.angle = 90;
        layout.segments = {{SegmentKind::Straight, k_approach}, in, out, {SegmentKind::Straight, 120}};
        build(layout, false);
    }

    struct Ride {
        float deepest = 0;     // the farthest any wheel sank below its seat, metres
        float first_off = -1;  // where the lead car was when a wheel first left its groove
        float passed = 0;      // how far along the lead car came
    };

    // Drives as the autopilot does: up to the cap on the straight, braking in time to come into the S
    // at `pace` m/s and holding that through it; it brakes above its band of 1 m/s around the speed it
    // allows, drives below it, and inside it keeps driving or touches the throttle after braking.
    Ride ride(Engine& e, float pace) {
        using game::Autopilot;
        Ride r;
        const float from = path->segment_start(1), to = path->segment_start(3), end = to + 30;
        enum { Brake, Coast, Drive } throttle = Coast;
        for (int i = 0; i < static_cast<int>(60 / k_step) && r.passed < end; ++i) {
            const float v = lead_speed(e), at = lead_distance(e);
            const float ahead = std::max(0.0f, from - at - v * 0.25f);
            const float allowed = at > to ? 1e9f : std::sqrt(pace * pace + 2 * Autopilot::k_braking * ahead);
            if (v > allowed + 1)
                throttle = Brake;
            else if (v > allowed - 1)
                throttle = throttle == Brake ? Coast : throttle;
            else
                throttle = Drive;
            Controlsdrag::Dragvalue = throttle == Drive ? 2.3f : throttle == Coast ? 0.05f : -0.4f;
            step();
            r.passed = lead_distance(e);
            if (r.passed < k_approach - 40) continue;
            for (const auto& w : e.Allwheels)
                if (w) r.deepest = std::max(r.deepest, -seat_error(*w).y);
            if (r.first_off < 0 && !on_rails(e, 0.3f)) r.first_off = r.passed;
        }
        return r;
    }
};

struct Case {
    float radius;
    SegmentKind first;
    float over;     // m/s over the autopilot's speed for the curve: it holds that speed within 1 m/s
    float heading;  // of the track, degrees: a level's line runs along no axis
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "radius " << c.radius << (c.first == SegmentKind::Right ? " right" : " left") << " first, +"
        << c.over << " m/s, heading " << c.heading;
}

class TightSTest : public TightCurvesTest, public testing::WithParamInterface<Case> {};

TEST_P(TightSTest, TheStarterRidesItAtTheAutopilotsPaceWithEveryWheelSeated) {
    const Case& c = GetParam();
    build_s(c.radius, c.first, c.heading);
    const game::track::Sample spawn = path->at(20);
    Engine* e = place_train(spawn.position, nullptr, pf::Quat::look_rotation(spawn.forward));
    const Ride r = ride(*e, std::sqrt(game::Autopilot::k_side_pull * c.radius) + c.over);
    EXPECT_LT(r.first_off, 0) << "a wheel left its groove at " << r.first_off << " m";
    EXPECT_GT(r.passed, path->segment_start(3) + 20) << "the train did not come through";
    // A loaded wheel presses a little into its tubes; one sunk deeper is wedged between them.
    EXPECT_LT(r.deepest, 0.03f) << "a wheel sank " << r.deepest << " m into its groove";
}

INSTANTIATE_TEST_SUITE_P(Curves, TightSTest,
                         testing::Values(Case{game::levels::k_min_radius, SegmentKind::Right, 0, 23},
                                         Case{game::levels::k_min_radius, SegmentKind::Left, 1, 131},
                                         Case{game::levels::k_min_radius, SegmentKind::Right, 1, 250},
                                         Case{18, SegmentKind::Left, 0, 317},
                                         Case{18, SegmentKind::Right, 1, 78},
                                         Case{20, SegmentKind::Left, 1, 199}));

TEST_F(TightCurvesTest, AtItsCapTheStarterLeavesTheRailsInTheFirstTightCurve) {
    build_s(game::levels::k_min_radius, SegmentKind::Right, 0);
    Engine* e = place_train(path->at(20).position);
    const Ride r = ride(*e, e->Maxspeed + 5);  // never braking
    EXPECT_GE(r.first_off, path->segment_start(1));
    EXPECT_LT(r.first_off, path->segment_start(2));
}

}  // namespace
}  // namespace ridetest
