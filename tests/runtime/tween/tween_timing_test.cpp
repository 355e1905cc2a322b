// When tweens run: delays, loops, replacement, time scale, stopping and destruction.
#include "platform/time.h"
#include "tests/runtime/tween/tween_fixture.h"

namespace pf::test {
namespace {

TEST_F(TweenTest, DelaysHoldTheStartAndFromTweensJumpAtOnce) {
    Object* o = make();
    tween::move_to(o, {{"x", 10}, {"time", 1}, {"delay", 0.5f}, {"easetype", "linear"}});
    Object* s = make("s");
    tween::scale_from(s, {{"scale", Vec3::zero()}, {"time", 1}, {"delay", 0.5f}});
    EXPECT_EQ(s->local_scale(), Vec3::zero());
    run(0.5f);
    EXPECT_NEAR(o->position().x, 0, 1e-4f);
    EXPECT_EQ(s->local_scale(), Vec3::zero());
    run(0.5f);
    EXPECT_NEAR(o->position().x, 5, 1e-3f);
    run(0.5f);
    EXPECT_EQ(o->position().x, 10);
    EXPECT_EQ(s->local_scale(), Vec3::one());
}

TEST_F(TweenTest, LoopsRestartAndPingPongsRunBackAndForth) {
    struct Case {
        const char* loop;
        float x_at_1_25, x_at_2;
    };
    // At 1.25 s the second cycle is a quarter done: a loop has gone from 0 to 2.5, a ping-pong
    // from 10 down to 7.5. At 2 s that cycle ends, at 10 and at 0.
    const Case cases[] = {{"loop", 2.5f, 10}, {"pingPong", 7.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        test_support::SceneContext context;  // a fresh world for each case
        Object* o = context.world.create_object("o");
        auto* rx = o->add_component<Receiver>();
        tween::move_to(
            o,
            {{"x", 10}, {"time", 1}, {"easetype", "linear"}, {"looptype", c.loop}, {"oncomplete", "Done"}});
        context.run(1.25f);
        EXPECT_NEAR(o->position().x, c.x_at_1_25, 1e-3f);
        context.run(0.75f);
        EXPECT_NEAR(o->position().x, c.x_at_2, 1e-3f);
        EXPECT_EQ(rx->done, 2);  // once at every cycle end
        context.run(10);
        EXPECT_EQ(rx->done, 12);
        EXPECT_EQ(tween::count(o), 1);  // runs until stopped
    }
}

TEST_F(TweenTest, ALoopWaitsItsDelayBeforeEveryRun) {
    Object* o = make();
    tween::move_to(o,
                   {{"x", 10}, {"time", 1}, {"delay", 0.5f}, {"easetype", "linear"}, {"looptype", "loop"}});
    run(1.5f);
    EXPECT_EQ(o->position().x, 10);
    run(0.25f);  // waiting again, at the end of the run just done
    EXPECT_EQ(o->position().x, 10);
    run(0.75f);
    EXPECT_NEAR(o->position().x, 5, 1e-3f);
}

TEST_F(TweenTest, AFadeThatStartsReplacesTheRunningFade) {
    Object* o = make();
    auto* image = o->add_component<FakeAlpha>();
    image->level = 0.3f;
    // Shorter than one frame. The expected 0.5 at half time means that the second fade began at 1,
    // the goal of this one; from the first level of 0.3 it would be at 0.15.
    tween::fade_to(o, {{"a", 1}, {"time", 0.01f}});
    tween::fade_to(o, {{"a", 0}, {"time", 1}, {"easetype", "linear"}});
    run(0.5f);
    EXPECT_NEAR(image->level, 0.5f, 0.02f);  // from 1 down, not fought over
    run(0.5f);
    EXPECT_EQ(image->level, 0.0f);
    EXPECT_EQ(tween::count(o), 0);
}

TEST_F(TweenTest, ADelayedTweenReplacesOnlyWhenItStarts) {
    Object* o = make();
    tween::move_to(o, {{"x", 10}, {"time", 2}, {"easetype", "linear"}});
    tween::move_to(o, {{"x", -10}, {"time", 1}, {"delay", 0.5f}, {"easetype", "linear"}});
    run(0.25f);
    EXPECT_EQ(tween::count(o), 2);
    run(0.25f);
    EXPECT_NEAR(o->position().x, 2.5f, 1e-3f);
    run(0.5f);  // the second runs from 2.5 toward -10; the first is gone
    // The start is read when the delay ends, not at the request: 2.5 + 0.5 * (-10 - 2.5) = -3.75.
    // From 0 it would be -5.
    EXPECT_NEAR(o->position().x, -3.75f, 1e-3f);
    EXPECT_EQ(tween::count(o), 1);
    run(1.5f);
    EXPECT_EQ(o->position().x, -10);
}

TEST_F(TweenTest, OtherKindsAndValueTweensRunSideBySide) {
    Object* o = make();
    auto* rx = o->add_component<Receiver>();
    tween::move_to(o, {{"x", 4}, {"time", 0.5f}});
    tween::rotate_to(o, {{"y", 90}, {"time", 0.5f}});
    tween::value_to(o, {{"from", 0}, {"to", 1}, {"time", 0.5f}, {"onupdate", "Took"}});
    tween::value_to(o, {{"from", 5}, {"to", 6}, {"time", 0.5f}, {"onupdate", "Took"}});
    run(0.5f);
    EXPECT_EQ(o->position().x, 4);
    expect_same_rotation(o->rotation(), Quat::euler(0, 90, 0));
    // Two value tweens over 30 frames. They are called in the order of their requests, so the last
    // frame's two calls are at 58 and 59.
    ASSERT_EQ(rx->values.size(), 60u);
    EXPECT_EQ(rx->values[58], 1.0f);
    EXPECT_EQ(rx->values[59], 6.0f);
}

TEST_F(TweenTest, ARepeatedIdenticalRequestDoesNotRestartTheTween) {
    Object* o = make();
    const tween::Args args{{"x", 10}, {"time", 1}, {"easetype", "linear"}};
    tween::move_to(o, args);
    run(0.5f);
    // Half way, at 5. A restart would need another full second from here and be at 7.5 at the end.
    tween::move_to(o, args);
    run(0.5f);
    EXPECT_EQ(o->position().x, 10);
    EXPECT_EQ(tween::count(o), 0);
}

TEST_F(TweenTest, IgnoreTimeScaleMovesWhileTimeStandsStill) {
    Object* free = make("free");
    Object* frozen = make("frozen");
    world.clock().time_scale = 0;
    const tween::Args args{{"x", 1}, {"time", 0.5f}, {"delay", 0.25f}, {"easetype", "linear"}};
    tween::move_to(frozen, args);
    tween::Args unscaled = args;
    unscaled.push_back({"ignoretimescale", true});
    tween::move_to(free, unscaled);
    run(0.75f);
    EXPECT_EQ(free->position().x, 1);
    EXPECT_EQ(frozen->position().x, 0);
    // The frozen tween still has its whole 0.75 s of delay and movement to go, which 0.375 s at
    // double speed covers.
    world.clock().time_scale = 2;
    run(0.375f);
    EXPECT_EQ(frozen->position().x, 1);
}

TEST_F(TweenTest, StopEndsEveryTweenOfTheObjectOrOneKind) {
    Object* o = make();
    Object* other = make("other");
    tween::move_to(o, {{"x", 10}, {"time", 1}, {"easetype", "linear"}});
    tween::scale_to(o, {{"x", 3}, {"time", 1}, {"easetype", "linear"}});
    tween::rotate_add(o, {{"y", 90}, {"time", 1}, {"delay", 2}});
    tween::move_to(other, {{"x", 10}, {"time", 1}});
    run(0.5f);
    tween::stop(o, tween::Kind::Scale);
    // The move and the rotation are left: a tween that is still waiting out its delay counts too.
    EXPECT_EQ(tween::count(o), 2);
    tween::stop(o);
    EXPECT_EQ(tween::count(o), 0);
    const Vec3 held = o->position();
    run(1);
    EXPECT_EQ(o->position(), held);
    // Stopping leaves the scale where it was, half way from 1 to 3.
    EXPECT_NEAR(o->local_scale().x, 2, 1e-3f);
    EXPECT_EQ(other->position().x, 10);
}

TEST_F(TweenTest, TweensOfDestroyedObjectsVanishQuietly) {
    Object* o = make();
    Object* target = make("target");
    target->add_component<Receiver>();
    tween::move_to(o, {{"x", 10}, {"time", 1}, {"oncomplete", "Done"}, {"oncompletetarget", target}});
    tween::move_to(target, {{"x", 10}, {"time", 2}});
    run(0.5f);
    // Destroying one object takes its own tween only, although that one names `target` for its
    // callback; the tween of `target` goes with `target`.
    world.destroy(o);
    run(0.1f);
    EXPECT_EQ(tweens().size(), 1u);
    world.destroy(target);
    run(0.1f);
    EXPECT_EQ(tweens().size(), 0u);
    EXPECT_FALSE(tween::move_to(nullptr, {{"x", 1}}));
}

TEST_F(TweenTest, TweensOfAnInactiveObjectWaitUntilItIsActive) {
    Object* o = make();
    tween::move_to(o, {{"x", 10}, {"time", 1}, {"easetype", "linear"}});
    run(0.5f);
    o->set_active(false);
    run(1);
    // Half way, as when it was switched off: the inactive second does not count, so the remaining
    // 0.5 s still has to play.
    EXPECT_NEAR(o->position().x, 5, 1e-3f);
    o->set_active(true);
    run(0.5f);
    EXPECT_EQ(o->position().x, 10);
}

TEST_F(TweenTest, ATweenRequestedDuringAFrameStartsCountingInTheNext) {
    struct Starter : Component {
        void start() override {
            // Requested within the first frame and two frames long, so the positions after the
            // three steps are 0, 0.5 and 1.
            tween::move_to(&object(), {{"x", 1}, {"time", 2 * k_frame}, {"easetype", "linear"}});
        }
    };
    Object* o = make();
    o->add_component<Starter>();
    step();
    EXPECT_EQ(o->position().x, 0);
    step();
    EXPECT_NEAR(o->position().x, 0.5f, 1e-4f);
    step();
    EXPECT_EQ(o->position().x, 1);
}

}  // namespace
}  // namespace pf::test
