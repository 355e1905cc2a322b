/*
 * Schedules methods by name on a component and checks when, how often and whether they run. The
 * component publishes its methods under string names, the fixture steps the world, and each
 * parameterless method logs its name and frame for the tests to read back. Messages sent by name
 * go through the same published names but run at once, without a step.
 */
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/world.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

// Counts the calls it receives and the frame and time of each.
struct Caller : Component {
    std::vector<std::string> calls;
    std::vector<uint64_t> frames;
    std::vector<float> values;
    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }
    void Stopme() {
        note("Stopme");
        cancel_invoke("Stopme");
    }
    void Takes(float v) { values.push_back(v); }
    static void describe(Describe<Caller>& d) {
        d.method("Ping", &Caller::Ping).method("Pong", &Caller::Pong).method("Stopme", &Caller::Stopme);
        d.method("Takes", &Caller::Takes);
    }

private:
    // Both lists grow together here, so after a run calls[i] and frames[i] describe the same call.
    void note(const char* name) {
        calls.push_back(name);
        frames.push_back(world().clock().frame);
    }
};

// Frames of exactly one fixed step.
struct Calls : test_support::SceneTest {
    Calls() : SceneTest(test_support::k_step) {}
    Caller* c = world.create_object("o")->add_component<Caller>();
    int count(const char* name) const {
        return static_cast<int>(std::count(c->calls.begin(), c->calls.end(), name));
    }
};

TEST_F(Calls, DelaysAreInScaledTime) {
    // Run times bracket the due moment: at scale 0.5 a delay of 0.5 needs 1 s of running, so 0.9
    // is too short and 1.1 is enough.
    struct Case {
        float delay, scale, run_for;
        int expected;
    } cases[] = {
        {0.5f, 1.0f, 0.46f, 0}, {0.5f, 1.0f, 0.54f, 1}, {0.5f, 0.5f, 0.9f, 0},
        {0.5f, 0.5f, 1.1f, 1},  {0.5f, 0.0f, 5.0f, 0},  // a stopped clock freezes calls
    };
    for (const Case& k : cases) {
        c->calls.clear();
        world.clock().time_scale = k.scale;
        c->invoke("Ping", k.delay);
        EXPECT_TRUE(c->is_invoking("Ping"));
        run(k.run_for);
        EXPECT_EQ(count("Ping"), k.expected) << "delay " << k.delay << " scale " << k.scale;
        // Drops calls that never came due, as at scale 0; left pending, they would fire in a later
        // case and spoil its count.
        c->cancel_invoke();
    }
}

TEST_F(Calls, DelayZeroRunsInTheNextFrame) {
    c->invoke("Ping", 0);
    // Between steps the clock already holds the number of the frame that the next step runs.
    uint64_t frame_of_request = world.clock().frame;
    step();
    ASSERT_EQ(count("Ping"), 1);
    EXPECT_EQ(c->frames[0], frame_of_request);  // the first frame after the request

    struct Requester : Component {
        Caller* target = nullptr;
        void update() override {
            if (world().clock().frame == 3) target->invoke("Pong", 0);
        }
    };
    world.create_object("r")->add_component<Requester>()->target = c;
    run(0.1f);
    ASSERT_EQ(count("Pong"), 1);
    EXPECT_EQ(c->frames.back(), 4u);  // asked in frame 3's update, run in frame 4
}

TEST_F(Calls, CancelByNameCancelsEveryPendingCallOfThatName) {
    c->invoke("Ping", 0.1f);
    c->invoke("Ping", 0.3f);
    c->invoke_repeating("Ping", 0.2f, 0.1f);
    c->invoke("Pong", 0.1f);
    c->cancel_invoke("Ping");
    EXPECT_FALSE(c->is_invoking("Ping"));
    EXPECT_TRUE(c->is_invoking("Pong"));
    run(1.0f);
    EXPECT_EQ(count("Ping"), 0);
    EXPECT_EQ(count("Pong"), 1);
    EXPECT_FALSE(c->is_invoking());
}

TEST_F(Calls, RepeatingCallsKeepTheirPeriodUntilCancelledEvenFromInside) {
    c->invoke_repeating("Ping", 1.0f, 1.0f);
    // Stopping halfway between the fifth and sixth call keeps small timing errors from changing
    // the count.
    run(5.5f);
    EXPECT_EQ(count("Ping"), 5);  // at 1, 2, 3, 4, 5 s
    c->cancel_invoke("Ping");
    c->invoke_repeating("Stopme", 0.1f, 0.1f);
    run(1.0f);
    // Uncancelled, a 0.1 s period would give about ten calls in this second.
    EXPECT_EQ(count("Stopme"), 1);
}

TEST_F(Calls, UnknownNamesAreReportedWhereScheduledAndCallsDieWithTheirComponent) {
    c->invoke("Nosuchmethod", 0.1f);
    // Read before any step, so the error must come from invoke itself.
    std::vector<std::string> errors = log_capture().lines_at(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Nosuchmethod"), std::string::npos);
    EXPECT_FALSE(c->is_invoking());

    c->invoke_repeating("Ping", 0.1f, 0.1f);
    world.destroy(&c->object());
    run(1.0f);  // nothing runs on the destroyed component
    // The repeating call must leave the pending list, not merely be skipped when due.
    EXPECT_EQ(world.pending_call_count(), 0u);
}

TEST_F(Calls, MessagesByNameReachEveryComponentThatHasTheMethod) {
    Caller* second = c->object().add_component<Caller>();
    EXPECT_TRUE(c->object().send_message("Takes", Value(2.5f)));
    EXPECT_EQ(c->values, (std::vector<float>{2.5f}));
    EXPECT_EQ(second->values, (std::vector<float>{2.5f}));
    EXPECT_FALSE(c->object().send_message("Nosuchmethod"));
}

}  // namespace
}  // namespace pf
