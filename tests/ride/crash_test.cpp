// The crash: once per level, its effects on the train, the HUD and the camera, the blast of a
// computer train's touch, an obstacle that turns solid, the per-car snapshot, and the retry that
// reloads the level at the last save point.

#include "events_fixture.h"
#include "menus/loading_new.h"
#include "ride/instanceplayer.h"

namespace ridetest {
namespace {

// Cases here build a level with level_on_straight, bring about a crash by calling Damagecart or
// DamagebyAI or by driving into a volume, and check the train, camera and HUD. What is checked
// straight after the call must happen inside it; slower effects are checked after step or run.
// RetryTest below replaces the whole level scene, so what it carries from one train to the next
// has to outlive that scene.
class CrashTest : public EventsTest {};

TEST_F(CrashTest, ACrashBreaksTheTrainStopsTheHudAndShowsTheFailScreenTwoSecondsLater) {
    Engine* e = level_on_straight();
    release(*e);
    run(5.5f);  // the controls are shown
    ASSERT_FALSE(controls_hidden());
    e->Damagecart(false, 5);
    EXPECT_TRUE(e->Iscrashed);
    EXPECT_TRUE(e->Isstop);
    EXPECT_EQ(camera->Camview, 5);
    EXPECT_TRUE(ui->Retrybtn->active_self());
    EXPECT_FALSE(ui->is_invoking("Settimer"));
    EXPECT_TRUE(controls_hidden());
    EXPECT_FALSE(e->Enginesound->is_playing());
    EXPECT_FALSE(pf::physics::layer_collision(8, 14));
    for (const auto& car : e->Myrigidbody) EXPECT_EQ(car->drag(), 0);
    step();
    for (const auto& wheel : e->Allwheels) EXPECT_FALSE(wheel);
    for (const auto& joint : e->Alljoints) EXPECT_FALSE(joint);
    // The step above and this run make about 1.92 s, just short of the fail screen's two seconds;
    // the next 0.2 s cross that mark.
    run(1.9f);
    EXPECT_FALSE(fail_screen_shown());
    EXPECT_GT(e->Myrigidbody[1]->drag(), 0);  // the wreck's drag eases toward 10
    run(0.2f);
    EXPECT_TRUE(fail_screen_shown());
}

TEST_F(CrashTest, ATrainCrashesOnlyOnce) {
    Engine* e = level_on_straight();
    e->Damagecart(false, 5);
    // Drops the fail call that the first crash left waiting, so one found below could only come
    // from a second crash.
    lead(*e).cancel_invoke("Showlevlfail");
    camera->Camview = 1;
    e->Damagecart(true, 5);
    e->Damagecart(false, 5);
    EXPECT_EQ(camera->Camview, 1);
    EXPECT_FALSE(lead(*e).is_invoking("Showlevlfail"));  // no second fail hand-over
}

TEST_F(CrashTest, AComputerTrainsTouchBlowsTheCarsApartAndAlwaysShowsTheContact) {
    struct Case {
        const char* name;
        bool crashed_before;
    } cases[] = {{"first crash", false}, {"after an obstacle", true}};
    for (const Case& c : cases) {
        Engine* e = level_on_straight();
        if (c.crashed_before) e->Damagecart(false, 5);
        for (int touch = 0; touch < 2; ++touch) {
            // Moves the camera off view 6 before each touch, so the second touch has to set it
            // again although the train has already crashed.
            camera->Camview = 2;
            e->DamagebyAI();
            EXPECT_EQ(camera->Camview, 6) << c.name << ", touch " << touch + 1;
        }
        if (!c.crashed_before) {
            for (const auto& wheel : e->Allwheels) EXPECT_FALSE(wheel->object().active_self()) << c.name;
            run(0.1f);
            EXPECT_GT(e->Myrigidbody[0]->velocity().y, 1) << c.name;  // the cars jump
        }
        world.clear_scene();
    }
}

// The lead car meets the obstacle volume; from then on the obstacle is solid, and the next contact
// with it comes as a hit, which no longer plays the crash sound on a crashed train.
TEST_F(CrashTest, AnObstacleTurnsSolidAtTheFirstContact) {
    Engine* e = level_on_straight();
    release(*e);
    e->Isslowdown = true;  // the train has stopped before: the lead car keeps its speed
    for (const auto& body : e->Totalrigids) body->set_velocity({0, 0, 8});
    Controlsdrag::Dragvalue = 1;
    pf::Collider* rock = volume("Rock", "Obstacle", {0, 1, 45}, nullptr, {3, 2, 0.4f});
    // The limit of 200 steps is 4 s, or about 32 m at 8 m/s, so a missed obstacle ends in the
    // assert below and not in an endless loop.
    for (int i = 0; i < 200 && !e->Iscrashed; ++i) step();
    ASSERT_TRUE(e->Iscrashed);
    EXPECT_FALSE(rock->is_trigger());
    EXPECT_TRUE(logged_count("Crashed now..trig"));
    run(1);
    EXPECT_TRUE(logged_count("Crashed now..."));
    EXPECT_FALSE(e->Crashsound->is_playing());
}

TEST_F(CrashTest, TheSnapshotPutsEveryCarBackWhereItWas) {
    Engine* e = level_on_straight();
    release(*e);
    e->Setsavepointvalues();
    // The snapshot is static, held by the class and not by this train, with one position for each
    // entry of _engineref.
    ASSERT_EQ(Engine::Savepointpos.size(), e->_engineref.size());
    std::vector<pf::Vec3> where;
    for (const auto& car : e->Myrigidbody) where.push_back(car->object().position());
    for (const auto& car : e->Myrigidbody)
        car->object().set_position(car->object().position() + pf::Vec3{0, 0, 5});
    e->Resetsavepointplayer();
    for (size_t i = 0; i < where.size(); ++i)
        EXPECT_LT(pf::distance(e->Myrigidbody[i]->object().position(), where[i]), 1e-4f) << i;
    // The logged text must match to the digit: std::to_string writes six decimals, so a coordinate
    // of 0 reads 0.000000.
    EXPECT_TRUE(logged_count("Pos " + std::string("(") + std::to_string(where[0].x) + ", " +
                             std::to_string(where[0].y) + ", " + std::to_string(where[0].z) + ")"));
}

// ---- retry ----

// Stands in for the loading scene: it opens the scene it was asked for.
struct OpenRequested : pf::Component {
    static void describe(pf::Describe<OpenRequested>&) {}
    void start() override { pf::scene::load(LoadingNew::Levelname); }
};

// Runs the retry through real scene changes: a loading scene whose one component opens the level
// named in LoadingNew::Levelname, and a level scene that is built afresh at each load.
class RetryTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        pf::TypeRegistry::global().add<OpenRequested>("OpenRequested");
        Menupage::Themeselected = 1;
        Menupage::Engineselected = 0;
        auto& flow = world.system<pf::SceneFlow>();
        flow.set_build_list({"Loading", "Theme1"});
        flow.register_scene("Loading", [](pf::Object& holder) {
            holder.world().create_object("Loader", &holder)->add_component<OpenRequested>();
        });
        flow.register_scene("Theme1", [this](pf::Object& holder) {
            pf::Object* track = world.create_object("Track", &holder);
            game::track::Layout straight;
            straight.segments = {{game::track::SegmentKind::Straight, 300}};
            game::track::build_track(*track, straight);
            pf::Object* spawn = world.create_object("Spawn", &holder);
            spawn->set_position({0, 0, 30});
            // No train is placed here by hand; open_level expects one after a step, and z = 30 is
            // where a retry without a save point must start.
            spawn->add_component<Instanceplayer>();
            add_hud(3, 300, &holder);
            add_camera(&holder);
        });
        pf::scene::add_loaded_listener(
            [this](const pf::scene::SceneInfo& s, pf::scene::LoadMode) { loaded = s.name; });
    }

