/*
 * Checks that a context leaves nothing behind for the next test and plays frames and input as
 * promised. A snapshot of the statics and the first random draws are taken while the program
 * starts, before a test can change them; the reset tests compare later states with these. The
 * remaining tests look at particle scatter, the content of the store, frame counts, queued pointer
 * and key events, nested log captures and the environment. A static added to the game needs both a
 * line in the snapshot and a case that changes it, or its reset goes unchecked.
 */
#include "tests/support/scene_context.h"

#include <stdlib.h>

#include <map>
#include <sstream>
#include <string>

#include "camera_controls/camfollow.h"
#include "camera_controls/charactercontrollernew.h"
#include "camera_controls/controlsdrag.h"
#include "level_ui/helplevel.h"
#include "level_ui/uicontrol.h"
#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/screen_projection.h"
#include "platform/store.h"
#include "ride/engine.h"
#include "ride/vehicle.h"
#include "tests/support/recorder.h"

namespace test_support {
namespace {

// Rounds to the stream's default of six significant digits, so vectors that compare equal through
// it may differ slightly.
std::string text(pf::Vec3 v) {
    std::ostringstream s;
    s << v.x << ' ' << v.y << ' ' << v.z;
    return s.str();
}
template <class T>
std::string text(const pf::Handle<T>& h) {
    // Tells set from unset only, which is enough here: a handle counts as reset when it prints as
    // it did at the start.
    return h ? "set" : "none";
}

// Every static of the game and of the test helpers, printed.
std::map<std::string, std::string> statics() {
    std::map<std::string, std::string> s;
    s["Engine::Obj"] = text(Engine::Obj);
    // Only the number of save points is printed, so a change shows only if it alters the count.
    s["Engine::Savepointpos"] = std::to_string(Engine::Savepointpos.size());
    s["Engine::Savepointrot"] = std::to_string(Engine::Savepointrot.size());
    s["Vehicle::Isstop"] = std::to_string(Vehicle::Isstop);
    s["Vehicle::Mee"] = text(Vehicle::Mee);
    s["Controlsdrag::Dragvalue"] = std::to_string(Controlsdrag::Dragvalue);
    s["Controlsdrag::Obj"] = text(Controlsdrag::Obj);
    s["Camfollow::Iscamlong"] = std::to_string(Camfollow::Iscamlong);
    s["Camfollow::Obj"] = text(Camfollow::Obj);
    s["Charactercontrollernew::obj"] = text(Charactercontrollernew::obj);
    s["UIcontrol::Obj"] = text(UIcontrol::Obj);
    s["UIcontrol::Savepointpos"] = text(UIcontrol::Savepointpos);
    s["UIcontrol::Savepointrot"] = text(UIcontrol::Savepointrot);
    s["Helplevel::Obj"] = text(Helplevel::Obj);
    s["LoadingNew::Levelname"] = LoadingNew::Levelname;
    s["LoadingNew::Obj"] = text(LoadingNew::Obj);
    s["Recorder::default_journal"] = pf::test::Recorder::default_journal ? "set" : "none";
    // Seven values in one entry: the comparison after a reset fails if one of them stays changed.
    s["Menupage"] = std::to_string(Menupage::Levelselected) + ' ' + std::to_string(Menupage::Engineselected) +
                    ' ' + std::to_string(Menupage::Themeselected) + ' ' +
                    std::to_string(Menupage::Leveloffset) + ' ' + std::to_string(Menupage::LevelIndex) + ' ' +
                    std::to_string(Menupage::Ismute) + ' ' + std::to_string(Menupage::IsUpgradepageshown);
    s["master volume"] = std::to_string(pf::audio::master_volume());
    s["motion blur"] = std::to_string(pf::render::motion_blur_amount());
    s["exit requested"] = std::to_string(pf::host::exit_requested());
    s["world to screen"] = std::to_string(pf::has_world_to_screen());
    return s;
}

// As the program starts, before any test has run (the statics above are made before this file's own).
const std::map<std::string, std::string> k_at_start = statics();
// Drawn left to right, as a braced list guarantees, and before a test can seed the generator.
const float k_first_draws[] = {pf::random::value(), pf::random::value(), pf::random::value()};

// Each round changes one entry, checks that the snapshot differs, resets and expects the starting
// snapshot. The first check matters: if the change had no effect, the comparison after the reset
// would prove nothing. The whole map is compared, so what adding a component sets on the side must
// be undone too.
TEST(SceneContext, ResetPutsEveryStaticBackToItsValueAtStart) {
    SceneContext context;
    pf::Object* o = context.world.create_object("Holder");  // of the components the handles point at
    pf::test::Journal journal;
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"Engine::Obj", [&] { Engine::Obj = o->add_component<Engine>(); }},
        {"Engine::Savepointpos",
         [] {
             Engine::Savepointpos = {{1, 2, 3}};
         }},
        {"Engine::Savepointrot",
         [] {
             Engine::Savepointrot = {{1, 2, 3}};
         }},
        {"Vehicle::Isstop", [] { Vehicle::Isstop = !Vehicle::Isstop; }},
        {"Vehicle::Mee", [&] { Vehicle::Mee = o->add_component<Vehicle>(); }},
        {"Controlsdrag::Dragvalue", [] { Controlsdrag::Dragvalue = 1.5f; }},
        {"Controlsdrag::Obj", [&] { Controlsdrag::Obj = o->add_component<Controlsdrag>(); }},
        {"Camfollow::Iscamlong", [] { Camfollow::Iscamlong = !Camfollow::Iscamlong; }},
        {"Camfollow::Obj", [&] { Camfollow::Obj = o->add_component<Camfollow>(); }},
        {"Charactercontrollernew::obj",
         [&] { Charactercontrollernew::obj = o->add_component<Charactercontrollernew>(); }},
        {"UIcontrol::Obj", [&] { UIcontrol::Obj = o->add_component<UIcontrol>(); }},
        {"UIcontrol::Savepointpos",
         [] {
             UIcontrol::Savepointpos = {4, 5, 6};
         }},
        {"UIcontrol::Savepointrot",
         [] {
             UIcontrol::Savepointrot = {0, 90, 0};
         }},
        {"Helplevel::Obj", [&] { Helplevel::Obj = o->add_component<Helplevel>(); }},
        {"LoadingNew::Levelname", [] { LoadingNew::Levelname = "Theme3"; }},
        {"LoadingNew::Obj", [&] { LoadingNew::Obj = o->add_component<LoadingNew>(); }},
        {"Recorder::default_journal", [&] { pf::test::Recorder::default_journal = &journal; }},
        {"Menupage",
         [] {
             Menupage::Levelselected = 3;
             Menupage::Engineselected = 4;
             Menupage::Themeselected = 1;
             Menupage::Leveloffset = 21;
             Menupage::LevelIndex = 7;
             Menupage::Ismute = true;
             Menupage::IsUpgradepageshown = true;
         }},
        {"master volume", [] { pf::audio::set_master_volume(0.25f); }},
        {"motion blur", [] { pf::render::set_motion_blur_amount(0.5f); }},
        {"exit requested", [] { pf::host::request_exit(); }},
        {"world to screen",
         [] {
             // A projection that finds no point for anything; the snapshot asks only whether one
             // is installed.
             pf::set_world_to_screen([](const pf::Object&, pf::Vec3) { return std::optional<pf::Vec2>(); });
         }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_NE(statics(), k_at_start) << c.name << " was not changed";
        // The world is still alive here, so a handle that prints "none" was cleared by the reset
        // and not by the loss of its component.
        reset_statics();
        EXPECT_EQ(statics(), k_at_start) << c.name;
    }
}

TEST(SceneContext, ResetStartsTheRandomDrawsAgainAndEmptiesTheSavedProgress) {
    // Another seed, a saved value and full screen move each state away from its start, so the
    // checks below can fail.
    pf::random::seed(99);
    pf::saved_progress().set_int("Level1", 3);
    pf::screen::set_full_screen(true);
    reset_statics();
    // The same three draws in the same order as at the start: the reset takes the generator back
    // to its first draw.
    for (float draw : k_first_draws) EXPECT_EQ(pf::random::value(), draw);
    EXPECT_FALSE(pf::saved_progress().has_key("Level1"));
    EXPECT_FALSE(pf::saved_progress().is_saving());  // in memory: nothing reaches a file
    EXPECT_FALSE(pf::screen::full_screen());
    EXPECT_EQ(pf::screen::size(), (pf::Vec2{1280, 720}));
}

// The first particle an emitter sends out in the first frame of a fresh context.
pf::Vec3 first_particle_velocity() {
    SceneContext context;
    auto* emitter = context.world.create_object("Sparks")->add_component<pf::ParticleEmitter>();
    // 60 a second over a frame of 1/60 s makes one particle due in the first frame, and the spread
    // makes its direction depend on the random scatter.
    emitter->rate = 60;
    emitter->spread = 1;
    context.step();
    EXPECT_FALSE(emitter->particles().empty());
    // The check above does not stop the function, so an empty list must be handled before the
    // first element is read.
    return emitter->particles().empty() ? pf::Vec3{} : emitter->particles()[0].velocity;
}

// The two calls use separate contexts. The velocities agree only if the scatter starts over with
// each, as nothing seeds it here.
TEST(SceneContext, ContextsOneAfterAnotherScatterParticlesAlike) {
    pf::Vec3 first = first_particle_velocity();
    EXPECT_EQ(text(first_particle_velocity()), text(first));
}

TEST(SceneContext, EveryTypeIsRegisteredAndTheGamesAssetsAreInTheStore) {
    SceneContext context;
    for (const char* type :
         {"RigidBody", "BoxCollider", "Camera", "AudioSource", "Engine", "Engineref", "Camfollow",
          "Controlsdrag", "UIcontrol", "Helplevel", "LoadingNew", "PointerDrag", "TriggerCounter"})
        EXPECT_NE(pf::TypeRegistry::global().find(type), nullptr) << type;
    EXPECT_TRUE(pf::resources().has_template("Mainengine1"));
    EXPECT_TRUE(pf::resources().has_asset("clip", "Playbg"));
}

TEST(SceneContext, StepPlaysFramesAndRunPlaysWholeFramesUntilTheTimeHasPassed) {
    // `frames` is the steps plus the run rounded up to whole frames. With physics steps of 0.02 s,
    // 0.05 s is 2.5 frames and so plays 3, and 1 step plus 1 s gives 1 + 50 = 51; with 1/60 s, 2
    // steps plus 0.01 s gives 3.
    struct Case {
        float frame;
        int steps;
        float seconds;
        uint64_t frames;
    } cases[] = {
        {k_step, 3, 0, 3},  {k_step, 0, 0.04f, 2},  {k_step, 0, 0.05f, 3},
        {k_step, 1, 1, 51}, {k_frame, 0, 0.5f, 30}, {k_frame, 2, 0.01f, 3},
    };
    for (const Case& c : cases) {
        SceneContext context(c.frame);
        context.step(c.steps);
        context.run(c.seconds);
        EXPECT_EQ(context.world.clock().frame, c.frames) << c.frame << " " << c.steps << " " << c.seconds;
        EXPECT_NEAR(context.world.clock().unscaled_time, c.frames * c.frame, 1e-5)
            << c.frame << " " << c.seconds;
    }
}

TEST(SceneContext, ThePointerPressesDragsAndReleasesAtPointsOrAtObjectsThroughACamera) {
    SceneContext context;
    context.set_screen_size(200, 100);
    pf::Object* eye = context.world.create_object("Eye");
    pf::Camera* camera = eye->add_component<pf::Camera>();
    pf::Object* ahead = context.world.create_object("Ahead");
    // Straight ahead of a camera at the origin, so it appears in the middle of the 200 by 100
    // screen.
    ahead->set_position({0, 0, 10});
    EXPECT_EQ(SceneContext::screen_point(*ahead, *camera), (pf::Vec2{100, 50}));

    context.press(*ahead, *camera);
    context.step();
    EXPECT_TRUE(pf::input::mouse_button_down(0));
    EXPECT_EQ(pf::input::mouse_position(), (pf::Vec2{100, 50}));
    context.drag({30, 20});
    context.step();
    EXPECT_TRUE(pf::input::mouse_button(0));
    EXPECT_EQ(pf::input::mouse_position(), (pf::Vec2{30, 20}));
    // Both events wait for the same frame. The input still reports (30, 20), so a release placed
    // by it would miss; the last point sent, (40, 25), is used.
    context.drag({40, 25});
    context.release();  // where the pointer was last sent, though no frame has applied it yet
    context.step();
    EXPECT_TRUE(pf::input::mouse_button_up(0));
    EXPECT_EQ(pf::input::mouse_position(), (pf::Vec2{40, 25}));
    context.key("escape", true);
    context.step();
    EXPECT_TRUE(pf::input::key_down("escape"));
}

TEST(SceneContext, TheLogIsCapturedWhileTheContextLives) {
    std::vector<std::string> outside;
    pf::LogSink before = pf::set_log_sink([&](pf::LogLevel, std::string_view l) { outside.emplace_back(l); });
    {
        LogCapture capture;
        pf::log("one");
        pf::log_error("two");
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"one", "two"}));
        EXPECT_EQ(capture.lines_at(pf::LogLevel::Error), (std::vector<std::string>{"two"}));
        EXPECT_TRUE(capture.has("tw"));
        EXPECT_EQ(capture.count("one"), 1);
        // Counts whole lines: "one" contains "on" but does not equal it.
        EXPECT_EQ(capture.count("on"), 0);
    }
    pf::log("three");
    // Must come before `outside` goes out of scope, as the sink writes into it.
    pf::set_log_sink(std::move(before));
    EXPECT_EQ(outside, (std::vector<std::string>{"three"}));
}

