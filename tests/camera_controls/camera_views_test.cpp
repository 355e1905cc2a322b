// The ride camera's views: follow rates, orbit points, anchors and what each view looks at.

#include <cmath>

#include "camera_fixture.h"

namespace ct {
namespace {

TEST_F(CameraTest, FollowRatesComeFromTheTrainsSpeedOrFixedRatesWhenItStands) {
    struct Case {
        int view;
        int long_view;  // 0: none
        float speed;
        float rate;
    };
    // The standing rates are fixed at 1.5 or 5. At speed 20 the views 1, 2 and 3 expect 2, 8 and
    // 20, which is 0.1, 0.4 and 1 times the speed, and both long orbits expect the full speed.
    const Case
        cases[] =
            {
                {1, 0, 0, 1.5f}, {2, 0, 0, 1.5f}, {3, 0, 0, 5},    {1, 2, 0, 5},
                {1, 3, 0, 5},    {1, 0, 20, 2},   {2, 0, 20, 8},   {3, 0, 20, 20},
                {1, 2, 20, 20},  {1, 3, 20, 20},  {1, 0, 1, 1.5f},  // at speed 1 the train counts as standing
            };
    Camfollow* c = follow_in(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "view " << k.view << " long " << k.long_view << " speed " << k.speed);
        c->Camview = k.view;
        Camfollow::Iscamlong = k.long_view != 0;
        c->Longcamview = k.long_view;
        // No case expects -1, so a rate that the step fails to write cannot pass by keeping the
        // value of the case before.
        c->Speed = -1;
        // The earlier cases with a velocity have moved the car, so each case starts from the same
        // place.
        lead->set_position(k_lead_start);
        lead_body->set_velocity({0, 0, k.speed});
        engine->Enginespeed = k.speed;
        step();
        EXPECT_NEAR(c->Speed, k.rate, 1e-3f);
    }
}

TEST_F(CameraTest, OrbitPointsAtTheGivenAngles) {
    Camfollow* c = add_camera();
    step();
    // With the origin's height at -2 and the car's at 1, a mix-up of the two shows in the result.
    const pf::Vec3 o{3, -2, 7};  // away from the lead car, whose height PointOnCircle uses
    const float lead_y = k_lead_start.y;
    struct Case {
        bool tilted;  // PointOnCircle1
        float radius, angle, height;
        pf::Vec3 expected;
    };
    // In the first row x is 3 + 15 cos(-90°) = 3, z is 7 + 15 sin(-90°) = -8, and y is 1 + 10.607
    // + 3 = 14.607, counted from the car. `PointOnCircle1` counts y from the origin instead and
    // ignores the height: the row with 99 still expects -2 - 10 = -12. The angle 270 + 360 must
    // give the same point as -90.
    const Case cases[] = {
        {false, 15, -90, 3, {3, lead_y + 15 * 0.70710677f + 3, 7 - 15}},
        {false, 10, 0, 0.5f, {13, lead_y + 10 * 0.70710677f + 0.5f, 7}},
        {false, 10, 180, -1, {-7, lead_y + 10 * 0.70710677f - 1, 7}},
        {false, 15, 270 + 360, 0, {3, lead_y + 15 * 0.70710677f, 7 - 15}},
        {true, 10, 270, 99, {3, -2 - 10, 7 - 10}},
        {true, 10, 90, 0, {3, -2 + 10, 7 + 10}},
        {true, 10, 0, 0, {13, -2, 7}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.tilted ? "PointOnCircle1 " : "PointOnCircle ") << k.angle);
        pf::Vec3 p = k.tilted ? c->PointOnCircle1(k.radius, k.angle, o, k.height)
                              : c->PointOnCircle(k.radius, k.angle, o, k.height);
        expect_near(p, k.expected, 1e-3f);
    }
}

TEST_F(CameraTest, OrbitViewSettlesOnTheCircleBehindTheTrainAndLooksAtIt) {
    Camfollow* c = follow_in(3);
    c->Camvalue = -90;
    step(300);
    // The orbit point for -90 degrees, radius 15 and height 3 around the car at (0, 1, 20), which
    // comes to about (0, 14.607, 5).
    pf::Vec3 behind{0, 1 + 15 * 0.70710677f + 3, 20 - 15};
    expect_near(c->object().position(), behind, 1e-2f);
    expect_facing(camera_forward(c), k_lead_start - behind);
    expect_near(orbit_anchor->position(), k_lead_start + pf::Vec3{0, 5, 0}, 1e-3f);
    expect_near(orbit_anchor->euler_angles(), {5, 270, 3}, 1e-2f);
}

TEST_F(CameraTest, ChaseViewsSettleOnTheirAnchors) {
    for (int view : {1, 2}) {
        SCOPED_TRACE(view);
        Camfollow* c = follow_in(view);
        // The camera closes in gradually, so it gets 600 steps to come within the tolerance.
        step(600);
        pf::Object* anchor = view == 1 ? requirecampos : camview2;
        expect_near(c->object().position(), anchor->position(), 1e-2f);
        // The absolute value is needed because a quaternion and its negative stand for the same
        // rotation.
        EXPECT_GT(std::fabs(pf::dot(c->object().rotation(), anchor->rotation())), 0.9999f);
        EXPECT_EQ(campos->position(), anchor->position());
        // Each pass adds its own camera, so the old one is removed to keep two from following at
        // once.
        world.destroy_immediately(&c->object());
    }
}

