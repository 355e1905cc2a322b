// The animator: transitions on the integer parameter and on triggers, exit times, timed
// cross-fades, clip sampling, and standing still at time scale 0.
#include <cstring>

#include "platform/time.h"
#include "tests/runtime/animation/animation_fixture.h"

namespace pf::test {
namespace {

AnimatorParameter int_parameter(const char* name, int start = 0) { return {name, false, start}; }
AnimatorParameter trigger(const char* name) { return {name, true, 0}; }
AnimatorCondition when(const char* parameter, ConditionKind kind, int value) {
    return {kind, parameter, value};
}
AnimatorCondition on(const char* trigger_name) { return {ConditionKind::Trigger, trigger_name, 0}; }

TEST_F(AnimatorTest, TheIntegerParameterChoosesTheState) {
    struct Case {
        ConditionKind kind;
        int set;
        bool moves;
    };
    // The transition asks "Animcount <op> 5"; the parameter starts at 0 and is then set.
    const Case cases[] = {
        {ConditionKind::Equals, 5, true},     {ConditionKind::Equals, 4, false},
        {ConditionKind::Equals, 6, false},    {ConditionKind::NotEquals, 4, true},
        {ConditionKind::NotEquals, 5, false}, {ConditionKind::Greater, 6, true},
        {ConditionKind::Greater, 5, false},   {ConditionKind::Less, 4, true},
        {ConditionKind::Less, 5, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Object* f = make_figure("Figure" + std::to_string(n++));
        AnimatorController* ctl = controller_of({{"Rest", Handle<AnimationClip>(pose_clip("Rest", 0))},
                                                 {"Seated", Handle<AnimationClip>(pose_clip("Sit", 80))}},
                                                {{"", "Seated", {when("Animcount", c.kind, 5)}, -1, 0}},
                                                {int_parameter("Animcount", 5)});
        Animator* a = animate(ctl, f);
        a->set_integer("Animcount", c.set);
        EXPECT_EQ(a->integer("Animcount"), c.set);
        step();
        EXPECT_EQ(a->state(), c.moves ? "Seated" : "Rest");
        EXPECT_NEAR(arm_angle(f), c.moves ? 80 : 0, 1e-3f);
    }
}

// Of several transitions that hold at once, the first in the controller's order is taken, whether
// it leaves the playing state by name or from any state; one that leads to the playing state or
// leaves another state is passed over.
TEST_F(AnimatorTest, OfTransitionsThatHoldTheFirstInTheControllersOrderIsTaken) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> transitions;  // from ("" any) and to
        const char* taken;
    };
    const Case cases[] = {
        {{{"Rest", "Wave"}, {"Rest", "Seated"}}, "Wave"},
        {{{"Rest", "Seated"}, {"Rest", "Wave"}}, "Seated"},
        {{{"", "Seated"}, {"Rest", "Wave"}}, "Seated"},
        {{{"Rest", "Wave"}, {"", "Seated"}}, "Wave"},
        {{{"Wave", "Seated"}, {"", "Rest"}, {"Rest", "Wave"}, {"", "Seated"}}, "Wave"},
        {{{"Wave", "Seated"}, {"", "Rest"}}, "Rest"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Object* f = make_figure("Order" + std::to_string(n++));
        std::vector<AnimatorTransition> transitions;
        for (const auto& [from, to] : c.transitions)
            transitions.push_back({from, to, {when("Go", ConditionKind::Greater, 0)}, -1, 0});
        AnimatorController* ctl = controller_of({{"Rest", Handle<AnimationClip>(pose_clip("Rest", 0))},
                                                 {"Wave", Handle<AnimationClip>(pose_clip("Wave", 30))},
                                                 {"Seated", Handle<AnimationClip>(pose_clip("Sit", 80))}},
                                                std::move(transitions), {int_parameter("Go")});
        Animator* a = animate(ctl, f);
        step();
        a->set_integer("Go", 1);
        step();
        EXPECT_EQ(a->state(), c.taken);
    }
}

// Each condition reads its own parameter; the transition fires only when all hold, and only then is
// its trigger used up.
TEST_F(AnimatorTest, ATransitionWaitsForAllItsConditions) {
    struct Case {
        int speed;
        bool go;
        bool moves;
    };
    const Case cases[] = {{3, true, true}, {3, false, false}, {1, true, false}, {0, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Object* f = make_figure("Figure" + std::to_string(n++));
        AnimatorController* ctl =
            controller_of({{"Rest", Handle<AnimationClip>(pose_clip("Rest", 0))},
                           {"Seated", Handle<AnimationClip>(pose_clip("Sit", 80))}},
                          {{"Rest", "Seated", {when("Speed", ConditionKind::Greater, 2), on("Go")}, -1, 0}},
                          {int_parameter("Speed"), trigger("Go")});
        Animator* a = animate(ctl, f);
        a->set_integer("Speed", c.speed);
        if (c.go) a->set_trigger("Go");
        step();
        EXPECT_EQ(a->state(), c.moves ? "Seated" : "Rest");
        EXPECT_EQ(a->trigger_set("Go"), c.go && !c.moves);
        EXPECT_EQ(a->integer("Speed"), c.speed);
    }
}

TEST_F(AnimatorTest, AnAnyStateTransitionDoesNotRestartTheStateItLeadsTo) {
    AnimatorController* ctl =
        controller_of({{"Rest", {}}, {"Seated", Handle<AnimationClip>(pose_clip("Sit", 80))}},
                      {{"", "Seated", {when("Animcount", ConditionKind::Equals, 5)}, -1, 0.2f}},
                      {int_parameter("Animcount")});
    Animator* a = animate(ctl);
    a->set_integer("Animcount", 5);
    run(1);
    EXPECT_EQ(a->state(), "Seated");
    EXPECT_FALSE(a->in_transition());
    EXPECT_NEAR(a->state_time(), 1, 2 * k_frame);  // not started again while the condition holds
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    AnimatorController* ctl =
        controller_of({{"Idle", Handle<AnimationClip>(pose_clip("Idle", 0))},
                       {"Wave", Handle<AnimationClip>(pose_clip("Wave", 60, 0, 0.5f, false))}},
                      {{"Idle", "Wave", {on("Idle1")}, -1, 0}, {"Wave", "Idle", {}, 1, 0}},
                      {trigger("Idle1"), trigger("Idle2")});
    Animator* a = animate(ctl);
    step();
    EXPECT_EQ(a->state(), "Idle");

    a->set_trigger("Idle2");  // no transition asks for it: it stays set
    a->set_trigger("Idle1");
    step();
    EXPECT_EQ(a->state(), "Wave");
    EXPECT_FALSE(a->trigger_set("Idle1"));
    EXPECT_TRUE(a->trigger_set("Idle2"));
    EXPECT_NEAR(arm_angle(), 60, 1e-3f);

    run(0.4f);  // the wave has not played through yet
    EXPECT_EQ(a->state(), "Wave");
    run(0.2f);  // its exit time has passed: back to idle, and the used trigger does not fire again
    EXPECT_EQ(a->state(), "Idle");
    run(0.5f);
    EXPECT_EQ(a->state(), "Idle");
}

TEST_F(AnimatorTest, ACrossFadeIsHalfwayAtHalfItsTime) {
    AnimationClip* stand = pose_clip("Stand", 0, 0);
    AnimationClip* walk = pose_clip("Walk", 60, 0.4f);
    AnimatorController* ctl = controller_of(
        {{"Stand", Handle<AnimationClip>(stand)}, {"Walk", Handle<AnimationClip>(walk)}}, {}, {});
    Animator* a = animate(ctl);
    step();
    a->cross_fade("Walk", 1.0f);
    EXPECT_EQ(a->state(), "Walk");
    EXPECT_TRUE(a->in_transition());
    run(0.5f);
    EXPECT_NEAR(a->blend(), 0.5f, 1e-3f);
    EXPECT_NEAR(arm_angle(), 30, 0.1f);
    EXPECT_NEAR(head->local_position().y, 0.2f, 1e-3f);  // the rest pose of the head is 0
    run(0.5f + k_frame);
    EXPECT_FALSE(a->in_transition());
    EXPECT_EQ(a->blend(), 1);
    EXPECT_NEAR(arm_angle(), 60, 1e-3f);
    EXPECT_NEAR(head->local_position().y, 0.4f, 1e-5f);
}

TEST_F(AnimatorTest, AFadeThatInterruptsAnotherStartsFromThePoseShown) {
    AnimatorController* ctl = controller_of({{"A", Handle<AnimationClip>(pose_clip("A", 0))},
                                             {"B", Handle<AnimationClip>(pose_clip("B", 60))},
                                             {"C", Handle<AnimationClip>(pose_clip("C", -60))}},
                                            {}, {});
    Animator* a = animate(ctl);
    step();
    a->cross_fade("B", 1.0f);
    run(0.5f);  // shown: 30 degrees
    a->cross_fade("C", 1.0f);
    run(0.5f);  // halfway from 30 to -60
    EXPECT_NEAR(arm_angle(), -15, 0.1f);
}

TEST_F(AnimatorTest, NothingMovesAtTimeScaleZero) {
    auto clip = std::make_unique<AnimationClip>("Swing");
    clip->length = 2;
    clip->tracks.push_back({"Arm", {{0, {0, 0, 0}}, {2, {80, 0, 0}}}, {}});
    AnimatorController* ctl = controller_of({{"Swing", Handle<AnimationClip>(clip.get())}, {"Wave", {}}},
                                            {{"Swing", "Wave", {on("Go")}, -1, 0}}, {trigger("Go")});
    Animator* a = animate(ctl);
    run(0.5f);
    float angle = arm_angle();
    float t = a->state_time();
    EXPECT_NEAR(angle, 20, 0.5f);

    time::set_scale(0);
    a->set_trigger("Go");
    run(2);
    EXPECT_EQ(a->state_time(), t);
    EXPECT_EQ(arm_angle(), angle);
    EXPECT_EQ(a->state(), "Swing");  // the trigger waits

    time::set_scale(1);
    step();
    EXPECT_EQ(a->state(), "Wave");
}

TEST_F(AnimatorTest, ClipsBlendBetweenKeysAndLoopOrHold) {
    struct Case {
        bool loop;
        float at;
        float angle;
    };
    // Keys: 0 deg at 0 s, 40 deg at 1 s, 0 deg at 2 s; the clip is 2 s long.
    const Case cases[] = {{true, 0.5f, 20}, {true, 1.0f, 40},  {true, 2.5f, 20},
                          {false, 2.5f, 0}, {false, 1.5f, 20}, {true, 4.25f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + (c.loop ? " looping" : " held"));
        AnimationClip clip("Nod");
        clip.length = 2;
        clip.loop = c.loop;
        clip.tracks.push_back(
            {"Arm", {{0, {0, 0, 0}}, {1, {40, 0, 0}}, {2, {0, 0, 0}}}, {{0, {0, 0, 0}}, {2, {0, 2, 0}}}});
        float t = clip.clip_time(c.at);
        EXPECT_NEAR(clip.rotation_at(clip.tracks[0], t)->euler_angles().x, c.angle, 1e-2f);
        EXPECT_NEAR(clip.position_at(clip.tracks[0], t)->y, t, 1e-4f);
    }
}

TEST_F(AnimatorTest, PartsAClipDoesNotKeyRestWhereTheyWere) {
    AnimatorController* ctl = controller_of({{"Lift", Handle<AnimationClip>(pose_clip("Lift", 30, 0.5f))},
                                             {"Arm only", Handle<AnimationClip>(pose_clip("Armonly", 50))}},
                                            {}, {});
    Animator* a = animate(ctl);
    step();
    EXPECT_NEAR(head->local_position().y, 0.5f, 1e-5f);
    EXPECT_EQ(arm->local_position(), Vec3(0.3f, 1.4f, 0));  // the clip keys only the arm's rotation
    a->cross_fade("Arm only", 0);
    step();
    EXPECT_EQ(head->local_position(), Vec3::zero());
    EXPECT_NEAR(arm_angle(), 50, 1e-3f);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedAndChangeNothing) {
    AnimatorController* ctl =
        controller_of({{"Idle", {}}}, {}, {int_parameter("Animcount"), trigger("Idle1")});
    Animator* a = animate(ctl);
    a->set_integer("Animcoutn", 3);
    a->set_integer("Idle1", 3);  // a trigger is no integer
    a->set_trigger("Animcount");
    a->cross_fade("Run", 0.1f);
    EXPECT_TRUE(logged("no integer parameter 'Animcoutn'"));
    EXPECT_TRUE(logged("no integer parameter 'Idle1'"));
    EXPECT_TRUE(logged("no trigger 'Animcount'"));
    EXPECT_TRUE(logged("no state 'Run'"));
    EXPECT_EQ(a->integer("Animcount"), 0);
    EXPECT_EQ(a->state(), "Idle");
}

TEST_F(AnimatorTest, AnAnimatorWithoutAControllerOrOnADestroyedFigureDoesNothing) {
    Animator* a = figure->add_component<Animator>();
    a->set_trigger("Idle1");
    a->cross_fade("Walk", 0.1f);
    run(0.5f);
    EXPECT_EQ(a->state(), "");

    Object* other = make_figure("Other");
    Animator* b =
        animate(controller_of({{"Sit", Handle<AnimationClip>(pose_clip("Sit", 80))}}, {}, {}), other);
    step();
    world.destroy(b);  // removed as the crash release does
    step(2);
    EXPECT_EQ(other->get_component<Animator>(), nullptr);
    other->find_child("Arm")->set_local_euler_angles({10, 0, 0});
    step(2);
    EXPECT_NEAR(arm_angle(other), 10, 1e-3f);
}

// The animator poses each part with exactly the rotation the clip's own blend gives at the state's
// time (normalized, as a part keeps it), frame after frame, through every kind of key pair, across key
// boundaries and loops, and after a key was changed or added while it played.
TEST_F(AnimatorTest, APlayingClipPosesItsPartsBitForBitAsTheClipsOwnBlend) {
    AnimationClip* clip = pose_clip("Sway", 0, 0, 3.5f);
    // Key pairs: equal keys, keys 4.5 degrees apart (a straight blend), far apart, more than half a
    // turn apart (the far key is taken from the other side), and about another axis.
    clip->tracks[0].rotation = {{0, {10, 0, 0}},    {0.5f, {10, 0, 0}},  {1.0f, {14.5f, 0, 0}},
                                {1.6f, {80, 0, 0}}, {2.2f, {300, 0, 0}}, {2.9f, {30, 70, -20}}};
    clip->tracks.push_back({"Body/Head", {{0.2f, {0, 0, 5}}, {1.7f, {0, 0, -40}}, {3.1f, {0, 0, 5}}}, {}});
    AnimatorController* ctl = controller_of({{"Sway", Handle<AnimationClip>(clip)}}, {}, {});
    Animator* a = animate(ctl);
    const auto same = [](Quat x, Quat y) { return std::memcmp(&x, &y, sizeof(Quat)) == 0; };
    int frames = 0, checked[2] = {0, 0};
    for (int round = 0; round < 3; ++round) {
        if (round == 1) clip->tracks[0].rotation[3].value = Quat::euler({95, 10, 0});  // changed in place
        if (round == 2) clip->tracks[1].rotation.push_back({3.4f, {0, 20, 5}});        // storage moves
        for (int f = 0; f < 400; ++f, ++frames) {
            a->speed = 0.5f + 0.37f * float(frames % 5);  // uneven steps through the keys
            step();
            const float t = clip->clip_time(a->state_time());
            SCOPED_TRACE(testing::Message() << "round " << round << " clip time " << t);
            const Object* parts[2] = {arm, head};
            for (int k = 0; k < 2; ++k) {
                // A part keeps a rotation written to it normalized.
                const Quat want = clip->rotation_at(clip->tracks[k], t)->normalized();
                ASSERT_TRUE(same(parts[k]->local_rotation(), want)) << "track " << k;
                ++checked[k];
            }
        }
    }
    EXPECT_EQ(checked[0], 1200);
    EXPECT_GT(a->state_time(), 3 * clip->length);  // looped several times
}

}  // namespace
}  // namespace pf::test