TEST(SceneContext, AContextInsideAnotherCapturesItsOwnLinesAndHandsTheLogBack) {
    SceneContext outer;
    pf::log("before");
    {
        SceneContext inner;
        pf::log("inside");
        EXPECT_EQ(inner.log_lines(), (std::vector<std::string>{"inside"}));
    }
    pf::log("after");
    // "inside" is missing here because the inner sink replaces the outer one and does not pass
    // lines on.
    EXPECT_EQ(outer.log_lines(), (std::vector<std::string>{"before", "after"}));
}

TEST(SceneContext, EnvironmentVariablesAreSetForTheContextsLifeOnly) {
    ::setenv("COASTER_TEST_KEPT", "before", 1);
    ::unsetenv("COASTER_TEST_ADDED");
    {
        SceneContext context;
        context.set_environment("COASTER_TEST_KEPT", std::nullopt);
        context.set_environment("COASTER_TEST_ADDED", "one");
        // The second setting records "one" as the earlier value, the first recorded none; undoing
        // newest first ends with the variable absent. Oldest first would leave "one" behind.
        context.set_environment("COASTER_TEST_ADDED", "two");
        EXPECT_EQ(::getenv("COASTER_TEST_KEPT"), nullptr);
        EXPECT_STREQ(::getenv("COASTER_TEST_ADDED"), "two");
    }
    EXPECT_STREQ(::getenv("COASTER_TEST_KEPT"), "before");
    EXPECT_EQ(::getenv("COASTER_TEST_ADDED"), nullptr);
    ::unsetenv("COASTER_TEST_KEPT");
}

}  // namespace
}  // namespace test_support
