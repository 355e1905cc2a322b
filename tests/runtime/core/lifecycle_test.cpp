/*
 * Checks the order in which component callbacks arrive. Recorder components write lines such as
 * "A.start" into a Journal, and the tests compare the whole list, so an extra, missing or
 * misplaced callback fails. Each test builds objects in the fixture's world, clears the journal
 * when the setup lines have served, steps frames and looks at what was added. A recorder takes its
 * journal from a shared static pointer, which therefore has to be set before the recorder is
 * added.
 */
#include <gtest/gtest.h>

#include "platform/time.h"
#include "platform/world.h"
#include "tests/support/recorder.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

using test::Journal;
using test::Recorder;
using Lines = std::vector<std::string>;

// The pointer is set first because on an active object awake and on_enable run inside
// add_component and need a journal by then.
Recorder* record(Object* o, Journal& j) {
    Recorder::default_journal = &j;
    return o->add_component<Recorder>();
}

// Frames of exactly one fixed step.
struct Lifecycle : test_support::SceneTest {
    // With a longer or shorter frame a step could hold two fixed updates or none, and the exact
    // lists below would no longer match.
    Lifecycle() : SceneTest(test_support::k_step) {}

    // A recorded parent "P" with a recorded child "C", past their first frame, the journal emptied.
    Object* started_parent_and_child(Journal& j) {
        Object* parent = world.create_object("P");
        record(parent, j);
        record(world.create_object("C", parent), j);
        // This frame uses up both start calls, so lists taken later hold only what the test itself
        // causes.
        step();
        j.clear();
        return parent;
    }
};
struct Time : Lifecycle {};

TEST_F(Lifecycle, StartRunsBeforeTheFirstFixedStepAndUpdate) {
    Journal j;
    record(world.create_object("A"), j);
    // Both lines come from add_component itself; start waits for the first frame.
    EXPECT_EQ(j.lines, (Lines{"A.awake", "A.on_enable"}));
    j.clear();
    step();
    EXPECT_EQ(j.lines, (Lines{"A.start", "A.fixed_update", "A.update", "A.late_update"}));
    j.clear();
    step();
    EXPECT_EQ(j.lines, (Lines{"A.fixed_update", "A.update", "A.late_update"}));
}

TEST_F(Lifecycle, InstancingWakesActiveObjectsInHierarchyOrderBeforeReturning) {
    Journal j;
    Recorder::default_journal = &j;
    Object* tpl = world.create_template("T");
    Object* child = world.create_object("C", tpl);
    Object* sleeper = world.create_object("S", tpl);
    tpl->add_component<Recorder>();
    child->add_component<Recorder>();
    sleeper->add_component<Recorder>();
    sleeper->set_active(false);
    EXPECT_TRUE(j.lines.empty());  // templates never run

    Object* copy = world.instantiate(*tpl);
    // Each object finishes awake and on_enable before the next one begins, parent first. S is
    // missing because the copy keeps the inactive flag set on the template.
    EXPECT_EQ(j.lines, (Lines{"T.awake", "T.on_enable", "C.awake", "C.on_enable"}));
    j.clear();
    copy->find_child("S")->set_active(true);
    EXPECT_EQ(j.lines, (Lines{"S.awake", "S.on_enable"}));
}

TEST_F(Lifecycle, DeactivationAndReactivation) {
    Journal j;
    Object* parent = started_parent_and_child(j);

    parent->set_active(false);
    EXPECT_EQ(j.lines, (Lines{"P.on_disable", "C.on_disable"}));
    j.clear();
    step();
    EXPECT_TRUE(j.lines.empty());  // inactive objects get no phases
    parent->set_active(true);
    EXPECT_EQ(j.lines, (Lines{"P.on_enable", "C.on_enable"}));  // no second awake
    j.clear();
    step();
    // A phase runs over all objects before the next phase begins, so P and C alternate.
    EXPECT_EQ(j.lines, (Lines{"P.fixed_update", "C.fixed_update", "P.update", "C.update", "P.late_update",
                              "C.late_update"}));  // and no second start
}

