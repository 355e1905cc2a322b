// The train on the test level's track at full throttle: held for 7 s, then up to its cap, on the
// rails through every curve and over the crest; a far faster tune is thrown off by the physics.

#include <cstdio>

#include "ride_fixture.h"

namespace ridetest {
namespace {

struct RideLog {
    float time_to_cap = -1;
    float max_speed = 0;
    float first_off_at = -1;  // distance along the track where the wheels first left their seats
    float worst_seat = 0;
    float held_drift = 0;  // how far the lead car moved during the 7 s hold
    std::vector<float> segment_min, segment_max;
};

class EnvelopeTest : public RideTest {
protected:
    RideLog ride(Engine& e, float seconds, float cap) {
        RideLog log;
        log.segment_min.assign(layout.segments.size() + 1, 1e9f);
        log.segment_max.assign(layout.segments.size() + 1, 0);
        const int steps = static_cast<int>(seconds / k_step);
        const pf::Vec3 start = e.Myrigidbody[0]->position();
        for (int i = 0; i < steps; ++i) {
            step();
            const float t = (i + 1) * k_step;
            const float v = lead_speed(e);
            if (t < 6.99f)
                log.held_drift = std::max(log.held_drift, pf::distance(start, e.Myrigidbody[0]->position()));
            log.max_speed = std::max(log.max_speed, v);
            if (log.time_to_cap < 0 && v >= cap * 0.98f) log.time_to_cap = t;
            const game::track::Sample s = path->closest(e.Myrigidbody[0]->position());
            log.segment_min[s.segment] = std::min(log.segment_min[s.segment], v);
            log.segment_max[s.segment] = std::max(log.segment_max[s.segment], v);
            for (const auto& w : e.Allwheels) {
                if (!w) continue;  // removed when the train left the track
                pf::Vec2 err = seat_error(*w);
                log.worst_seat = std::max({log.worst_seat, std::abs(err.x), std::abs(err.y)});
            }
            if (log.first_off_at < 0 && !on_rails(e, 0.3f)) log.first_off_at = s.distance;
        }
        return log;
    }
};

TEST_F(EnvelopeTest, DefaultCoasterStaysOnTheRailsNearItsCap) {
    Engine* e = place_train(build_test_level());
    Controlsdrag::Dragvalue = 2;
    RideLog log = ride(*e, 80, e->Maxspeed);
    std::printf("time to cap %.2f  max %.2f  worst seat %.3f  off at %.1f\n", log.time_to_cap, log.max_speed,
                log.worst_seat, log.first_off_at);
    for (size_t k = 1; k < log.segment_min.size(); ++k)
        std::printf("segment %zu: %.1f .. %.1f\n", k, log.segment_min[k], log.segment_max[k]);
    EXPECT_LT(log.held_drift, 1e-3f);
    EXPECT_LT(log.first_off_at, 0) << "left the rails at " << log.first_off_at << " m";
    EXPECT_LT(log.max_speed, e->Maxspeed * 1.1f);
    for (size_t k = 2; k < log.segment_min.size(); ++k)
        EXPECT_GT(log.segment_min[k], e->Maxspeed * 0.8f) << k;
}

TEST_F(EnvelopeTest, AFarFasterTuneLeavesTheRailsInTheSharpestCurve) {
    game::coaster::Shape fast;
    fast.speed = 150;
    fast.maxspeed = 60;
    Engine* e = place_train(build_test_level(), &fast);
    Controlsdrag::Dragvalue = 2;
    RideLog log = ride(*e, 40, e->Maxspeed);
    std::printf("time to cap %.2f  max %.2f  worst seat %.3f  off at %.1f\n", log.time_to_cap, log.max_speed,
                log.worst_seat, log.first_off_at);
    for (size_t k = 1; k < log.segment_min.size(); ++k)
        std::printf("segment %zu: %.1f .. %.1f  starts %.1f\n", k, log.segment_min[k], log.segment_max[k],
                    path->segment_start(k - 1));
    // The first curve after the long straight is the sharpest (radius 35).
    EXPECT_GE(log.first_off_at, path->segment_start(1));
    EXPECT_LT(log.first_off_at, path->segment_start(2));
}

TEST_F(EnvelopeTest, ThrottleZeroBrakesToRestAndTheBrakeReleaseLetsAHeldTrainGo) {
    Engine* e = place_train(build_test_level());
    Controlsdrag::Dragvalue = 2;
    run(13);
    ASSERT_GT(lead_speed(*e), e->Maxspeed * 0.9f);
    Controlsdrag::Dragvalue = 0;
    run(8);
    EXPECT_LT(lead_speed(*e), 0.05f);
    EXPECT_TRUE(on_rails(*e));
    e->Resetcart(true);  // as a hold volume of the track does
    Controlsdrag::Dragvalue = 1;
    run(k_step);
    Controlsdrag::Dragvalue = 0;
    run(0.1f);
    EXPECT_TRUE(e->AllBases[0]->is_kinematic());
    run(0.1f);
    for (const auto& base : e->AllBases) EXPECT_FALSE(base->is_kinematic());
}

// Every coaster of the store at full throttle over the whole test level: how soon it reaches 98 % of
// its cap, that it never runs far over it, and whether it keeps to the rails through the radius-35
// curve after the long straight and the rest of the track. Only the hard coasters are thrown off, in
// that curve.
struct CoasterCase {
    int number;
    float speed, maxspeed;
    float time_to_cap;  // from the start of the hold
    bool stays_on;
};

class CoasterEnvelopeTest : public EnvelopeTest, public testing::WithParamInterface<CoasterCase> {};

TEST_P(CoasterEnvelopeTest, RidesTheTestLevelAtFullThrottle) {
    const CoasterCase& c = GetParam();
    const std::string name = "Mainengine" + std::to_string(c.number);
    const pf::Vec3 at = build_test_level();
    pf::Object* source = pf::resources().find_template(name);
    ASSERT_TRUE(source) << name;
    train = world.instantiate(*source, at, pf::Quat::identity());
    Engine* e = train->get_component<Engine>();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Speed, c.speed);
    EXPECT_EQ(e->Maxspeed, c.maxspeed);
    Controlsdrag::Dragvalue = 2;
    RideLog log = ride(*e, 7 + path->length() / c.maxspeed + 15, e->Maxspeed);
    std::printf("%s: time to cap %.2f  max %.2f  worst seat %.3f  off at %.1f\n", name.c_str(),
                log.time_to_cap, log.max_speed, log.worst_seat, log.first_off_at);
    EXPECT_NEAR(log.time_to_cap, c.time_to_cap, 0.25f);
    EXPECT_LT(log.max_speed, c.maxspeed * 1.1f);
    EXPECT_EQ(log.first_off_at < 0, c.stays_on) << "left the rails at " << log.first_off_at << " m";
    EXPECT_EQ(game::coaster::coasters()[c.number - 1].hard, !c.stays_on);
    if (!c.stays_on) {
        EXPECT_GE(log.first_off_at, path->segment_start(1));
        EXPECT_LT(log.first_off_at, path->segment_start(2));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, CoasterEnvelopeTest,
    testing::Values(CoasterCase{1, 50, 20, 11.6f, true}, CoasterCase{2, 54, 20.5f, 12.0f, true},
                    CoasterCase{3, 58, 21, 11.2f, true}, CoasterCase{4, 62, 21.5f, 11.5f, true},
                    CoasterCase{5, 66, 22, 10.6f, true}, CoasterCase{6, 70, 22.5f, 11.5f, true},
                    CoasterCase{7, 74, 23, 10.6f, true}, CoasterCase{8, 78, 23.5f, 10.9f, true},
                    CoasterCase{9, 82, 24, 11.7f, true}, CoasterCase{10, 86, 24.5f, 10.0f, true},
                    CoasterCase{11, 90, 25, 11.0f, true}, CoasterCase{12, 95, 25.5f, 10.1f, true},
                    CoasterCase{13, 100, 28, 11.3f, false}, CoasterCase{14, 110, 32, 10.0f, false},
                    CoasterCase{15, 120, 36, 10.8f, false}),
    [](const testing::TestParamInfo<CoasterCase>& info) {
        return "Mainengine" + std::to_string(info.param.number);
    });

}  // namespace
}  // namespace ridetest
