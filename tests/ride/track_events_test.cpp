// The lead car's volumes: what only the lead car acts on, the camera volumes and their reset, the
// tutorial's brake volume, the pass-by sound, and the three finish stations of a level.

#include "events_fixture.h"
#include "level_ui/helplevel.h"
#include "level_ui/levelcomplete.h"
#include "platform/tween.h"
#include "ride/changetrack.h"

namespace ridetest {
namespace {

// Checks what the train's cars do on entering trigger volumes, and what follows over the next
// seconds. Each test builds a level, places a volume and calls a car's on_trigger_enter itself, so
// nothing depends on when the moving train would arrive. It then lets game time pass with step or
// run and reads the engine, the camera and the UI. Tests with a table of cases build a new level
// for each row and clear the scene after it. The station tests share a fixture that builds whole
// stations and registers a small results scene.
class TrackEventsTest : public EventsTest {};

TEST_F(TrackEventsTest, OnlyTheLeadCarActsOnLevelVolumesButEveryCarCrashesOnObstacles) {
    struct Case {
        const char* name;
        const char* tag;
        int car;
        bool acts;
    } cases[] = {
        {"Save", "Savepoint", 0, true},       {"Save", "Savepoint", 2, false},
        {"Finish", "Finishpoint", 0, true},   {"Finish", "Finishpoint", 1, false},
        {"Junction", "Changetrack", 0, true}, {"Junction", "Changetrack", 4, false},
        {"Brakenow", "Untagged", 0, true},    {"Brakenow", "Untagged", 3, false},
        {"Rock", "Obstacle", 0, true},        {"Rock", "Obstacle", 3, true},
    };
    // Car indices start at 0 for the lead car, while the label counts from 1, so index 2 is
    // reported as car 3. Each volume is tried with the lead car and with one car further back.
    // Only the obstacle expects an effect from both.
    for (const Case& c : cases) {
        const std::string label = std::string(c.tag) + " by car " + std::to_string(c.car + 1);
        Engine* e = level_on_straight();
        release(*e);
        pf::Object* station = world.create_object("Station");
        pf::Collider* v = volume(c.name, c.tag, {7, 3, 90}, station);
        if (std::string(c.tag) == "Changetrack") v->object().add_component<Changetrack>();
        car(*e, c.car).on_trigger_enter(*v);
        step();
        const std::string tag = c.tag;
        if (tag == "Savepoint") {
            EXPECT_EQ(UIcontrol::Savepointpos == pf::Vec3(7, 3, 90), c.acts) << label;
        }
        if (tag == "Finishpoint") {
            // Acting on a finish volume switches the volume off at once, while the check itself is
            // only scheduled. Both must stay undone when a rear car enters.
            EXPECT_EQ(!v->object().active_self(), c.acts) << label;
            EXPECT_EQ(car(*e, c.car).is_invoking("Checkfinish"), c.acts) << label;
        }
        if (tag == "Changetrack") {
            EXPECT_EQ(e->Triggerobj.get() == &v->object(), c.acts) << label;
        }
        // This volume is told apart by its name, because its tag is plain Untagged.
        if (std::string(c.name) == "Brakenow") {
            EXPECT_EQ(held(*e), c.acts) << label;
        }
        if (tag == "Obstacle") {
            EXPECT_TRUE(e->Iscrashed) << label;
            EXPECT_FALSE(v->is_trigger()) << label;  // the obstacle turned solid
        }
        world.clear_scene();
        // The save point is a static, so it does not belong to the scene. A position left from the
        // first row would equal the (7, 3, 90) that the second row, with a rear car, expects not
        // to find.
        UIcontrol::clear_save_point();
    }
}

TEST_F(TrackEventsTest, LongAndNormalViewVolumesSetTheCamera) {
    Engine* e = level_on_straight();
    pf::Collider* longview = volume("Longview", "Longview", {0, 0, 80});
    // The camera post is a child of the volume named Campos. The last volume of this test has no
    // such child, which is why it changes nothing.
    pf::Object* post = world.create_object("Campos", &longview->object());
    lead(*e).on_trigger_enter(*longview);
    EXPECT_TRUE(Camfollow::Iscamlong);
    EXPECT_EQ(camera->Longcamview, 1);
    EXPECT_EQ(camera->Longcampos.get(), post);
    lead(*e).on_trigger_enter(*volume("Normalview", "Normalview", {0, 0, 90}));
    EXPECT_FALSE(Camfollow::Iscamlong);
    EXPECT_FALSE(camera->Longcampos);
    // A long view volume without its post leaves the camera alone.
    lead(*e).on_trigger_enter(*volume("Longview", "Longview", {0, 0, 100}));
    EXPECT_FALSE(Camfollow::Iscamlong);
}

// The two volumes are entered at 0 s and 4 s, and each asks for a reset 6 s later. The looks at
// the camera come at 6.5 s, 9.8 s and 10.2 s. The first would fail if the reset due at 6 s were
// still pending, and the other two enclose the second reset at 10 s.
TEST_F(TrackEventsTest, ASecondOrbitVolumeKeepsTheLongViewSixSecondsAfterIt) {
    Engine* e = level_on_straight();
    lead(*e).on_trigger_enter(*volume("Orbitlow", "Camviewchange1", {0, 0, 80}));
    EXPECT_TRUE(Camfollow::Iscamlong);
    EXPECT_EQ(camera->Longcamview, 2);
    run(4);
    lead(*e).on_trigger_enter(*volume("Orbitswing", "Camviewchange2", {0, 0, 120}));
    EXPECT_EQ(camera->Longcamview, 3);
    run(2.5f);  // 6.5 s after the first volume: its reset was cancelled
    EXPECT_TRUE(Camfollow::Iscamlong);
    run(3.3f);
    EXPECT_TRUE(Camfollow::Iscamlong);
    run(0.4f);  // 6.2 s after the second
    EXPECT_FALSE(Camfollow::Iscamlong);
}

// Only level 1 with Helpcount 1 raises Speed from 50 to 100 and Maxspeed from 20 to 50. The other
// rows change either the count or the level, so each condition is shown to matter by itself.
TEST_F(TrackEventsTest, TheBrakeVolumeFreezesAndSpeedsUpTheTrainOnlyAtTheFirstLessonStep) {
    struct Case {
        int level;
        int helpcount;
        bool raises;
    } cases[] = {{1, 0, false}, {1, 1, true}, {1, 2, false}, {2, 1, false}};
    for (const Case& c : cases) {
        Engine* e = level_on_straight();
        auto* help = world.create_object("Helplevel")->add_component<Helplevel>();
        help->Levelnumber = c.level;
        help->Helpcount = c.helpcount;
        help->Deaccelobj = world.create_object("Deaccelobj");
        help->Deaccelobj->set_active(false);
        // The time scale is global. The row that raises leaves it at 0, and the next row expects
        // 1, so it is set again before each entry.
        pf::time::set_scale(1);
        lead(*e).on_trigger_enter(*volume("Braketrigger", "Untagged", {0, 0, 80}));
        EXPECT_EQ(e->Speed, c.raises ? 100 : 50) << c.level << "/" << c.helpcount;
        EXPECT_EQ(e->Maxspeed, c.raises ? 50 : 20) << c.level << "/" << c.helpcount;
        // The brake lesson's wait: the game stands still on the brake hint.
        EXPECT_EQ(pf::time::scale(), c.raises ? 0 : 1) << c.level << "/" << c.helpcount;
        EXPECT_EQ(help->Deaccelobj->active_self(), c.raises) << c.level << "/" << c.helpcount;
        world.clear_scene();
    }
}

// The limit is exclusive: 10 stays silent and 10.5 plays. The speed compared is Enginespeed, not
// the Speed that the brake volume changes.
TEST_F(TrackEventsTest, APassObjectSoundsOnlyAboveSpeedTen) {
    struct Case {
        float speed;
        bool plays;
    } cases[] = {{9, false}, {10, false}, {10.5f, true}};
    for (const Case& c : cases) {
        Engine* e = level_on_straight();
        pf::Collider* v = volume("Windmill", "Passobject", {0, 0, 80});
        auto* sound = v->object().add_component<pf::AudioSource>();
        // The source borrows the engine's crash clip just to have something to play.
        sound->clip = e->Crashsoundclip;
        e->Enginespeed = c.speed;
        lead(*e).on_trigger_enter(*v);
        EXPECT_EQ(sound->is_playing(), c.plays) << c.speed;
        world.clear_scene();
    }
}

// ---- the stations ----

class StationsTest : public EventsTest {
protected:
    struct Station {
        pf::Object* root;
        pf::Collider* finish;
        pf::Object* gate;
        pf::Collider* gate_block;
        pf::Object* cartobj;
    };

