/*
 * Checks runs without a window and the input scripts that drive them, at three depths. Some tests
 * launch the executable and read the JSON dumps it leaves, others call run_coaster in this process
 * with RunOptions, and the InputScript tests feed a ScriptPlayer by hand. In the last kind,
 * parse_input_script turns the text into a script, queue_due hands over the events due at a given
 * time, and the step after it runs the frame that sees them. That order matters, because a step
 * taken first would run its frame without the events.
 */
#include <sstream>

#include "app/input_script.h"
#include "app/options.h"
#include "app/runner.h"
#include "app_fixture.h"
#include "menus/exit_popup.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/screen_projection.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "runtime/core/host_bridge.h"

namespace pf::test {
namespace {

using nlohmann::json;

// The handle's height is the second number of its dumped position. The drag tests start from -2
// and expect 0 after a pull of 2 units.
float handle_height(const json& dump) {
    return object_in(dump, "Controls/Handle")["position"][1].get<float>();
}

// The script's screen is half the real one (1280 x 720), so 100 script pixels are 200 real ones,
// and the handle (0.01 units per pixel, vertical only) rises 2 units from -2.
TEST_F(AppTest, ScriptedDragMovesThePointerDrivenHandleAndTheDumpsShowIt) {
    std::string script = write("drag.json", R"({"screen": [640, 360], "events": [
        {"at": 0.5, "type": "press", "x": 320, "y": 50},
        {"at": 0.6, "type": "move", "x": 320, "y": 150},
        {"at": 0.7, "type": "release"}]})");
    std::string dump = file("dump.json");
    // The first dump comes before the press at 0.5 s and the second after the release at 0.7 s, so
    // the pair shows the handle at rest and then where the drag left it.
    Ran r = launch("--scene Testtrack --seconds 1 --save " + file("p.db") + " --input " + script +
                   " --dump " + dump + " --dump-at 0.25 --dump-at 1");
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    // With --dump-at the file holds an array, one entry per time, even when only one time is
    // given. Without it the file is a single object, as the tests that pass the parsed JSON
    // straight to object_in rely on.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_FLOAT_EQ(handle_height(dumps[0]), -2);
    EXPECT_NEAR(handle_height(dumps[1]), 0, 1e-4);
    EXPECT_EQ(dumps[1]["at"], 1);
    EXPECT_EQ(dumps[1]["time_scale"], 1);
    EXPECT_EQ(dumps[1]["scene"]["name"], "Testtrack");
    EXPECT_TRUE(dumps[1]["store"]["saving"].get<bool>());
}

// The shipped scene end to end: a ball rolls down a track of boxes and through a trigger volume.
TEST_F(AppTest, BallRollsDownTheTestTrackThroughTheTrigger) {
    std::string dump = file("dump.json");
    Ran r = launch("--scene Testtrack --seconds 8 --save " + file("p.db") + " --dump " + dump);
    ASSERT_EQ(r.code, 0) << r.err;
    json d = json::parse(read(dump));
    // The component is picked by its place in the list, so the type is checked first. If the
    // object's components were reordered, that check would say so before the field checks confuse
    // the reader.
    json counter = object_in(d, "Track/Finishpoint")["components"][1];
    EXPECT_EQ(counter["type"], "TriggerCounter");
    EXPECT_EQ(counter["fields"]["Entered"], 1);
    EXPECT_EQ(counter["fields"]["Lastentered"], "Ball");
    EXPECT_GT(object_in(d, "Ball")["position"][2].get<float>(), 15);
    // The trailer is its own copy of the template, with its override.
    EXPECT_EQ(object_in(d, "Trailer/Handle")["components"][0]["fields"]["Vertical"], false);
    // The train still has the template's true while the trailer has false, so the override did not
    // leak into the other copy.
    EXPECT_EQ(object_in(d, "Train/Handle")["components"][0]["fields"]["Vertical"], true);
}

