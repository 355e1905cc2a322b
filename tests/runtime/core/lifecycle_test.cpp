#include <gtest/gtest.h>

#include "platform/time.h"
#include "platform/world.h"
#include "tests/runtime/core/recorder.h"

namespace pf {
namespace {

using test::Journal;
using test::Recorder;
using Lines = std::vector<std::string>;

constexpr float k_step = 0.02f;  // one fixed step per frame

Recorder* record(Object* o, Journal& j) {
    Recorder::default_journal = &j;
    return o->add_component<Recorder>();
}

// A recorded parent "P" with a recorded child "C", past their first frame, the journal emptied.
Object* started_parent_and_child(World& w, Journal& j) {
    Object* parent = w.create_object("P");
    record(parent, j);
    record(w.create_object("C", parent), j);
    w.step(k_step);
    j.clear();
    return parent;
}

TEST(Lifecycle, StartRunsBeforeTheFirstFixedStepAndUpdate) {
    World w;
    Journal j;
    record(w.create_object("A"), j);
    EXPECT_EQ(j.lines, (Lines{"A.awake", "A.on_enable"}));
    j.clear();
    w.step(k_step);
    EXPECT_EQ(j.lines, (Lines{"A.start", "A.fixed_update", "A.update", "A.late_update"}));
    j.clear();
    w.step(k_step);
    EXPECT_EQ(j.lines, (Lines{"A.fixed_update", "A.update", "A.late_update"}));
}

TEST(Lifecycle, InstancingWakesActiveObjectsInHierarchyOrderBeforeReturning) {
    World w;
    Journal j;
    Recorder::default_journal = &j;
    Object* tpl = w.create_template("T");
    Object* child = w.create_object("C", tpl);
    Object* sleeper = w.create_object("S", tpl);
    tpl->add_component<Recorder>();
    child->add_component<Recorder>();
    sleeper->add_component<Recorder>();
    sleeper->set_active(false);
    EXPECT_TRUE(j.lines.empty());  // templates never run

    Object* copy = w.instantiate(*tpl);
    EXPECT_EQ(j.lines, (Lines{"T.awake", "T.on_enable", "C.awake", "C.on_enable"}));
    j.clear();
    copy->find_child("S")->set_active(true);
    EXPECT_EQ(j.lines, (Lines{"S.awake", "S.on_enable"}));
}

TEST(Lifecycle, DeactivationAndReactivation) {
    World w;
    Journal j;
    Object* parent = started_parent_and_child(w, j);

    parent->set_active(false);
    EXPECT_EQ(j.lines, (Lines{"P.on_disable", "C.on_disable"}));
    j.clear();
    w.step(k_step);
    EXPECT_TRUE(j.lines.empty());  // inactive objects get no phases
    parent->set_active(true);
    EXPECT_EQ(j.lines, (Lines{"P.on_enable", "C.on_enable"}));  // no second awake
    j.clear();
    w.step(k_step);
    EXPECT_EQ(j.lines, (Lines{"P.fixed_update", "C.fixed_update", "P.update", "C.update", "P.late_update",
                              "C.late_update"}));  // and no second start
}

TEST(Lifecycle, ComponentsOnInactiveOrDisabledWaitForActivation) {
    World w;
    Journal j;
    Object* o = w.create_object("O");
    o->set_active(false);
    record(o, j);
    EXPECT_TRUE(j.lines.empty());
    o->set_active(true);
    EXPECT_EQ(j.lines, (Lines{"O.awake", "O.on_enable"}));
    j.clear();

    Object* d = w.create_object("D");
    Recorder::default_journal = nullptr;
    Recorder* r = d->add_component<Recorder>();
    r->set_enabled(false);
    r->journal = &j;
    w.step(k_step);
    EXPECT_EQ(j.lines, (Lines{"O.start", "O.fixed_update", "O.update", "O.late_update"}));
    j.clear();
    r->set_enabled(true);
    EXPECT_EQ(j.lines, (Lines{"D.on_enable"}));
    j.clear();
    w.step(k_step);
    EXPECT_EQ(j.lines.front(), "D.start");
}

TEST(Lifecycle, DestroyIsDeferredToFrameEndAndRunsOnce) {
    World w;
    Journal j;
    Object* parent = started_parent_and_child(w, j);

    // Destroying from inside an update: the rest of the frame skips the object.
    struct Killer : Component {
        Handle<Object> victim;
        void update() override {
            world().destroy(victim.get());
            world().destroy(victim.get());  // a second request changes nothing
        }
    };
    Object* k = w.create_object("K");
    k->add_component<Killer>()->victim = parent;
    w.step(k_step);  // Killer starts and kills in this frame
    EXPECT_EQ(j.lines, (Lines{"P.fixed_update", "C.fixed_update", "P.update", "C.update", "P.on_disable",
                              "P.on_destroy", "C.on_disable", "C.on_destroy"}));
    j.clear();
    w.step(k_step);
    EXPECT_TRUE(j.lines.empty());
}

TEST(Time, ScaleFreezesFixedStepsAndScaledTime) {
    World w;
    Journal j;
    record(w.create_object("A"), j);
    w.simulate(1.0f, k_step);
    EXPECT_NEAR(w.clock().time, 1.0, 1e-4);
    w.clock().time_scale = 0;
    j.clear();
    w.simulate(1.0f, k_step);
    EXPECT_NEAR(w.clock().time, 1.0, 1e-4);
    EXPECT_NEAR(w.clock().unscaled_time, 2.0, 1e-4);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.fixed_update"), 0);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.update"), 50);  // frames still run
    w.clock().time_scale = 0.5f;
    j.clear();
    w.simulate(1.0f, k_step);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.fixed_update"), 25);
}

TEST(Time, FixedStepsFollowScaledTimeAcrossUnevenFrames) {
    World w;
    Journal j;
    record(w.create_object("A"), j);
    float seen_dt = 0;
    struct Probe : Component {
        float* out = nullptr;
        void fixed_update() override { *out = time::delta(); }
    };
    w.create_object("probe")->add_component<Probe>()->out = &seen_dt;
    w.simulate(2.0f, 1.0f / 60.0f);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "A.fixed_update"), 100);
    EXPECT_FLOAT_EQ(seen_dt, 0.02f);
    time::set_target_frame_rate(60);
    EXPECT_EQ(w.clock().target_frame_rate, 60);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Looks for its partner by name while waking.
struct Seeker : Component {
    Handle<Object> partner;
    bool found_by_name = false;
    void awake() override { found_by_name = world().find("B") != nullptr; }
    static void describe(Describe<Seeker>& d) { d.field("partner", &Seeker::partner); }
};

TEST(Lifecycle, RootsInstancedTogetherAllExistBeforeTheFirstWakes) {
    World w;
    Object* holder = w.create_template("scene");
    Object* a = w.create_object("A", holder);
    Object* b = w.create_object("B", holder);
    a->add_component<Seeker>()->partner = b;
    std::vector<Object*> roots = w.instantiate_children(*holder);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->parent(), nullptr);
    auto* seeker = roots[0]->get_component<Seeker>();
    EXPECT_TRUE(seeker->found_by_name);
    EXPECT_EQ(seeker->partner.get(), roots[1]);  // remapped across roots
}

}  // namespace
}  // namespace pf
