// The order of one frame's work across components: every fixed step (fixed_update on all, the physics
// step, its reports), then update on all, the calls by name that are due, the sequences that resume,
// the tweens, and late_update on all.

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "tests/support/recorder.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

using test::Journal;
using test::Recorder;
using Lines = std::vector<std::string>;

// Frames of exactly one fixed step unless a test plays a longer one.
struct FrameOrder : test_support::SceneTest {
    FrameOrder() : SceneTest(test_support::k_step) {}

    Journal j;
    Recorder* a = nullptr;
    Recorder* b = nullptr;

    // "A" carries a trigger box; "B" only records. Both are past their first frame.
    void SetUp() override {
        Recorder::default_journal = &j;
        Object* first = world.create_object("A");
        first->add_component<BoxCollider>()->set_trigger(true);
        a = first->add_component<Recorder>();
        b = world.create_object("B")->add_component<Recorder>();
        Recorder::default_journal = nullptr;
        step();
        j.clear();
    }

    // A ball body, without gravity, inside A's trigger box: the next physics step reports it.
    void drop_ball_into_a() {
        Object* ball = world.create_object("Ball");
        ball->add_component<SphereCollider>()->set_radius(0.2f);
        ball->add_component<RigidBody>()->set_use_gravity(false);
    }
    // A call by name, a sequence and a value tween on A, all due in the next frame.
    void schedule_on_a() {
        a->invoke("called", 0);
        a->note_next_frame();
        ASSERT_TRUE(tween::value_to(&a->object(),
                                    {{"from", 0.0f}, {"to", 1.0f}, {"time", 1.0f}, {"onupdate", "tweened"}}));
    }
};

TEST_F(FrameOrder, FixedStepsThenUpdatesThenCallsSequencesTweensThenLateUpdates) {
    drop_ball_into_a();
    schedule_on_a();
    world.step(2 * Clock::k_fixed_step);  // two fixed steps in this frame
    EXPECT_EQ(j.lines, (Lines{
                           "A.fixed_update", "B.fixed_update", "A.trigger_enter",  // first step
                           "A.fixed_update", "B.fixed_update",                     // second step
                           "A.update", "B.update",                                 //
                           "A.call", "A.sequence", "A.tween",                      //
                           "A.late_update", "B.late_update",                       //
                       }));
}

// At time scale 0 no fixed step runs and nothing scaled is due; the frame still updates.
TEST_F(FrameOrder, AStoppedClockRunsOnlyTheUpdates) {
    world.clock().time_scale = 0;
    drop_ball_into_a();
    a->invoke("called", 0.01f);
    world.step(2 * Clock::k_fixed_step);
    EXPECT_EQ(j.lines, (Lines{"A.update", "B.update", "A.late_update", "B.late_update"}));
}

}  // namespace
}  // namespace pf