// A projection as simple as a renderer's could be: 100 pixels per unit, centred on the camera.
std::optional<Vec2> flat_projection(const Object& camera, Vec3 p) {
    // 100 pixels per unit is the inverse of the handle's 0.01 units per pixel, so aiming 1 unit
    // higher pulls the handle up by exactly 1 unit. A point 2 units above the camera lands at y =
    // 360 + 200 = 560.
    Vec3 c = camera.position();
    return Vec2{640 + (p.x - c.x) * 100, 360 + (p.y - c.y) * 100};
}

// The run happens inside this process because the projection is installed here as a function; a
// launched executable would know nothing of it.
TEST_F(AppTest, ScriptAimsAtAnObjectThroughACamera) {
    set_world_to_screen(flat_projection);  // for this test only: the context puts none back
    RunOptions o;
    o.headless = true;
    o.scene = "Testtrack";
    o.seconds = 1;
    o.save_file = file("p.db");
    o.dump_file = file("dump.json");
    std::string error;
    // Each text goes through the parser that reads NAME=VALUE settings, and the results travel in
    // o.statics. The selection in the dump shows at the end that they reached the game.
    for (const char* text : {"Menupage.Themeselected=3", "Menupage.Ismute=true"}) {
        auto setting = read_static_setting(text, error);
        ASSERT_TRUE(setting) << error;
        o.statics.push_back(*setting);
    }
    // Both offsets count from where the handle was when it was pressed, not from where the drag
    // has since brought it. From -2 the first move leads to -1 and the second to 0.
    o.input_file = write("aim.json", R"({"events": [
        {"at": 0.2, "type": "press", "object": "Controls/Handle", "camera": "Camera"},
        {"at": 0.3, "type": "move", "object": "Controls/Handle", "camera": "Camera", "offset": [0, 1, 0]},
        {"at": 0.4, "type": "move", "object": "Controls/Handle", "camera": "Camera", "offset": [0, 2, 0]},
        {"at": 0.5, "type": "release"}]})");
    std::ostringstream out, err;
    int code = run_coaster(o, out, err);
    ASSERT_EQ(code, 0) << err.str();
    json dump = json::parse(read(o.dump_file));
    EXPECT_NEAR(handle_height(dump), 0, 1e-4);  // 2 units above where it was grabbed, not 4
    EXPECT_EQ(dump["selection"]["theme"], 3);
    EXPECT_EQ(dump["selection"]["mute"], true);
}

// The menu's choices given on a command line hold for that run only: each run in the same process
// starts again from the start values.
TEST_F(AppTest, MenuChoicesHoldForTheirOwnRun) {
    // This is the complete selection as a run begins it. The dumps are compared with whole objects
    // like this one, so a flag that changes a choice it should leave alone fails as well.
    const json start = {{"level", 45},
                        {"coaster", 9},
                        {"theme", 2},
                        {"offset", 0},
                        {"level_index", -1},
                        {"mute", false},
                        {"upgrade_page_shown", false}};
    // Copies the start values and overwrites just the named ones, so each row lists only what its
    // flags change.
    auto with = [&](json changes) {
        json j = start;
        j.update(changes);
        return j;
    };
    // The order of the rows does part of the work: the run without flags follows one that changed
    // nearly everything, so a value left over from it would show. When --theme and --set name the
    // same choice the later one wins, as the two mirrored rows with themes 4 and 1 show. --set
    // takes its value either as the next argument or after an equals sign.
    struct Case {
        std::vector<std::string> flags;
        json selection;
    } cases[] = {
        {{"--level", "3", "--theme", "4", "--coaster", "1", "--level-index", "2", "--offset", "63", "--mute"},
         with({{"level", 3},
               {"theme", 4},
               {"coaster", 1},
               {"level_index", 2},
               {"offset", 63},
               {"mute", true}})},
        {{}, start},
        {{"--theme", "3"}, with({{"theme", 3}})},
        {{"--set", "Menupage.Themeselected=3", "--set=Menupage.Levelselected=7", "--set",
          "Menupage.IsUpgradepageshown=true", "--set", "Menupage.Ismute=true"},
         with({{"theme", 3}, {"level", 7}, {"upgrade_page_shown", true}, {"mute", true}})},
        {{"--theme", "4", "--set", "Menupage.Themeselected=1"}, with({{"theme", 1}})},
        {{"--set", "Menupage.Themeselected=1", "--theme", "4"}, with({{"theme", 4}})},
        {{"--mute", "--set", "Menupage.Ismute=false"}, start},
        {{"--set", "Menupage.LevelIndex=-1", "--set", "Menupage.Engineselected=14", "--set",
          "Menupage.Leveloffset=42"},
         with({{"coaster", 14}, {"offset", 42}})},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"coaster", "--headless", "--scene",      "Testtrack", "--frames",
                                         "1",       "--dump",     file("d.json"), "--save",    file("p.db")};
        // The row's flags must be added before argv is built, because argv holds pointers into the
        // strings of args and growing the vector could move them.
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        // Fresh options for each row keep one row's flags out of the next, so anything carried
        // over would have to come from the program's own state.
        RunOptions o;
        std::string error;
        ASSERT_TRUE(parse_options(int(argv.size()), argv.data(), o, error)) << error;
        std::ostringstream out, err;
        ASSERT_EQ(run_coaster(o, out, err), 0) << err.str();
        json dump = json::parse(read(o.dump_file));
        EXPECT_EQ(dump["selection"], c.selection) << testing::PrintToString(c.flags);
    }
}

