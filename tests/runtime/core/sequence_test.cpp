#include <gtest/gtest.h>

#include "platform/world.h"

namespace pf {
namespace {

constexpr float k_frame = 0.02f;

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
        object().set_active(false);  // stops this very sequence
        steps.push_back("after hide");
        co_await wait_seconds(0.1f);
        steps.push_back("never");
    }
};

struct Sequences : ::testing::Test {
    World w;
    Sequencer* s = w.create_object("o")->add_component<Sequencer>();
};

TEST_F(Sequences, RunsToTheFirstWaitAtOnceThenWaitsInScaledTime) {
    s->start_sequence(s->waits(0.5f, 1.0f));
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));
    w.simulate(0.48f, k_frame);
    EXPECT_EQ(s->steps.size(), 1u);
    w.simulate(0.04f, k_frame);
    EXPECT_EQ(s->steps.back(), "first");
    w.clock().time_scale = 0;
    w.simulate(3.0f, k_frame);  // frozen
    EXPECT_EQ(s->steps.back(), "first");
    w.clock().time_scale = 1;
    w.simulate(1.02f, k_frame);
    EXPECT_EQ(s->steps.back(), "second");
}

TEST_F(Sequences, NextFrameResumesOncePerFrame) {
    w.step(k_frame);
    s->start_sequence(s->frames());
    w.simulate(0.1f, k_frame);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"frame 1", "frame 1", "frame 2"}));
}

TEST_F(Sequences, StoppedByDeactivationAndByDestruction) {
    s->start_sequence(s->waits(0.1f, 0.1f));
    s->object().set_active(false);
    s->object().set_active(true);  // a stopped sequence does not come back
    w.simulate(1.0f, k_frame);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));

    s->steps.clear();
    s->start_sequence(s->hides_itself());
    w.simulate(1.0f, k_frame);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"after hide"}));  // runs on to its next wait, no further

    s->object().set_active(true);
    s->steps.clear();
    s->start_sequence(s->waits(0.1f, 0.1f));
    w.destroy(&s->object());
    w.simulate(1.0f, k_frame);  // must neither resume nor crash
}

TEST_F(Sequences, DisablingTheComponentAloneDoesNotStopIt) {
    s->start_sequence(s->waits(0.1f, 0.1f));
    s->set_enabled(false);
    w.simulate(0.3f, k_frame);
    EXPECT_EQ(s->steps.back(), "second");
}

}  // namespace
}  // namespace pf
