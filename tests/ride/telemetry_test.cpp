// The ride's g readings: first on a body moved along a known path (exact figures), then in the real
// train on the test level's track.

#include <cmath>

#include "ride/ride_telemetry.h"
#include "ride_fixture.h"

namespace ridetest {
namespace {

constexpr float k_g = 9.81f;

// Moves its body at a steady speed along a circle in the plane the two axes span (a level curve to
// the right, or a crest), or along a straight line when the radius is 0; the body faces along the
// path, its up axis away from the circle's centre for a crest.
struct Pathdriver : pf::Component {
    enum class Path { Straight, Rightcurve, Crest } path = Path::Straight;
    float speed = 0, radius = 0, slowing = 0;  // slowing: m/s per second along a straight
    float travelled = 0;
    void fixed_update() override {
        auto* rb = object().get_component<pf::RigidBody>();
        const float dt = pf::time::fixed_delta();
        const float angle = radius > 0 ? travelled / radius : 0;
        pf::Vec3 forward{0, 0, 1}, up{0, 1, 0};
        if (path == Path::Rightcurve) forward = {std::sin(angle), 0, std::cos(angle)};
        if (path == Path::Crest) {
            forward = {0, -std::sin(angle), std::cos(angle)};
            up = {0, std::cos(angle), std::sin(angle)};
        }
        object().set_rotation(pf::Quat::look_rotation(forward, up));
        rb->set_velocity(forward * speed);
        travelled += speed * dt;
        speed = std::max(0.0f, speed - slowing * dt);
    }
};

struct PathCase {
    const char* name;
    Pathdriver::Path path;
    float speed, radius, slowing;
    pf::Vec3 expected;  // sideways, up, forward
};

class TelemetryPathTest : public ::testing::TestWithParam<PathCase>, public test_support::SceneContext {};

TEST_P(TelemetryPathTest, ReadsTheSeatsPullInG) {
    const PathCase& c = GetParam();
    pf::Object& car = *world.create_object("Car");
    auto* rb = car.add_component<pf::RigidBody>();
    rb->set_use_gravity(false);
    rb->set_drag(0);
    rb->set_angular_drag(0);
    car.add_component<pf::BoxCollider>();
    auto* driver = car.add_component<Pathdriver>();
    driver->path = c.path, driver->speed = c.speed, driver->radius = c.radius, driver->slowing = c.slowing;
    // A crest is reached at its top when the run ends, the middle of the averaging window.
    const float seconds = 1.5f;
    if (c.path == Pathdriver::Path::Crest)
        driver->travelled = -c.speed * (seconds - game::RideTelemetry::k_window_seconds / 2);
    auto* telemetry = car.add_component<game::RideTelemetry>();
    run(seconds);
    const pf::Vec3 g = telemetry->now().g;
    EXPECT_NEAR(g.x, c.expected.x, 0.01f) << c.name;
    EXPECT_NEAR(g.y, c.expected.y, 0.01f) << c.name;
    EXPECT_NEAR(g.z, c.expected.z, 0.01f) << c.name;
    EXPECT_NEAR(telemetry->now().speed, driver->speed, 0.15f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TelemetryPathTest,
    ::testing::Values(
        PathCase{"standing", Pathdriver::Path::Straight, 0, 0, 0, {0, 1, 0}},
        PathCase{"steady straight", Pathdriver::Path::Straight, 20, 0, 0, {0, 1, 0}},
        PathCase{"braking straight", Pathdriver::Path::Straight, 30, 0, 4.905f, {0, 1, -0.5f}},
        PathCase{"right curve", Pathdriver::Path::Rightcurve, 15, 35, 0, {15 * 15 / 35.0f / k_g, 1, 0}},
        PathCase{"crest", Pathdriver::Path::Crest, 12, 40, 0, {0, 1 - 12 * 12 / 40.0f / k_g, 0}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The hold stops a moving car at once by making it kinematic: that is the game holding the train, not
// a pull in the seat, so the reading stays that of a car standing still.
TEST(TelemetryHoldTest, AHeldCarReadsAsStandingStill) {
    test_support::SceneContext context(test_support::k_step);
    pf::Object& car = *context.world.create_object("Car");
    auto* rb = car.add_component<pf::RigidBody>();
    rb->set_use_gravity(false);
    rb->set_drag(0);
    car.add_component<pf::BoxCollider>();
    auto* telemetry = car.add_component<game::RideTelemetry>();
    rb->set_velocity({0, 0, 20});
    context.step(20);
    rb->set_kinematic(true);
    for (int i = 0; i < 20; ++i) {
        context.step();
        EXPECT_NEAR(telemetry->now().g.z, 0, 1e-4f) << "step " << i;
    }
    rb->set_kinematic(false);
    rb->set_velocity({0, 0, 20});
    for (int i = 0; i < 20; ++i) {
        context.step();
        EXPECT_NEAR(telemetry->now().g.z, 0, 1e-4f) << "step " << i << " after the hold let go";
    }
}

class TelemetryRideTest : public RideTest {};

// Held for its first 7 s the train reads one g straight up; in the first curve to the right
// (radius 35) at full throttle the sideways pull follows v^2 / r.
TEST_F(TelemetryRideTest, TheTrainReadsItsHoldAndItsFirstCurve) {
    Engine* e = place_train(build_test_level());
    auto* telemetry = e->Myrigidbody[0]->object().get_component<game::RideTelemetry>();
    ASSERT_TRUE(telemetry);
    Controlsdrag::Dragvalue = 2;
    run(6);
    EXPECT_NEAR(telemetry->now().g.x, 0, 0.02f);
    EXPECT_NEAR(telemetry->now().g.y, 1, 0.02f);
    EXPECT_NEAR(telemetry->now().g.z, 0, 0.02f);

    const float curve_start = path->segment_start(1), curve_end = path->segment_start(2);
    float sum = 0, expected = 0;
    int samples = 0;
    for (int i = 0; i < 3000 && lead_distance(*e) < curve_end; ++i) {
        step();
        const float d = lead_distance(*e);
        // The middle half of the curve, away from the smoothing's lag at its ends.
        if (d < curve_start + 0.25f * (curve_end - curve_start) ||
            d > curve_end - 0.25f * (curve_end - curve_start))
            continue;
        const float v = lead_speed(*e);
        sum += telemetry->now().g.x;
        expected += v * v / 35 / k_g;
        ++samples;
    }
    ASSERT_GT(samples, 10);
    EXPECT_NEAR(sum / samples, expected / samples, 0.15f * expected / samples);
    EXPECT_GT(telemetry->peak_sideways(), 0.5f);
}

}  // namespace
}  // namespace ridetest