    void open_level() {
        ASSERT_TRUE(world.system<pf::SceneFlow>().load_now("Theme1"));
        step();
        ASSERT_TRUE(Engine::Obj && UIcontrol::Obj);
    }

    // Through the loading scene back into the level.
    void wait_for_reload() {
        // Gives up after 100 steps, 2 s. The caller must empty loaded first, or the name left by
        // the earlier load would end the wait at once.
        for (int i = 0; i < 100 && loaded != "Theme1"; ++i) step();
        ASSERT_EQ(loaded, "Theme1");
        step();
    }

    std::string loaded;
};

// Both cases touch save points at z = 70 and z = 120, crash, and press the fail screen's retry.
// Without the pause click the new train starts at 120, the later point; with it the start falls
// back to the spawn at 30.
TEST_F(RetryTest, FailRetryStartsAtTheSecondSavePointPauseRetryAtTheStart) {
    struct Case {
        const char* name;
        bool from_pause_panel;
        pf::Vec3 start;
    } cases[] = {{"fail screen retry", false, {0, 0, 120}}, {"pause panel retry", true, {0, 0, 30}}};
    for (const Case& c : cases) {
        open_level();
        Engine* first = Engine::Obj.get();
        // The handle goes empty when its train is destroyed, while the raw pointer would dangle
        // and must not be used after the reload.
        pf::Handle<Engine> old_train = first;
        run(8);
        UIcontrol::Obj->Checkleveltarget = 1;
        lead(*first).on_trigger_enter(*volume("Save1", "Savepoint", {0, 0, 70}));
        lead(*first).on_trigger_enter(*volume("Save2", "Savepoint", {0, 0, 120}));
        if (c.from_pause_panel) UIcontrol::Obj->Pauseretryclicked();
        first->Damagecart(false, 5);
        run(2.1f);
        ASSERT_TRUE(UIcontrol::Obj->Levelfailset->active_self()) << c.name;
        UIcontrol::Obj->Levelfailretryclicked();
        // Emptied after the click, so wait_for_reload accepts only a load that finishes in a later
        // step.
        loaded.clear();
        wait_for_reload();
        ASSERT_TRUE(Engine::Obj) << c.name;
        Engine& again = *Engine::Obj;
        EXPECT_FALSE(old_train) << c.name;  // the level scene was replaced
        EXPECT_FALSE(again.Iscrashed) << c.name;
        EXPECT_LT(pf::distance(again.object().position(), c.start), 1e-3f) << c.name;
        EXPECT_TRUE(held(again)) << c.name;
        EXPECT_EQ(UIcontrol::Obj->Checkleveltarget, 0) << c.name;
        EXPECT_EQ(UIcontrol::Obj->Timervalue, 299) << c.name;
        world.clear_scene();
        // The save point outlives the scene, which is how the retry finds it, so it has to be
        // cleared separately or the next case would begin with it.
        UIcontrol::clear_save_point();
    }
}

}  // namespace
}  // namespace ridetest
