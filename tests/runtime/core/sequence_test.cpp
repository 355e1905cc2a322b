/*
 * Checks coroutine sequences run by a component: when they resume, which time they wait in and
 * what stops them. The Sequencer's coroutines push a text at each point they reach, so the list
 * tells how far one got while a test advances frames.
 */
#include <gtest/gtest.h>

#include "platform/world.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

struct Sequencer : Component {
    std::vector<std::string> steps;
    Sequence waits(float first, float second) {
        steps.push_back("begin");
        co_await wait_seconds(first);
        steps.push_back("first");
        co_await wait_seconds(second);
        steps.push_back("second");
    }
    Sequence frames() {
        for (int i = 0; i < 3; ++i) {
            steps.push_back("frame " + std::to_string(world().clock().frame));
            co_await next_frame();
        }
    }
    Sequence hides_itself() {
        co_await wait_seconds(0.1f);
        // A running coroutine can pause only at a co_await, so the line after this one still runs;
        // the wait that follows is never resumed.
        object().set_active(false);  // stops this very sequence
        steps.push_back("after hide");
        co_await wait_seconds(0.1f);
        steps.push_back("never");
    }
};

// Frames of exactly one fixed step.
struct Sequences : test_support::SceneTest {
    Sequences() : SceneTest(test_support::k_step) {}
    Sequencer* s = world.create_object("o")->add_component<Sequencer>();
};

TEST_F(Sequences, RunsToTheFirstWaitAtOnceThenWaitsInScaledTime) {
    s->start_sequence(s->waits(0.5f, 1.0f));
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));
    run(0.48f);
    EXPECT_EQ(s->steps.size(), 1u);
    // The first run made 24 frames of 0.02 s, just short of the wait; two more reach 0.52 s.
    run(0.04f);
    EXPECT_EQ(s->steps.back(), "first");
    world.clock().time_scale = 0;
    run(3.0f);  // frozen
    EXPECT_EQ(s->steps.back(), "first");
    world.clock().time_scale = 1;
    run(1.02f);
    EXPECT_EQ(s->steps.back(), "second");
}

TEST_F(Sequences, NextFrameResumesOncePerFrame) {
    step();
    s->start_sequence(s->frames());
    run(0.1f);
    // The first entry is pushed inside start_sequence. The next frame's resume still reads 1, as
    // the counter moves on only later in the frame.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"frame 1", "frame 1", "frame 2"}));
}

TEST_F(Sequences, StoppedByDeactivationAndByDestruction) {
    s->start_sequence(s->waits(0.1f, 0.1f));
    s->object().set_active(false);
    s->object().set_active(true);  // a stopped sequence does not come back
    run(1.0f);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));

    s->steps.clear();
    s->start_sequence(s->hides_itself());
    run(1.0f);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"after hide"}));  // runs on to its next wait, no further

    s->object().set_active(true);
    s->steps.clear();
    s->start_sequence(s->waits(0.1f, 0.1f));
    world.destroy(&s->object());
    run(1.0f);  // must neither resume nor crash
}

TEST_F(Sequences, DisablingTheComponentAloneDoesNotStopIt) {
    s->start_sequence(s->waits(0.1f, 0.1f));
    s->set_enabled(false);
    run(0.3f);
    EXPECT_EQ(s->steps.back(), "second");
}

}  // namespace
}  // namespace pf