    // Builds the parts a finish check touches, all under one root at distance z: the finish
    // volume, a gate whose child bar carries the blocking collider, and the Cartobj. A car's
    // handler is given only the volume, so the rest has to be found from there, and the object
    // names matter.
    Station station(int number, float z) {
        Station s;
        s.root = world.create_object("Station" + std::to_string(number));
        s.root->set_position({0, 0, z});
        s.finish = volume("Finishpoint", "Finishpoint", {0, 1, z}, s.root);
        s.gate = world.create_object("Gate", s.root);
        pf::Object* bar = world.create_object("Bar", s.gate);
        s.gate_block = bar->add_component<pf::BoxCollider>();
        s.cartobj = world.create_object("Cartobj", s.root);
        return s;
    }

    // The results scene stands in for the real one: it only tells that it was opened.
    void SetUp() override {
        EventsTest::SetUp();
        // The build list holds only the results scene. The listener copies the name of each loaded
        // scene into loaded, which stays empty until then and so shows both that the scene opened
        // and when.
        auto& flow = world.system<pf::SceneFlow>();
        flow.set_build_list({"Levelcomplete"});
        flow.register_scene("Levelcomplete",
                            [](pf::Object& holder) { holder.world().create_object("Results", &holder); });
        pf::scene::add_loaded_listener(
            [this](const pf::scene::SceneInfo& s, pf::scene::LoadMode) { loaded = s.name; });
    }

