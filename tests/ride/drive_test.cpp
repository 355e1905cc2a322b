// The drive step on a straight: the cap, braking and its release of a held train, the sounds, and
// the tutorial's throttle clamps.

#include "level_ui/helplevel.h"
#include "ride_fixture.h"

namespace ridetest {
namespace {

// Checks the drive rules one at a time on a level straight. The rolling helper builds track and
// train, frees the train from its hold and gives it a speed and a throttle; a case then calls a
// drive method directly to see a single pass without physics, or steps the world to see the effect
// over time. The throttle is static, so it keeps its value between cases until it is set again.
class DriveTest : public RideTest {
protected:
    // A released train rolling along +z at `speed`, with the throttle at `throttle`.
    Engine* rolling(float speed, float throttle) {
        build_straight(400);
        Engine* e = place_train({0, 0, 40});
        step();  // start: held, with its release scheduled
        // Cancels the release scheduled by the train's start, which could otherwise come in the
        // middle of a case; Resetcart then frees the train at once.
        e->stop_all_sequences();
        e->Resetcart(false);
        e->Isbrake = false;
        for (const auto& b : e->Totalrigids) b->set_velocity({0, 0, speed});
        Controlsdrag::Dragvalue = throttle;
        return e;
    }
};

TEST_F(DriveTest, ACarAtExactlyTheCapCountsAsOverIt) {
    Engine* e = rolling(12, 2);
    e->Maxspeed = 12;
    std::vector<float> before;
    for (const auto& car : e->Myrigidbody) before.push_back(car->drag());
    // Called directly, without a step, so the speed is still exactly 12 when it is compared with
    // the cap of 12.
    e->Movecart();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_FLOAT_EQ(e->Myrigidbody[i]->drag(), before[i] + 1) << i;
    EXPECT_EQ(e->Applyspeed, 0);  // no car was driven
}

TEST_F(DriveTest, BrakingAboveTenEasesDragAndScreechesOnce) {
    Engine* e = rolling(12, 0);
    step();
    ASSERT_TRUE(e->Brakesound->is_playing());
    pf::Handle<pf::AudioClip> first = e->Brakesound->clip;
    float drag = e->Myrigidbody[0]->drag();
    EXPECT_GT(drag, 0);
    EXPECT_FALSE(e->Isbrake);  // no release while the speed read is 10 or more
    step();
    EXPECT_GT(e->Myrigidbody[0]->drag(), drag);
    EXPECT_EQ(e->Brakesound->clip, first);  // not restarted while playing
    run(3);
    EXPECT_LT(lead_speed(*e), 10);
    EXPECT_TRUE(e->Isbrake);
}

TEST_F(DriveTest, ThrottleZeroBrakesToRestAndDrivingClearsTheBrake) {
    Engine* e = rolling(15, 0);
    run(8);
    EXPECT_LT(lead_speed(*e), 0.3f);
    // A screech begun above 10 may still be sounding. What must not be seen is one that has only
    // just started, under 0.01 s in, while Enginespeed is 10 or less.
    EXPECT_FALSE(e->Brakesound->is_playing() && e->Enginespeed <= 10 && e->Brakesound->time() < 0.01f);
    EXPECT_TRUE(e->Isbrake);
    Controlsdrag::Dragvalue = 1;
    step();
    EXPECT_FALSE(e->Isbrake);
}

TEST_F(DriveTest, BrakingBelowTenReleasesAHeldTrain) {
    struct Case {
        float throttle;
        bool released;
    };
    for (Case c : {Case{0, true}, Case{-0.5f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.throttle);
        Engine* e = rolling(0, c.throttle);
        e->Resetcart(true);  // as a hold volume of the track does
        // The release is delayed: at 0.1 s the base is still kinematic, and by 0.2 s it is free
        // unless the throttle is positive.
        run(0.1f);
        EXPECT_TRUE(e->AllBases[0]->is_kinematic());
        run(0.1f);
        EXPECT_EQ(!e->AllBases[0]->is_kinematic(), c.released);
        world.destroy_immediately(train);
        world.destroy_immediately(world.find("Track"));
    }
}

TEST_F(DriveTest, EnginePitchFollowsTheSpeed) {
    struct Case {
        float speed, pitch;
    };
    // Pitch is speed / 54 up to a limit of 1.5: 27 gives 0.5, while 90 would give 1.67 and is held
    // at 1.5.
    for (Case c : {Case{0, 0}, Case{27, 0.5f}, Case{54, 1}, Case{90, 1.5f}}) {
        SCOPED_TRACE(c.speed);
        Engine* e = rolling(0, 2);
        e->Enginespeed = c.speed;
        e->Accelarationsound();
        EXPECT_NEAR(e->Enginesound->pitch, c.pitch, 1e-5f);
        world.destroy_immediately(train);
        world.destroy_immediately(world.find("Track"));
    }
}

TEST_F(DriveTest, WindPlaysOverCrestsAndInCurves) {
    struct Case {
        pf::Vec3 local_velocity;
        int clip;  // -1: silent
    };
    // At 11 forward, a rise of 2 picks clip 0 and a sideways 0.5 picks clip 1, but a rise of 1
    // with 0.2 sideways is too little. At 9 forward even a rise of 2 stays silent.
    for (Case c :
         {Case{{0, 2, 11}, 0}, Case{{0.5f, 0, 11}, 1}, Case{{0.2f, 1, 11}, -1}, Case{{0, 2, 9}, -1}}) {
        SCOPED_TRACE(c.clip);
        Engine* e = rolling(0, 2);
        for (const auto& b : e->Totalrigids) b->set_velocity(c.local_velocity);
        e->Movecart();
        EXPECT_EQ(e->Airsound->is_playing(), c.clip >= 0);
        if (c.clip >= 0) EXPECT_EQ(e->Airsound->clip, e->Airsoundclips[c.clip]);
        world.destroy_immediately(train);
        world.destroy_immediately(world.find("Track"));
    }
}

TEST_F(DriveTest, TutorialClampsTheThrottle) {
    struct Case {
        int level, step;
        float throttle, expected;
    };
    // In level 1, step 1 brings a throttle of 2 down to 1.2 and lets 0.8 pass, while step 2 turns
    // both 2 and 0 into 0.000001. Step 0 and level 2 leave 2 as it is.
    for (Case c : {Case{1, 1, 2, 1.2f}, Case{1, 1, 0.8f, 0.8f}, Case{1, 2, 2, 0.000001f},
                   Case{1, 2, 0, 0.000001f}, Case{2, 1, 2, 2}, Case{1, 0, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.step << " " << c.throttle);
        pf::Object* lesson = world.create_object("Helplevel");
        auto* help = lesson->add_component<Helplevel>();
        help->Levelnumber = c.level;
        help->Helpcount = c.step;
        Engine* e = rolling(5, c.throttle);
        step();
        EXPECT_FLOAT_EQ(Controlsdrag::Dragvalue, c.expected);
        if (c.expected > 0) EXPECT_FALSE(e->Isbrake);  // a throttle just above zero never brakes
        world.destroy_immediately(train);
        world.destroy_immediately(world.find("Track"));
        world.destroy_immediately(lesson);
    }
}

}  // namespace
}  // namespace ridetest