TEST_F(Lifecycle, ComponentsOnInactiveOrDisabledWaitForActivation) {
    Journal j;
    Object* o = world.create_object("O");
    o->set_active(false);
    record(o, j);
    EXPECT_TRUE(j.lines.empty());
    o->set_active(true);
    EXPECT_EQ(j.lines, (Lines{"O.awake", "O.on_enable"}));
    j.clear();

    Object* d = world.create_object("D");
    // Without a journal, whatever D's recorder does while it is added and disabled goes
    // unrecorded; only callbacks after the assignment below can show up.
    Recorder::default_journal = nullptr;
    Recorder* r = d->add_component<Recorder>();
    r->set_enabled(false);
    r->journal = &j;
    step();
    EXPECT_EQ(j.lines, (Lines{"O.start", "O.fixed_update", "O.update", "O.late_update"}));
    j.clear();
    r->set_enabled(true);
    EXPECT_EQ(j.lines, (Lines{"D.on_enable"}));
    j.clear();
    step();
    // D was created after O, yet its start comes ahead of O.fixed_update: pending starts run
    // before any phase of the frame.
    EXPECT_EQ(j.lines.front(), "D.start");
}

TEST_F(Lifecycle, DestroyIsDeferredToFrameEndAndRunsOnce) {
    Journal j;
    Object* parent = started_parent_and_child(j);

    // Destroying from inside an update: the rest of the frame skips the object.
    struct Killer : Component {
        Handle<Object> victim;
        void update() override {
            world().destroy(victim.get());
            world().destroy(victim.get());  // a second request changes nothing
        }
    };
    Object* k = world.create_object("K");
    k->add_component<Killer>()->victim = parent;
    step();  // Killer starts and kills in this frame
    // K was created last, so P and C have had their update when it strikes. Their late_update is
    // skipped, and the closing callbacks come at the end of the frame, parent first.
    EXPECT_EQ(j.lines, (Lines{"P.fixed_update", "C.fixed_update", "P.update", "C.update", "P.on_disable",
                              "P.on_destroy", "C.on_disable", "C.on_destroy"}));
    j.clear();
    step();
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(Time, ScaleFreezesFixedStepsAndScaledTime) {
    Journal j;
    record(world.create_object("A"), j);
    run(1.0f);
    EXPECT_NEAR(world.clock().time, 1.0, 1e-4);
    world.clock().time_scale = 0;
    j.clear();
    run(1.0f);
    EXPECT_NEAR(world.clock().time, 1.0, 1e-4);
    EXPECT_NEAR(world.clock().unscaled_time, 2.0, 1e-4);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.fixed_update"), 0);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.update"), 50);  // frames still run
    world.clock().time_scale = 0.5f;
    j.clear();
    run(1.0f);
    // At half scale a 0.02 s frame adds 0.01 s of scaled time, so every second one of the 50
    // frames has a fixed step.
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.fixed_update"), 25);
}

TEST_F(Time, FixedStepsFollowScaledTimeAcrossUnevenFrames) {
    Journal j;
    record(world.create_object("A"), j);
    float seen_dt = 0;
    struct Probe : Component {
        float* out = nullptr;
        void fixed_update() override { *out = time::delta(); }
    };
    world.create_object("probe")->add_component<Probe>()->out = &seen_dt;
    world.simulate(2.0f, 1.0f / 60.0f);
    // Two seconds hold 120 frames but only 2 / 0.02 = 100 fixed steps; a frame of 1/60 s is
    // shorter than a step, so some frames have none.
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.fixed_update"), 100);
    EXPECT_FLOAT_EQ(seen_dt, 0.02f);
    time::set_target_frame_rate(60);
    EXPECT_EQ(world.clock().target_frame_rate, 60);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Looks for its partner by name while waking.
struct Seeker : Component {
    Handle<Object> partner;
    bool found_by_name = false;
    // A is the first child of the holder, so the search succeeds only if B already exists when A
    // wakes.
    void awake() override { found_by_name = world().find("B") != nullptr; }
    static void describe(Describe<Seeker>& d) { d.field("partner", &Seeker::partner); }
};

TEST_F(Lifecycle, RootsInstancedTogetherAllExistBeforeTheFirstWakes) {
    Object* holder = world.create_template("scene");
    Object* a = world.create_object("A", holder);
    Object* b = world.create_object("B", holder);
    a->add_component<Seeker>()->partner = b;
    std::vector<Object*> roots = world.instantiate_children(*holder);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->parent(), nullptr);
    auto* seeker = roots[0]->get_component<Seeker>();
    EXPECT_TRUE(seeker->found_by_name);
    EXPECT_EQ(seeker->partner.get(), roots[1]);  // remapped across roots
}

}  // namespace
}  // namespace pf