// The first scene wakes on the screen of the run's size, and its interface adapts to that shape.
TEST_F(AppTest, TheFirstSceneAdaptsToTheScreenOfTheRunsSize) {
    // The 4:3 value uses the rounded ratios 1.333 and 1.778 on purpose. They give about -1.72435,
    // while the exact ratios would give -1.725, and that gap of 0.00065 is more than the tolerance
    // of 0.0001 allows.
    struct Case {
        const char* size;
        float home_x;  // the results' home button, at -2.3 on the 16:9 design
    } cases[] = {{"1280x720", -2.3f}, {"1024x768", -2.3f * 1.333f / 1.778f}};
    for (const Case& c : cases) {
        std::string dump = file("dump.json");
        Ran r = launch(std::string("--scene Levelcomplete --seconds 0.5 --size ") + c.size + " --save " +
                       file("p.db") + " --dump " + dump);
        ASSERT_EQ(r.code, 0) << r.err;
        json home = object_in(json::parse(read(dump)), "Levelcompletegrp/Home");
        ASSERT_FALSE(home.is_null());
        EXPECT_NEAR(home["position"][0].get<float>(), c.home_x, 1e-4f) << c.size;
    }
}

// The script parses without complaint, since whether an object exists is only known once the scene
// runs. When the event falls due at 0.1 s the lookup fails, and the run ends with code 2 and the
// object's path in the message.
TEST_F(AppTest, ScriptNamingAnAbsentObjectStopsTheRun) {
    RunOptions o;
    o.headless = true;
    o.scene = "Testtrack";
    o.frames = 30;
    o.input_file = write("aim.json", R"({"events": [
        {"at": 0.1, "type": "press", "object": "Controls/Nothing", "camera": "Camera"}]})");
    std::ostringstream out, err;
    EXPECT_EQ(run_coaster(o, out, err), 2);
    EXPECT_NE(err.str().find("no active object 'Controls/Nothing'"), std::string::npos) << err.str();
}

// Frames of 0.05 s.
struct InputScript : test_support::SceneTest {
    // The step matches the times in the scripts below, which are multiples of 0.05 s, so each
    // event belongs to one definite frame.
    InputScript() : SceneTest(0.05f) {}
};

