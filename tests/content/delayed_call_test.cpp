// A delayed call sends its method to its target once, after its delay in game time.

#include "content/delayed_call.h"

#include <gtest/gtest.h>

#include "platform/describe.h"
#include "tests/support/scene_context.h"

namespace {

// The target of the call. `describe` registers `Ring` by name, which lets a string reach it.
struct Bell : pf::Component {
    int rung = 0;
    void Ring() { ++rung; }
    static void describe(pf::Describe<Bell>& d) { d.method("Ring", &Bell::Ring); }
};

class DelayedCallTest : public test_support::SceneTest {};

TEST_F(DelayedCallTest, TheMethodIsSentOnceAfterTheDelayInGameTime) {
    Bell* bell = world.create_object("Bell")->add_component<Bell>();
    pf::Object* holder = world.create_object("Call");
    // Kept off until the fields are set, so that the delay starts with its target, method and
    // length in place.
    holder->set_active(false);
    auto* call = holder->add_component<game::DelayedCall>();
    call->target = &bell->object();
    call->method = "Ring";
    call->delay = 1.5f;
    holder->set_active(true);
    run(1.4f);
    EXPECT_EQ(bell->rung, 0);
    // 1.4 s and 0.2 s make 1.6 s, just past the delay of 1.5 s.
    run(0.2f);
    EXPECT_EQ(bell->rung, 1);
    run(3);
    EXPECT_EQ(bell->rung, 1) << "once";
}

}  // namespace