    // Compares two rotations by where they send the up vector, so 0 means they agree. A gate still
    // closed when -80 degrees is expected gives 2 sin 40°, about 1.29, far above the 1e-4 allowed.
    // A turn about the up axis itself would not show.
    static float turned_from(const pf::Object& o, pf::Vec3 euler) {
        return pf::distance(o.local_rotation() * pf::Vec3::up(), pf::Quat::euler(euler) * pf::Vec3::up());
    }

    std::string loaded;
};

TEST_F(StationsTest, TwoStationsStopTheTrainThenTheThirdCompletesTheLevel) {
    Engine* e = level_on_straight(300, 3);
    release(*e);
    run(5.5f);  // the controls are shown
    const pf::Object& pick = *camera->Pickpos;
    // Times within a round count from entering the volume. The check comes at 3 s, between the
    // looks at 2.9 s and 3.1 s. The hold ends at 9 s, between 8.9 s and 9.1 s, and by 12.2 s the
    // gate has finished turning.
    for (int number = 1; number <= 3; ++number) {
        const std::string label = "station " + std::to_string(number);
        Station s = station(number, 40.0f * number);
        lead(*e).on_trigger_enter(*s.finish);
        EXPECT_FALSE(s.finish->object().active_self()) << label;
        run(2.9f);
        EXPECT_EQ(ui->Checkleveltarget, number - 1) << label;
        EXPECT_FALSE(e->Isstop) << label;
        run(0.2f);
        ASSERT_EQ(ui->Checkleveltarget, number) << label;
        EXPECT_TRUE(held(*e)) << label;
        EXPECT_FALSE(s.cartobj->active_self()) << label;
        // The last station leaves the loop here because it never releases the train or opens its
        // gate. Its results are checked below.
        if (number == 3) break;
        EXPECT_EQ(camera->Camview, 60) << label;
        EXPECT_TRUE(e->Isstop) << label;
        // The view to return to must have been saved before the camera switched to 60. Otherwise
        // the release would give back the station view.
        EXPECT_NE(lead(*e).Prevcamvalue, 60) << label;
        run(2.0f);  // the camera has reached the pick-up view
        EXPECT_LT(pf::distance(camera->object().position(), pick.position()), 0.05f) << label;
        // The off-track check found track under the standing train and lifted the stop; the hold stays.
        EXPECT_FALSE(e->Isstop) << label;
        EXPECT_TRUE(held(*e)) << label;
        run(3.8f);
        EXPECT_TRUE(held(*e)) << label;
        EXPECT_TRUE(s.gate_block->enabled()) << label;
        run(0.2f);  // 6 s after the check
        EXPECT_FALSE(held(*e)) << label;
        EXPECT_EQ(camera->Camview, lead(*e).Prevcamvalue) << label;
        EXPECT_FALSE(s.gate_block->enabled()) << label;
        run(1.9f);
        EXPECT_LT(turned_from(*s.gate, {}), 1e-4f) << label;  // the gate waits 2 s
        run(1.2f);
        EXPECT_LT(turned_from(*s.gate, {0, 0, -80}), 1e-4f) << label;
    }
    EXPECT_TRUE(ui->Islevelcomplete);
    EXPECT_EQ(camera->Camview, 7);
    EXPECT_FALSE(ui->is_invoking("Settimer"));
    EXPECT_TRUE(controls_hidden());
    EXPECT_TRUE(logged_count("Levelcomplete"));
    // The results scene opens about 5 s after the last check, so it is still absent now and
    // present 0.3 s later.
    run(4.7f);  // 7.9 s after the last volume
    EXPECT_EQ(loaded, "");
    run(0.3f);
    EXPECT_EQ(loaded, "Levelcomplete");
}

// The last station hands the results scene the level's limit, read with the HUD's per-level rule,
// and the seconds left on the stopped countdown.
struct TimersCase {
    int level;
    float limit;
};
class StationTimersTest : public StationsTest, public ::testing::WithParamInterface<TimersCase> {};

TEST_P(StationTimersTest, TheLastStationSetsTheResultsTimers) {
    const TimersCase c = GetParam();
    Menupage::Levelselected = c.level;
    // With 1 as the second argument the first station is also the last, so a single check
    // completes the level.
    Engine* e = level_on_straight(300, 1);
    ui->Totaltimervalues = {120, 150, 200};
    release(*e);
    run(3.5f);
    Station s = station(1, 40);
    lead(*e).on_trigger_enter(*s.finish);
    run(3.1f);
    ASSERT_TRUE(ui->Islevelcomplete);
    EXPECT_EQ(Levelcomplete::Gametimer, c.limit);
    EXPECT_EQ(Levelcomplete::Finishtimer, ui->Timervalue);
    // About 6.6 s have run since the release. A value below 300 shows that the countdown had
    // started, and one above 290 that the seconds left are passed on, not the seconds used.
    EXPECT_GT(Levelcomplete::Finishtimer, 290);
    EXPECT_LT(Levelcomplete::Finishtimer, 300);
}

// Levels 1 to 3 take the three entries in order. Level 45 lies past the end and gets the last
// entry, 200, while level 0 gets the first, 120.
INSTANTIATE_TEST_SUITE_P(Levels, StationTimersTest,
                         ::testing::Values(TimersCase{1, 120}, TimersCase{2, 150}, TimersCase{3, 200},
                                           TimersCase{45, 200}, TimersCase{0, 120}));

// The volume is entered while the train runs normally, and the stop or crash comes during the wait
// for the check. The check must then count nothing and leave Cartobj showing.
TEST_F(StationsTest, AStationReachedWhileStoppedOrCrashedIsLost) {
    struct Case {
        const char* name;
        bool stop;
        bool crash;
    } cases[] = {{"stopped", true, false}, {"crashed", false, true}};
    for (const Case& c : cases) {
        Engine* e = level_on_straight(300, 3);
        release(*e);
        Station s = station(1, 60);
        lead(*e).on_trigger_enter(*s.finish);
        run(1);
        if (c.crash) e->Damagecart(false, 5);
        if (c.stop) e->Isstop = true;
        run(0.01f);
        // The check is called by hand after about 1 s instead of being awaited. A train standing
        // on track has its stop lifted by the off-track check, so by 3 s the stopped case might no
        // longer be stopped.
        lead(*e).Checkfinish();
        EXPECT_EQ(ui->Checkleveltarget, 0) << c.name;
        EXPECT_TRUE(s.cartobj->active_self()) << c.name;
        world.clear_scene();
    }
}

TEST_F(StationsTest, AnObstacleStillCrashesATrainStandingAtAStation) {
    Engine* e = level_on_straight(300, 3);
    release(*e);
    Station s = station(1, 60);
    lead(*e).on_trigger_enter(*s.finish);
    run(3.1f);
    // Both assertions are preconditions: the crash below proves something only if the train is
    // already standing and has not crashed before.
    ASSERT_TRUE(e->Isstop);
    ASSERT_FALSE(e->Iscrashed);
    car(*e, 2).on_trigger_enter(*volume("Rock", "Obstacle", {0, 0, 20}));
    EXPECT_TRUE(e->Iscrashed);
    // The crash view replaces the station view, 60, although the station's hold has not run out.
    EXPECT_EQ(camera->Camview, 5);
}

}  // namespace
}  // namespace ridetest