TEST_F(CameraTest, WatchAndCrashViewsOnlyTurnTheCamera) {
    struct Case {
        int view;
        pf::Vec3 target;
    };
    // View 6 looks at the crash marker, not at the train.
    for (const Case& k : {Case{5, k_lead_start}, Case{6, {-40, 3, 10}}}) {
        SCOPED_TRACE(k.view);
        Camfollow* c = follow_in(k.view);
        ASSERT_TRUE(engine->Crashedpos);
        // The marker is put well away from the train, so that looking at the wrong one of the two
        // fails the check.
        engine->Crashedpos->set_position({-40, 3, 10});
        pf::Vec3 at = c->object().position();
        step(200);
        // Exact equality is meant: these views may turn the camera but must not move it at all,
        // which is also why `at` can serve for the direction below.
        EXPECT_EQ(c->object().position(), at);
        expect_facing(camera_forward(c), k.target - at);
        world.destroy_immediately(&c->object());
    }
}

TEST_F(CameraTest, VictoryOrbitTurnsOneAndAHalfDegreesPerStep) {
    Camfollow* c = follow_in(7);
    c->Camvalue = 10;
    step(40);
    // Forty steps of 1.5 degrees add 60, so the angle goes from 10 to 70.
    EXPECT_NEAR(c->Camvalue, 10 + 40 * 1.5f, 1e-3f);
    pf::Vec3 on_circle = c->PointOnCircle(10, c->Camvalue, k_lead_start, 0.5f);
    // The tolerance is wide because the camera trails a point that keeps moving and does not
    // settle on it.
    EXPECT_LT(pf::distance(c->object().position(), on_circle), 5);
}

TEST_F(CameraTest, LongViewOnePostsTheCameraOffTheSectionsMarker) {
    pf::Object* post = world.create_object("Campos");
    post->set_position({30, 12, 40});
    // View 2 is set underneath to show that the long view takes over from it.
    Camfollow* c = follow_in(2);
    Camfollow::Iscamlong = true;
    c->Longcamview = 1;
    c->Longcampos = post;
    c->Speed = 3;
    step(700);
    // The expected place is (30, 12, 40) + (10, -5, 5) = (40, 7, 45).
    expect_near(c->object().position(), post->position() + pf::Vec3{10, -5, 5}, 1e-2f);
    expect_facing(camera_forward(c), requirecampos->position() - c->object().position());
    EXPECT_EQ(c->Speed, 3);  // long view 1 keeps the rate it found
}

TEST_F(CameraTest, LongOrbitsAdvanceTheirOwnAngle) {
    struct Case {
        int long_view;
        float per_step;
    };
    for (Case k : {Case{2, 0.5f}, Case{3, 0.75f}}) {
        SCOPED_TRACE(k.long_view);
        Camfollow* c = follow_in(1);
        Camfollow::Iscamlong = true;
        c->Longcamview = k.long_view;
        c->Longcamvalue = 0;
        c->Camvalue = 5;
        step(20);
        // Twenty steps give 10 degrees for long view 2 and 15 degrees for long view 3.
        EXPECT_NEAR(c->Longcamvalue, 20 * k.per_step, 1e-4f);
        // The ordinary orbit angle must stay at 5, since the long orbits keep a separate one.
        EXPECT_EQ(c->Camvalue, 5);
        expect_near(orbit_anchor->position(), k_lead_start + pf::Vec3{0, 5, 0}, 1e-3f);
        world.destroy_immediately(&c->object());
    }
}

// The swinging orbit goes round below the train too; near the ground it stays above it.
TEST_F(CameraTest, TheSwingingOrbitStaysAboveTheGroundUnderALowTrain) {
    Camfollow* c = follow_in(1);
    Camfollow::Iscamlong = true;
    c->Longcamview = 3;
    // The extremes start far outside the possible range, so the first frame replaces both.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 600; ++i) {  // more than a whole turn at 0.75 degrees a step
        step();
        lowest = std::min(lowest, c->object().position().y);
        highest = std::max(highest, c->object().position().y);
    }
    // The small allowance is for rounding when the height is held at the limit.
    EXPECT_GE(lowest, Camfollow::k_lowest_height - 1e-3f);
    // Without this, a camera that merely stayed at one height above the ground would pass.
    EXPECT_GT(highest, k_lead_start.y + 5) << "it still swings up above the train";
}

// `follow_in` stops the camera's tweens, so nothing else should move it here and both its place
// and its rotation must stay exactly the same.
TEST_F(CameraTest, AViewWithNoRowLeavesTheCameraToTweens) {
    for (int view : {60, 4}) {
        SCOPED_TRACE(view);
        Camfollow* c = follow_in(view);
        pf::Vec3 at = c->object().position();
        pf::Quat facing = c->object().rotation();
        step(50);
        EXPECT_EQ(c->object().position(), at);
        EXPECT_EQ(c->object().rotation(), facing);
        world.destroy_immediately(&c->object());
    }
}

}  // namespace
}  // namespace ct
