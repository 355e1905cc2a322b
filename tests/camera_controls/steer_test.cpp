// The junction steer: grabbing on the track, the clamped handle, the turn zones and the return.
// A level-2 tutorial controller stands in as the witness of turn requests: the steer's tutorial hook
// runs right after every request and sets its `Helpcount` to 1.

#include "controls_fixture.h"
#include "platform/tween.h"

namespace ct {
namespace {

class SteerTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        steer = add_control(true);
        turn_hint = world.create_object("Turnobj");
        help = world.create_object("Tutorial")->add_component<Helplevel>();
        help->Levelnumber = 2;
        help->Turnobj = turn_hint;
        step();
    }

    // Holds the pointer on the track at `x` for one frame; true when a turn was requested in it.
    bool hold_at(float x) {
        help->Helpcount = 0;
        if (!pf::input::mouse_button(0))
            press(x, -5.5f);
        else
            move(x, -5.5f);
        step();
        return help->Helpcount == 1;
    }

    Controlsdrag* steer = nullptr;
    Helplevel* help = nullptr;
    pf::Object* turn_hint = nullptr;
};

TEST_F(SteerTest, TheHandleFollowsThePointerClampedAndOnlyTheZonesRequestATurn) {
    struct Case {
        float pointer_x, handle_x;
        bool requests;
    };
    const Case cases[] = {
        {-4.375f, -4.375f, false},  {-5.25f, -5.25f, false},
        {-3.5f, -3.5f, false},      {-5.3125f, -5.3125f, true},
        {-3.4375f, -3.4375f, true}, {-6.25f, -6, true},
        {-1.75f, -2, true},         {-4, -4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer_x);
        EXPECT_EQ(hold_at(c.pointer_x), c.requests);
        EXPECT_TRUE(steer->Ishold);
        EXPECT_EQ(steer_handle->position().x, c.handle_x);
        EXPECT_EQ(steer_handle->position().y, -5.5f);
    }
}

TEST_F(SteerTest, AtTheLeftBoundATurnIsRequestedInEveryFrame) {
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(hold_at(-6.25f)) << "frame " << i;
    EXPECT_EQ(steer_handle->position().x, -6);
}

TEST_F(SteerTest, ReleaseReturnsTheHandleToRestInAQuarterSecondAndRequestsNothingMore) {
    hold_at(-5);
    hold_at(-6);
    release();
    help->Helpcount = 0;
    step();
    EXPECT_FALSE(steer->Ishold);
    EXPECT_EQ(steer->Pos1, 0);
    EXPECT_EQ(steer->Pos2, 0);
    step(7);  // 8 frames: about 0.13 s, half-way back
    EXPECT_GT(steer_handle->position().x, -6);
    EXPECT_LT(steer_handle->position().x, k_steer_rest);
    step(10);  // past 0.25 s
    EXPECT_NEAR(steer_handle->position().x, k_steer_rest, 1e-5f);
    EXPECT_EQ(help->Helpcount, 0);
}

TEST_F(SteerTest, TheGrabNeedsTheTrackButAHeldHandleFollowsOverOtherColliders) {
    press(-5.5f, -2);  // the throttle plate's height, left of it: nothing there
    step();
    EXPECT_FALSE(steer->Ishold);
    EXPECT_EQ(steer_handle->position().x, k_steer_rest);
    move(-4, -5.5f);  // slid onto the track: grabbed
    step();
    EXPECT_TRUE(steer->Ishold);
    move(-6, -1);  // off the track, over nothing: the last position stays
    step();
    EXPECT_EQ(steer_handle->position().x, -4);
}

TEST_F(SteerTest, TheLevelTwoHookHidesTheHintAndRestoresTimeInEitherZone) {
    for (float x : {-5.75f, -2.5f}) {
        SCOPED_TRACE(x);
        turn_hint->set_active(true);
        pf::time::set_scale(0);
        EXPECT_TRUE(hold_at(x));
        EXPECT_FALSE(turn_hint->active_self());
        EXPECT_EQ(pf::time::scale(), 1);
    }
}

TEST_F(SteerTest, OutsideTheSteeringLessonTheHookDoesNothing) {
    help->Levelnumber = 1;
    turn_hint->set_active(true);
    EXPECT_FALSE(hold_at(-6));
    EXPECT_TRUE(turn_hint->active_self());
}

}  // namespace
}  // namespace ct
