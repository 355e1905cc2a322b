// The throttle: grabbing the handle, its clamped height and the shared throttle value.

#include "controls_fixture.h"

namespace ct {
namespace {

class ThrottleTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        throttle = add_control(false);
        step();  // the control's start: rest height read
    }

    // Grabs the handle at rest and drags it to the pointer height `y`.
    void drag_to(float y) {
        press(4, k_throttle_rest);
        step();
        move(4, y);
        step();
    }

    Controlsdrag* throttle = nullptr;
};

TEST_F(ThrottleTest, StartReadsTheRestPositionAndZeroesTheThrottle) {
    Controlsdrag::Dragvalue = 1.5f;
    Controlsdrag* again = add_control(false);
    EXPECT_EQ(Controlsdrag::Obj.get(), again);
    step();
    EXPECT_EQ(Controlsdrag::Dragvalue, 0);
    EXPECT_EQ(again->Initialpos, (pf::Vec3{4, k_throttle_rest, 0}));
    EXPECT_EQ(again->Pos1, k_throttle_rest);
}

TEST_F(ThrottleTest, HandleHeightIsThePointerHeightClampedAndTheThrottleIsHeightAboveRest) {
    struct Case {
        float pointer_y, handle_y;
    };
    for (Case c :
         {Case{-3, -3}, Case{-2.5f, -2.5f}, Case{-1, -2.12f}, Case{-6.5f, -4.12f}, Case{-4.12f, -4.12f}}) {
        SCOPED_TRACE(c.pointer_y);
        drag_to(c.pointer_y);
        EXPECT_TRUE(throttle->Ishold1);
        EXPECT_NEAR(throttle_handle->position().y, c.handle_y, 1e-5f);
        EXPECT_FLOAT_EQ(Controlsdrag::Dragvalue, throttle_handle->position().y - k_throttle_rest);
        EXPECT_EQ(throttle_handle->position().x, 4);
        release();
        step();
        throttle_handle->set_position({4, k_throttle_rest, 0});
    }
}

TEST_F(ThrottleTest, FromTheBottomBoundTheThrottleRunsFromZeroToTwo) {
    drag_to(-1);
    EXPECT_NEAR(Controlsdrag::Dragvalue, 2.0f, 1e-5f);
    move(4, -6.5f);
    step();
    EXPECT_EQ(Controlsdrag::Dragvalue, 0);
}

TEST_F(ThrottleTest, ReleaseKeepsTheHandleAndTheThrottleWhereTheyAre) {
    drag_to(-3);
    float value = Controlsdrag::Dragvalue;
    release();
    step();
    EXPECT_FALSE(throttle->Ishold1);
    move(4, -2.2f);  // the free pointer moves nothing
    step(30);
    EXPECT_EQ(Controlsdrag::Dragvalue, value);
    EXPECT_EQ(throttle_handle->position().y, -3);
}

TEST_F(ThrottleTest, PressElsewhereThenSlidingOntoTheHandleGrabsIt) {
    press(4, -2);  // on the plate, not on the handle
    step();
    EXPECT_FALSE(throttle->Ishold1);
    EXPECT_EQ(Controlsdrag::Dragvalue, 0);
    move(4, k_throttle_rest);
    step();
    EXPECT_TRUE(throttle->Ishold1);
    move(4, -3);
    step();
    EXPECT_FLOAT_EQ(Controlsdrag::Dragvalue, -3 - k_throttle_rest);
}

TEST_F(ThrottleTest, HeldOverEmptySpaceTheLastPointerPositionIsAppliedAgain) {
    drag_to(-3);
    move(7, -2.5f);  // nothing there: the ray meets no collider
    step();
    EXPECT_TRUE(throttle->Ishold1);
    EXPECT_EQ(throttle->Movepos1, (pf::Vec3{pixel(4, -3).x, pixel(4, -3).y, 0}));
    EXPECT_EQ(throttle_handle->position().y, -3);
    move(4.5f, -2.5f);  // back over the plate: followed again
    step();
    EXPECT_EQ(throttle_handle->position().y, -2.5f);
}

TEST_F(ThrottleTest, OnlyWhatTheControlCameraSeesCanBeGrabbed) {
    // The ride's scenery lies in front of the handle on a layer the control camera does not draw.
    throttle_handle->set_layer(9);
    press(4, k_throttle_rest);
    step();
    EXPECT_FALSE(throttle->Ishold1);
    throttle_handle->set_layer(k_controls_layer);
    step();
    EXPECT_TRUE(throttle->Ishold1);
}

TEST_F(ThrottleTest, AnInactiveControlSetDoesNotRun) {
    throttle->object().set_active(false);
    drag_to(-3);
    EXPECT_EQ(Controlsdrag::Dragvalue, 0);
    EXPECT_EQ(throttle_handle->position().y, k_throttle_rest);
}

}  // namespace
}  // namespace ct
