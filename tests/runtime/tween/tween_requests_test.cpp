// Reading requests: names without regard to case, ease curves, callbacks by name, bad input.
#include "runtime/tween/ease.h"
#include "tests/runtime/tween/tween_fixture.h"

namespace pf::test {
namespace {

// The names and values come in mixed case on purpose. A name that was not recognised would be
// logged, as 'tiem' is in the bad-request test below, so the empty log at the end shows that each
// was read.
TEST_F(TweenTest, ParameterAndOptionNamesIgnoreCase) {
    Object* finger = make("finger");
    tween::move_to(finger, {{"X", 4},
                            {"TIME", 1},
                            {"EaseType", "EASEINOUTSINE"},
                            {"Looptype", "PINGPONG"},
                            {"IsLocal", true},
                            {"IgnoreTimeScale", true}});
    // Frames still play, as run counts unscaled time, but scaled time stands still: the object can
    // reach 2 only if "IgnoreTimeScale" was understood.
    world.clock().time_scale = 0;
    run(0.5f);
    EXPECT_NEAR(finger->local_position().x, 2, 1e-3f);  // ease-in-out sine is at half at half time
    // 1.5 s in all: the ping-pong is half way through its return, from 4 back to 2.
    run(1);
    EXPECT_NEAR(finger->local_position().x, 2, 1e-3f);  // on its way back
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(TweenTest, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    const char* families[] = {"quad", "cubic", "quart",  "quint", "sine",
                              "expo", "circ",  "bounce", "back",  "elastic"};
    std::vector<std::string> names{"linear", "Spring"};
    for (const char* f : families)
        for (const char* way : {"easeIn", "EaseOut", "easeinout"}) names.push_back(std::string(way) + f);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        tween::EaseFn ease = tween::find_ease(name);
        ASSERT_NE(ease, nullptr);
        // The ends must be exact through eased; the bare curve is only held to within 0.05 close
        // to them, which still catches a jump just after the start or just before the end.
        EXPECT_EQ(tween::eased(ease, 0), 0.0f);
        EXPECT_EQ(tween::eased(ease, 1), 1.0f);
        EXPECT_NEAR(ease(0.001f), 0, 0.05f);
        EXPECT_NEAR(ease(0.999f), 1, 0.05f);
    }
    // In: 0.5 * 0.5 = 0.25. Out is the mirror image: 1 - 0.25 = 0.75.
    EXPECT_NEAR(tween::find_ease("easeInQuad")(0.5f), 0.25f, 1e-6f);
    EXPECT_NEAR(tween::find_ease("easeOutQuad")(0.5f), 0.75f, 1e-6f);
    EXPECT_LT(tween::find_ease("easeInBack")(0.2f), 0);   // backs away first
    EXPECT_GT(tween::find_ease("easeOutBack")(0.8f), 1);  // overshoots
    EXPECT_GT(tween::find_ease("spring")(0.5f), 1);
    EXPECT_EQ(tween::find_ease("wobbly"), nullptr);
}

TEST_F(TweenTest, AValueTweenCallsItsMethodOncePerUpdateWithTheCurrentValue) {
    Object* controls = make("controls");
    Object* other = make("other");
    auto* rx = controls->add_component<Receiver>();
    // The tween belongs to `other` while its calls go to `controls`. The whole number 2 and the
    // float 10 are accepted together as one type.
    tween::value_to(other, {{"from", 2},
                            {"to", 10.0f},
                            {"time", 1},
                            {"easetype", "linear"},
                            {"onupdatetarget", controls},
                            {"onupdate", "Took"}});
    run(1);
    ASSERT_EQ(rx->values.size(), 60u);
    // The first call comes after one frame of progress, with 2 + 8/60 = 2.133, not with the start
    // value 2; call 60 brings 10.
    for (size_t i = 0; i < rx->values.size(); ++i) EXPECT_NEAR(rx->values[i], 2 + 8 * (i + 1) / 60.0f, 1e-3f);
    EXPECT_EQ(rx->values.back(), 10.0f);
    run(0.5f);
    EXPECT_EQ(rx->values.size(), 60u);
    EXPECT_EQ(tween::count(other), 0);
}

TEST_F(TweenTest, OnCompleteCallsTheNamedMethodOnItsTargetOnce) {
    Object* spinner = make("spinner");
    Object* listener = make("listener");
    auto* own = spinner->add_component<Receiver>();
    auto* rx = listener->add_component<Receiver>();
    tween::rotate_add(spinner,
                      {{"y", 30}, {"time", 0.5f}, {"oncomplete", "Done"}, {"oncompletetarget", listener}});
    tween::scale_to(spinner, {{"x", 2}, {"time", 0.5f}, {"oncomplete", "Took"}, {"oncompleteparams", 7}});
    // About 27 of the 30 frames that 0.5 s takes, so the call must not have come yet.
    run(0.45f);
    EXPECT_EQ(rx->done, 0);
    run(0.1f);
    EXPECT_EQ(rx->done, 1);
    EXPECT_EQ(own->done, 0);
    EXPECT_EQ(own->values, std::vector<float>{7});  // default target: the tweened object
    run(1);
    EXPECT_EQ(rx->done, 1);
}

TEST_F(TweenTest, ACallbackMayStartTheNextTween) {
    struct Spinner : Component {
        int turns = 0;
        void Addagain() {
            ++turns;
            tween::rotate_add(
                &object(), {{"y", 90}, {"time", 0.25f}, {"easetype", "linear"}, {"oncomplete", "Addagain"}});
        }
        static void describe(Describe<Spinner>& d) { d.method("Addagain", &Spinner::Addagain); }
    };
    Object* o = make();
    auto* spinner = o->add_component<Spinner>();
    spinner->Addagain();
    run(1.1f);
    // One direct call plus four completions. Each turn takes 15 frames, so 66 frames hold four
    // turns and 6/15 of 90 degrees = 36; a frame lost between turns would show in the angle.
    EXPECT_EQ(spinner->turns, 5);
    expect_same_rotation(o->rotation(), Quat::euler(0, 36, 0));  // four turns and 6 frames of the fifth
}

TEST_F(TweenTest, BadRequestsSayWhatIsWrongAndStartNothing) {
    Object* o = make("panel");
    struct Bad {
        bool (*request)(Object*, const tween::Args&);
        tween::Args args;
        const char* message;
    };
    const Bad cases[] = {
        {tween::move_to, {{"time", 1}}, "needs 'position'"},
        {tween::move_to, {{"position", 3}}, "'position' must be a Vec3 or an object"},
        {tween::move_to, {{"path", Value::List{}}}, "'path' must be a non-empty list"},
        {tween::rotate_add, {{"amount", 90}}, "'amount' must be a Vec3"},
        {tween::fade_to, {{"time", 1}}, "needs 'alpha'"},
        {tween::value_to, {{"from", 1}, {"to", Vec3{}}}, "differ in type"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.message);
        EXPECT_FALSE(b.request(o, b.args));
        EXPECT_TRUE(logged(b.message));
        EXPECT_TRUE(logged("on 'panel'"));
    }
    EXPECT_EQ(tween::count(o), 0);

    // Unknown names are reported but do not refuse the request: the move runs with the default
    // time and ease. As 'tiem' is ignored, it arrives within 1 s rather than 2.
    EXPECT_TRUE(tween::move_to(o, {{"x", 1}, {"tiem", 2}, {"easetype", "wobbly"}}));
    EXPECT_TRUE(logged("unknown parameter 'tiem'"));
    EXPECT_TRUE(logged("unknown easetype 'wobbly'"));
    run(1);
    EXPECT_EQ(o->position().x, 1);
}

TEST_F(TweenTest, AMissingCallbackMethodIsReportedOnce) {
    Object* o = make("dial");
    tween::value_to(o, {{"from", 0}, {"to", 1}, {"time", 0.5f}, {"onupdate", "Nothere"}});
    run(0.5f);
    int reports = 0;
    // Each matching line adds 1. The tween updates for about 30 frames, so a report per failed
    // call would give about 30.
    for (const auto& l : log_lines()) reports += l.find("Nothere") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace pf::test