TEST_F(InputScript, TouchesKeysAndTheWheelReachTheInputStateAtTheirFrame) {
    std::string error;
    auto script = parse_input_script(R"({"screen": [640, 360], "events": [
        {"at": 0.05, "type": "touch", "finger": 3, "phase": "began", "x": 10, "y": 20},
        {"at": 0.05, "type": "key_down", "key": "escape"},
        {"at": 0.05, "type": "scroll", "notches": -2}, {"at": 0.05, "type": "scroll", "notches": 0.5},
        {"at": 0.1, "type": "touch", "finger": 3, "phase": "ended", "x": 10, "y": 20}]})",
                                     error);
    ASSERT_TRUE(script) << error;
    ScriptPlayer player(std::move(*script));
    // The events are queued first and then the frame runs. An ASSERT inside a lambda leaves only
    // the lambda, so after a failure here the test goes on with its next line.
    auto frame = [&](double now) {
        ASSERT_TRUE(player.queue_due(now, error)) << error;
        step();
    };
    frame(0);
    EXPECT_EQ(input::touch_count(), 0);
    frame(0.05);
    ASSERT_EQ(input::touch_count(), 1);
    EXPECT_EQ(input::touch(0).finger_id, 3);
    EXPECT_EQ(input::touch(0).phase, input::TouchPhase::Began);
    // The script's 640 x 360 screen is scaled to the real 1280 x 720, so the finger at (10, 20)
    // arrives at (20, 40).
    EXPECT_EQ(input::touch(0).position, (Vec2{20, 40}));
    EXPECT_TRUE(input::key_down("escape"));
    EXPECT_EQ(input::mouse_scroll(), (Vec2{0, -1.5f})) << "the turns of one frame add up";
    frame(0.1);
    EXPECT_EQ(input::mouse_scroll(), Vec2{}) << "for that frame only";
    // A finger that lifts is still listed in the frame it ended in, so touch(0) is valid here.
    EXPECT_EQ(input::touch(0).phase, input::TouchPhase::Ended);
    // key_down reports only the frame in which the key went down, while key holds for as long as
    // it stays down. The script has no key_up, so the second is still true.
    EXPECT_FALSE(input::key_down("escape"));
    EXPECT_TRUE(input::key("escape"));
    EXPECT_TRUE(player.finished());
}

// A widget named without a camera is pressed at the centre of its rectangle on the real screen, so
// the script clicks it whatever the screen's shape.
TEST_F(InputScript, AWidgetNamedWithoutACameraIsPressedAtItsCentre) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{960, 720}, Vec2{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(screen.x));
        // Each screen gets its own context and world, so the button's click count starts from 0 in
        // every pass.
        test_support::SceneContext context;
        context.set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Object* canvas = context.world.create_object("Page");
        canvas->add_component<Canvas>();
        Object* corner = context.world.create_object("Corner", canvas);
        auto* rect = corner->add_component<UiRect>();
        // Both anchors sit on the same corner, so the widget's place on the screen follows the
        // screen's shape. Fixed pixel coordinates in the script would not suit all three sizes.
        rect->anchor_min = rect->anchor_max = {1, 0};
        rect->size = {60, 40};
        corner->set_local_position({-50, 30, 0});
        auto* button = corner->add_component<Button>();
        // This object has no UiRect and so no rectangle to aim at. The script's last event names
        // it to bring out the error.
        context.world.create_object("Plain", canvas);
        std::string error;
        auto script = parse_input_script(R"({"events": [
            {"at": 0, "type": "press", "object": "Page/Corner"},
            {"at": 0.05, "type": "release", "object": "Page/Corner"},
            {"at": 0.1, "type": "press", "object": "Page/Plain"}]})",
                                         error);
        ASSERT_TRUE(script) << error;
        ScriptPlayer player(std::move(*script));
        // Only the press and the release are played here. The event at 0.1 s is left for the
        // direct queue_due call below, which has to fail.
        for (double now : {0.0, 0.05}) {
            ASSERT_TRUE(player.queue_due(now, error)) << error;
            context.step();
        }
        // A press and a release on the same widget make one click, and the pointer stays at the
        // rectangle's centre afterwards.
        EXPECT_EQ(button->click_count(), 1);
        EXPECT_EQ(input::mouse_position(), rect->screen_rect().center());
        EXPECT_FALSE(player.queue_due(0.1, error));
        EXPECT_NE(error.find("'Page/Plain' is no interface widget"), std::string::npos) << error;
    }
}

