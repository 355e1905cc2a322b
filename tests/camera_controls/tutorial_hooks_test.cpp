// The controls with a train: the steer's requests reach the junction of their own direction, the
// tween receivers retune the train, and the level-1 throttle lesson advances on the player's moves.

#include "controls_fixture.h"
#include "ride/changetrack.h"
#include "ride/engine.h"

namespace ct {
namespace {

// Adds an `Engine` to the control fixture. The train is created before a test adds its control, so
// that the control's first step can find it and keep it in `_engineref`.
class ControlsWithTrainTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        engine = world.create_object("Train")->add_component<Engine>();
    }

    // Builds the lesson with its objects. `Showtutorialcollider` starts inactive so that a test
    // can see the lesson switch it on, and `Verticalset` is the handle whose collider the lesson
    // switches off.
    Helplevel* add_tutorial(int level) {
        auto* h = world.create_object("Tutorial")->add_component<Helplevel>();
        h->Levelnumber = level;
        h->Accelobj = world.create_object("Accelobj");
        h->Deaccelobj = world.create_object("Deaccelobj");
        h->Turnobj = world.create_object("Turnobj");
        h->Showtutorialcollider = world.create_object("Showtutorialcollider");
        h->Showtutorialcollider->set_active(false);
        h->Verticalset = throttle_handle;
        return h;
    }
    bool throttle_collider_on() const { return throttle_handle->get_component<pf::Collider>()->enabled(); }

    Engine* engine = nullptr;
};

TEST_F(ControlsWithTrainTest, EachSteerZoneAsksForItsOwnBranch) {
    Controlsdrag* steer = add_control(true);
    step();
    EXPECT_EQ(steer->_engineref.get(), engine);
    for (auto direction : {Changetrack::Directiontype::Left, Changetrack::Directiontype::Right}) {
        bool left = direction == Changetrack::Directiontype::Left;
        SCOPED_TRACE(left ? "left junction" : "right junction");
        pf::Object* junction = world.create_object("Junction");
        junction->add_component<Changetrack>()->Getdirection = direction;
        engine->Triggerobj = junction;
        // At -5.75 the handle is in the left zone and at -2.5 in the right one, on either side of
        // the stretch that requests nothing.
        press(left ? -2.5f : -5.75f, -5.5f);  // the other zone first: nothing switches
        step();
        EXPECT_EQ(engine->Triggerobj.get(), junction);
        move(left ? -5.75f : -2.5f, -5.5f);
        step();
        // A cleared `Triggerobj` is the sign that the junction took the request.
        EXPECT_FALSE(engine->Triggerobj);
        release();
        // 20 frames are about 0.33 s, longer than the handle's quarter-second return, so the next
        // direction starts from rest.
        step(20);
    }
}

TEST_F(ControlsWithTrainTest, TheTweenReceiversSetTheTrainsTuning) {
    Controlsdrag* throttle = add_control(false);
    step();
    // The receiver drops the fraction: 12.7 becomes 12.
    throttle->object().send_message("Updatemaxspeed", 12.7f);
    throttle->object().send_message("Updatespeed", 64);
    EXPECT_EQ(engine->Maxspeed, 12);
    EXPECT_EQ(engine->Speed, 64);
}

TEST_F(ControlsWithTrainTest, LevelOneLessonAdvancesOnceUpThenOnceDownAndRetunesTheTrain) {
    Helplevel* help = add_tutorial(1);
    engine->Maxspeed = 20;
    engine->Speed = 80;
    add_control(false);
    step();
    help->Helpcount1(0);  // the first hint opens the throttle

    // Game time stands still here, yet input must still be read: the pull itself has to set the
    // scale back to 1.
    pf::time::set_scale(0);
    press(4, k_throttle_rest);
    step();
    move(4, -2.4f);
    step();
    EXPECT_EQ(help->Helpcount, 1);
    EXPECT_EQ(pf::time::scale(), 1);
    EXPECT_FALSE(help->Accelobj->active_self());
    EXPECT_TRUE(help->Showtutorialcollider->active_self());
    EXPECT_FALSE(throttle_collider_on());

    // Shown again by hand, so that a hook running a second time would give itself away by hiding
    // it.
    help->Accelobj->set_active(true);  // a second pull up changes nothing
    move(4, -2.2f);
    step();
    EXPECT_EQ(help->Helpcount, 1);
    EXPECT_TRUE(help->Accelobj->active_self());
    EXPECT_EQ(engine->Maxspeed, 20);

    // Switched on again so that the check below sees the second move switch it off anew.
    throttle_handle->get_component<pf::Collider>()->set_enabled(true);
    move(4, -6.5f);  // fully down: the plate behind keeps the handle in reach
    step();
    EXPECT_EQ(help->Helpcount, 2);
    EXPECT_FALSE(help->Deaccelobj->active_self());
    EXPECT_FALSE(throttle_collider_on());
    step(90);  // 1.5 s: half-way
    EXPECT_GT(engine->Maxspeed, 10);
    EXPECT_LT(engine->Maxspeed, 20);
    EXPECT_GT(engine->Speed, 50);
    EXPECT_LT(engine->Speed, 80);
    // With the 90 frames before, about 3.2 s have passed, so the three-second retune has ended on
    // its exact targets.
    step(100);
    EXPECT_EQ(engine->Maxspeed, 10);
    EXPECT_EQ(engine->Speed, 50);
}

TEST_F(ControlsWithTrainTest, PushingDownBeforePullingUpDoesNotAdvanceTheLesson) {
    Helplevel* help = add_tutorial(1);
    add_control(false);
    step();
    help->Helpcount1(0);
    press(4, k_throttle_rest);
    step();
    // -6.5 is clamped to -4.12, the rest height, so the throttle stays at 0 and no pull up has
    // come first.
    move(4, -6.5f);
    step();
    EXPECT_EQ(help->Helpcount, 0);
    EXPECT_TRUE(help->Deaccelobj->active_self());
    EXPECT_TRUE(throttle_collider_on());
}

}  // namespace
}  // namespace ct
