// Every kind of tween lands exactly on its target at the end of its time.
#include <functional>

#include "tests/runtime/tween/tween_fixture.h"

namespace pf::test {
namespace {

using tween::Args;

struct EndCase {
    const char* name;
    // It may prepare the object before asking for the tween, and returns whether the request was
    // accepted.
    std::function<bool(Object&)> request;  // on an object at (1, 2, 3), unrotated, scale 1
    std::function<void(Object&)> expect;   // after 0.5 s
};

TEST_F(TweenTest, EveryKindEndsExactlyOnItsTarget) {
    const Vec3 start{1, 2, 3};
    const EndCase cases[] = {
        {"move to, spring overshoot",
         [](Object& o) {
             return tween::move_to(&o,
                                   {{"position", Vec3{4, -2, 5}}, {"time", 0.5f}, {"easetype", "spring"}});
         },
         [](Object& o) {
             // Compared exactly, not within a tolerance: a curve that overshoots on the way must
             // still finish on the target itself.
             EXPECT_EQ(o.position(), (Vec3{4, -2, 5}));
         }},
        {"move to one axis",
         [](Object& o) {
             return tween::move_to(&o, {{"y", 7}, {"time", 0.5f}, {"easetype", "easeInOutSine"}});
         },
         [&](Object& o) {
             // Axes that the request does not name keep their values, here x at 1 and z at 3.
             EXPECT_EQ(o.position(), (Vec3{1, 7, 3}));
         }},
        {"move from",
         [](Object& o) {
             // A "from" tween takes the given value as its beginning and the object's present one
             // as its end, so it finishes back at start.
             return tween::move_from(&o, {{"position", Vec3{9, 9, 9}}, {"time", 0.5f}});
         },
         [&](Object& o) { EXPECT_EQ(o.position(), start); }},
        {"move add along own axes",
         [](Object& o) {
             // After a quarter turn about y the object's own z axis points along world x, so 2
             // units along it lead from (1, 2, 3) to (3, 2, 3). The turn brings in rounding, hence
             // the tolerance in the check.
             o.set_euler_angles({0, 90, 0});
             return tween::move_add(&o, {{"amount", Vec3{0, 0, 2}}, {"time", 0.5f}});
         },
         [&](Object& o) {
             expect_near(o.position(), {3, 2, 3});
         }},
        {"rotate to, each axis the short way",
         [](Object& o) {
             // From 0, the short way to 270 about y is -90. The check compares rotations because
             // both angles describe the same one.
             return tween::rotate_to(
                 &o, {{"rotation", Vec3{0, 270, 30}}, {"time", 0.5f}, {"easetype", "easeOutBack"}});
         },
         [](Object& o) { expect_same_rotation(o.rotation(), Quat::euler(0, 270, 30)); }},
        {"rotate add more than a turn",
         [](Object& o) {
             // 450 is one full turn plus 90, so the object ends a quarter turn from where it
             // began.
             return tween::rotate_add(&o, {{"z", 450}, {"time", 0.5f}, {"easetype", "linear"}});
         },
         [](Object& o) { expect_same_rotation(o.rotation(), Quat::euler(0, 0, 90)); }},
        {"rotate from",
         [](Object& o) {
             return tween::rotate_from(&o, {{"x", 40}, {"time", 0.5f}});
         },
         [](Object& o) { expect_same_rotation(o.rotation(), Quat::identity()); }},
        {"scale to",
         [](Object& o) {
             return tween::scale_to(
                 &o, {{"scale", Vec3{2, 3, 4}}, {"time", 0.5f}, {"easetype", "easeInElastic"}});
         },
         [](Object& o) {
             EXPECT_EQ(o.local_scale(), (Vec3{2, 3, 4}));
         }},
        {"scale from",
         [](Object& o) {
             // Only x and y begin at 0; z is not named and stays at 1 throughout.
             return tween::scale_from(&o, {{"x", 0}, {"y", 0}, {"time", 0.5f}, {"easetype", "spring"}});
         },
         [](Object& o) { EXPECT_EQ(o.local_scale(), Vec3::one()); }},
        {"scale add",
         [](Object& o) {
             // Adds to each axis: 1 + 1 = 2, 1 + 0.5 = 1.5 and 1 + 0 = 1.
             return tween::scale_add(&o, {{"amount", Vec3{1, 0.5f, 0}}, {"time", 0.5f}});
         },
         [](Object& o) {
             EXPECT_EQ(o.local_scale(), (Vec3{2, 1.5f, 1}));
         }},
        {"scale by",
         [](Object& o) {
             // Multiplies instead of adding, so x goes from 1 to 1 * 3 = 3, where scale_add would
             // give 4.
             return tween::scale_by(&o, {{"x", 3}, {"time", 0.5f}});
         },
         [](Object& o) {
             EXPECT_EQ(o.local_scale(), (Vec3{3, 1, 1}));
         }},
        {"punch scale returns to where it was",
         [](Object& o) {
             return tween::punch_scale(&o, {{"amount", Vec3{0.3f, 0.3f, 0.3f}}, {"time", 0.5f}});
         },
         [](Object& o) { EXPECT_EQ(o.local_scale(), Vec3::one()); }},
        {"punch position returns to where it was",
         [](Object& o) {
             return tween::punch_position(&o, {{"y", 1}, {"time", 0.5f}});
         },
         [&](Object& o) { EXPECT_EQ(o.position(), start); }},
        {"move along a path",
         [](Object& o) {
             // The first point is the object's own starting position, so the tween begins without
             // a jump.
             Value::List path{Vec3{1, 2, 3}, Vec3{5, 0, 0}, Vec3{5, 5, 5}};
             return tween::move_to(&o, {{"path", path}, {"time", 0.5f}, {"easetype", "linear"}});
         },
         [](Object& o) {
             EXPECT_EQ(o.position(), (Vec3{5, 5, 5}));
         }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context;  // a fresh world for each case
        Object* o = context.world.create_object("thing");
        o->set_position(start);
        ASSERT_TRUE(c.request(*o));
        // This must match the 0.5 s that each request asks for; a case with a longer time would be
        // checked halfway.
        context.run(0.5f);
        c.expect(*o);
        // Reaching the target is not enough: a finished tween must also be gone from the object.
        EXPECT_EQ(tween::count(o), 0);
    }
}

TEST_F(TweenTest, ASwingFromAnAngleRunsBackAndForthToTheRestingRotation) {
    Object* prop = make("prop");
    tween::rotate_from(
        prop, {{"x", 40}, {"time", 1}, {"easetype", "linear"}, {"islocal", true}, {"looptype", "pingPong"}});
    EXPECT_NEAR(prop->local_euler_angles().x, 40, 1e-3f);  // jumps at once
    run(0.5f);
    EXPECT_NEAR(prop->local_euler_angles().x, 20, 1e-2f);
    run(0.5f);
    expect_same_rotation(prop->local_rotation(), Quat::identity());
    run(0.5f);
    EXPECT_NEAR(prop->local_euler_angles().x, 20, 1e-2f);
}

TEST_F(TweenTest, APunchShakesAndSettlesWhereItStarted) {
    Object* button = make("button");
    tween::punch_scale(button, {{"amount", Vec3{0.1f, 0.1f, 0.1f}}, {"time", 0.5f}, {"looptype", "loop"}});
    // A punch starts and ends at the same scale, so the swing shows only if the largest value is
    // tracked frame by frame.
    float widest = 1;
    // 30 steps at 60 frames a second make 0.5 s, exactly one round of the loop.
    for (int i = 0; i < 30; ++i) {
        step();
        widest = std::max(widest, button->local_scale().x);
    }
    // The bound is half of the requested 0.1, so it proves a visible swing without fixing the
    // curve's exact peak.
    EXPECT_GT(widest, 1.05f);
    // The scale must be exact where one round meets the next, or a looping punch could drift over
    // time.
    EXPECT_EQ(button->local_scale(), Vec3::one());
    EXPECT_EQ(tween::count(button), 1);  // the loop pulses on
}

TEST_F(TweenTest, LocalMovesAreInTheParentsSpace) {
    Object* parent = make("parent");
    parent->set_position({10, 0, 0});
    parent->set_euler_angles({0, 90, 0});
    Object* child = world.create_object("child", parent);
    tween::move_to(child, {{"position", Vec3{0, 0, 2}}, {"time", 0.5f}, {"islocal", true}});
    run(0.5f);
    EXPECT_EQ(child->local_position(), (Vec3{0, 0, 2}));
    // The parent's quarter turn about y carries the local offset (0, 0, 2) to (2, 0, 0) in the
    // world, and its position adds 10 to x.
    expect_near(child->position(), {12, 0, 0});
}

TEST_F(TweenTest, FadesReachEveryAlphaTargetBelowTheObject) {
    Object* panel = make("panel");
    auto* own = panel->add_component<FakeAlpha>();
    Object* hidden = world.create_object("hidden", panel);
    auto* child = hidden->add_component<FakeAlpha>();
    // The child is inactive on purpose: a fade has to set its alpha all the same.
    hidden->set_active(false);
    own->level = 0.2f;
    tween::fade_to(panel, {{"a", 0.8f}, {"time", 0.5f}, {"easetype", "linear"}});
    run(0.25f);
    // Halfway from 0.2 to 0.8 on a linear curve is 0.5.
    EXPECT_NEAR(own->level, 0.5f, 1e-4f);
    run(0.25f);
    EXPECT_EQ(own->level, 0.8f);
    EXPECT_EQ(child->level, 0.8f);

    // The alpha may be named "alpha" as well as "a". With includechildren off, the child has to
    // keep its 0.8 while the panel drops to 0.
    tween::fade_from(panel, {{"alpha", 0}, {"time", 0.5f}, {"includechildren", false}});
    EXPECT_EQ(own->level, 0.0f);  // "from" jumps at once
    EXPECT_EQ(child->level, 0.8f);
    run(0.5f);
    EXPECT_EQ(own->level, 0.8f);
}

TEST_F(TweenTest, AudioTweensSetTheVolumeOfTheObjectsSource) {
    Object* speaker = make("speaker");
    auto* source = speaker->add_component<FakeVolume>();
    tween::audio_to(speaker, {{"volume", 1}, {"time", 0.25f}});
    run(0.25f);
    EXPECT_EQ(source->level, 1.0f);
}

// Each leg takes 1 s over 10 units: x is 5 at 0.5 s, 10 at 1 s, 5 again at 1.5 s and 0 at 2 s. The
// glider faces +x on both legs, so it travels backwards on the return.
TEST_F(TweenTest, OrientToPathFacesThePathsOwnDirectionBothWays) {
    Object* glider = make("glider");
    Value::List path{Vec3{0, 0, 0}, Vec3{5, 0, 0}, Vec3{10, 0, 0}};
    tween::move_to(glider, {{"path", path},
                            {"time", 1},
                            {"easetype", "linear"},
                            {"looptype", "pingPong"},
                            {"orienttopath", true}});
    run(0.5f);
    expect_near(glider->position(), {5, 0, 0});
    expect_near(glider->forward(), Vec3::right());
    run(0.5f);
    EXPECT_EQ(glider->position(), (Vec3{10, 0, 0}));
    run(0.5f);  // on the way back
    expect_near(glider->position(), {5, 0, 0});
    expect_near(glider->forward(), Vec3::right());
    run(0.5f);
    EXPECT_EQ(glider->position(), Vec3::zero());
}

TEST_F(TweenTest, PathsOfObjectsStartWithAStretchFromWhereTheObjectIs) {
    Object* a = make("a");
    Object* b = make("b");
    a->set_position({0, 0, 10});
    b->set_position({0, 0, 20});
    Object* cam = make("cam");
    // The list names only a and b, and the camera's own position at the origin goes in front of
    // them, giving z values of 0, 10 and 20. Without that extra point the halfway position would
    // be z = 15.
    tween::move_to(cam, {{"path", Value::List{a, b}}, {"time", 1}, {"easetype", "linear"}});
    run(0.5f);
    expect_near(cam->position(), {0, 0, 10}, 1e-3f);  // halfway through three points is the middle one
    run(0.5f);
    EXPECT_EQ(cam->position(), (Vec3{0, 0, 20}));
}

}  // namespace
}  // namespace pf::test