TEST_F(InputScript, BadEventsAreNamed) {
    struct Case {
        const char* event;
        const char* says;
    };
    // Every row is a single event with one thing wrong, and it must be refused while parsing,
    // before any frame runs. An object may be named without a camera, but an offset may not.
    // Method names are matched by case, so "Openlink" is refused and the message lists the
    // accepted ones.
    const Case cases[] = {
        {R"({"type": "press", "x": 1, "y": 1})", "\"at\" must be seconds"},
        {R"({"at": 1, "type": "poke", "x": 1, "y": 1})", "\"type\" must be"},
        {R"({"at": 1, "type": "touch", "x": 1, "y": 1})", "a touch needs \"phase\""},
        {R"({"at": 1, "type": "key_down"})", "needs \"key\""},
        {R"({"at": 1, "type": "scroll", "notches": "up"})", "a scroll needs \"notches\""},
        {R"({"at": 1, "type": "move", "x": 1})", "must both be numbers"},
        {R"({"at": 1, "type": "move", "camera": "C"})", "\"object\" (and \"camera\", when given) must name"},
        {R"({"at": 1, "type": "move", "object": "A", "camera": 2})",
         "\"object\" (and \"camera\", when given)"},
        {R"({"at": 1, "type": "move", "object": "A", "offset": [0, 1, 0]})",
         "\"offset\" goes with \"camera\""},
        {R"({"at": 1, "type": "move", "x": 1, "y": 1, "camera": "C"})", "either"},
        {R"({"at": 1, "type": "move", "object": "A", "camera": "C", "offset": [1]})", "3 numbers"},
        {R"({"at": 1, "type": "message"})", "a message needs \"method\""},
        {R"({"at": 1, "type": "message", "method": 3})", "a message needs \"method\""},
        {R"({"at": 1, "type": "message", "method": "Openlink"})",
         "\"method\" must be a host message (OpenLink, ExitApp, hide_web_view, SetToastObj, ShowToastMsg), "
         "not 'Openlink'"},
        {R"({"at": 1, "type": "message", "method": "OpenLink", "argument": 5})",
         "\"argument\" must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        std::string error;
        EXPECT_FALSE(parse_input_script(std::string(R"({"events": [)") + c.event + "]}", error));
        // rfind with position 0 can match only at the very start, so this tests a prefix. Events
        // are counted from 1.
        EXPECT_EQ(error.rfind("event 1: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// The host's messages reach the running receiver by method name, with their argument, at the frame
// they are due; none is delivered early, and a message that only logs changes nothing else.
TEST_F(InputScript, MessagesReachTheHostMessageReceiverAtTheirFrame) {
    std::vector<std::string> opened;
    // This opener records the address instead of opening it, and its true tells the caller that
    // the link was opened.
    host::set_url_opener([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    auto* handler = world.create_object("Receiver")->add_component<WebViewHandler>();
    // Both flags start as true so that hide_web_view has something to clear; with false there
    // would be nothing to see at 0.15 s.
    handler->showWebView = handler->showExitView = true;
    std::string error;
    auto script = parse_input_script(R"({"events": [
        {"at": 0.1, "type": "message", "method": "OpenLink", "argument": "abc"},
        {"at": 0.1, "type": "message", "method": "ShowToastMsg", "argument": "hello"},
        {"at": 0.15, "type": "message", "method": "hide_web_view"},
        {"at": 0.2, "type": "message", "method": "ExitApp", "argument": "ignored"}]})",
                                     error);
    ASSERT_TRUE(script) << error;
    ScriptPlayer player(std::move(*script));
    auto frame = [&](double now) {
        ASSERT_TRUE(player.queue_due(now, error)) << error;
        step();
    };
    // At 0.05 s nothing is due yet, so an address recorded here would mean early delivery.
    frame(0.05);
    EXPECT_TRUE(opened.empty());
    frame(0.1);
    // The argument is only the id; the receiver puts the market address in front of it before it
    // asks the opener.
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=abc"});
    EXPECT_TRUE(logged("OpenLink abc"));
    EXPECT_TRUE(handler->showWebView);
    frame(0.15);
    EXPECT_FALSE(handler->showWebView);
    EXPECT_FALSE(handler->showExitView);
    EXPECT_FALSE(host::exit_requested());
    frame(0.2);
    EXPECT_TRUE(host::exit_requested());
    // Still one address after the last frame: neither the toast, the hiding nor the exit message
    // opened anything.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(player.finished());
}

TEST_F(InputScript, AMessageWithNoReceiverRunningStopsTheScript) {
    std::string error;
    auto script = parse_input_script(
        R"({"events": [{"at": 0.1, "type": "message", "method": "OpenLink", "argument": "abc"}]})", error);
    ASSERT_TRUE(script) << error;
    ScriptPlayer player(std::move(*script));
    // The missing receiver is no error until the message is due, so the call at 0.05 s succeeds
    // and the one at 0.1 s fails and fills in the error.
    EXPECT_TRUE(player.queue_due(0.05, error));
    EXPECT_FALSE(player.queue_due(0.1, error));
    EXPECT_NE(error.find("the message OpenLink has no receiver"), std::string::npos) << error;
}

// The start-up scene of a later launch, through the executable: the back key opens, closes and
// reopens the exit popup, and the host's exit message ends the run with the store saved.
TEST_F(AppTest, TheBackKeyAndTheHostsMessagesReachTheGameFromAScript) {
    std::string save = file("p.db");
    ASSERT_EQ(launch("--seconds 1 --save " + save).code, 0);  // the first launch
    // Each press of the back key is released 0.05 s later, before the next one. The dumps at 0.8,
    // 1.3 and 1.8 s fall between the presses, so each shows the popup after exactly one more
    // press.
    std::string script = write("back.json", R"({"events": [
        {"at": 0.5, "type": "key_down", "key": "escape"}, {"at": 0.55, "type": "key_up", "key": "escape"},
        {"at": 1.0, "type": "key_down", "key": "escape"}, {"at": 1.05, "type": "key_up", "key": "escape"},
        {"at": 1.5, "type": "key_down", "key": "escape"}, {"at": 1.55, "type": "key_up", "key": "escape"},
        {"at": 2.0, "type": "message", "method": "OpenLink", "argument": "com.example"},
        {"at": 2.5, "type": "message", "method": "ExitApp", "argument": ""}]})");
    std::string dump = file("dump.json"), log = file("log.txt");
    Ran r = launch("--seconds 5 --save " + save + " --input " + script + " --log " + log + " --dump " + dump +
                   " --dump-at 0.8 --dump-at 1.3 --dump-at 1.8");
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    ASSERT_EQ(dumps.size(), 3u) << "the exit message ends the run before 5 s";
    // The popup is open after the first press, closed after the second and open again after the
    // third.
    const bool open_at[] = {true, false, true};
    for (size_t i = 0; i < 3; ++i) {
        json popup = object_in(dumps[i], "Exitpopup")["components"][0];
        ASSERT_EQ(popup["type"], "ExitPopUp");
        EXPECT_EQ(popup["fields"]["isNativeExtiOpened"], open_at[i]) << dumps[i]["at"];
    }
    std::string lines = read(log);
    EXPECT_NE(lines.find("OpenLink com.example"), std::string::npos) << lines;
    // The link cannot be opened in this run, and that is only logged: the script carries on to the
    // exit message half a second later.
    EXPECT_NE(lines.find("could not open market://details?id=com.example"), std::string::npos);
    EXPECT_NE(lines.find("ExitApp"), std::string::npos);
    EXPECT_EQ(dumps[2]["scene"]["name"], "Menupage");
    EXPECT_EQ(dumps[2]["store"]["values"]["SessionCount"], 2);
    // Frames are counted from time 0, so the one at 2.5 s is number 2.5 * 60 + 1 = 151, and the
    // planned 5 s would have been 300. The line names the scene the run started from, although the
    // game has moved on to the menu by then.
    EXPECT_NE(r.out.find("ran 151 frames of 0.0166667 s from scene 'Startup'; the game ended itself there, "
                         "of 300 planned"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace pf::test
