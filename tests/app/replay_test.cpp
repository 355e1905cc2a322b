// Recording a ride and playing it again: a recording replayed with --input ends in the same state,
// byte for byte, whether it was recorded headless or in a window; --replay plays one back in a
// window from where it began.

#include "app_fixture.h"

namespace pf::test {
namespace {

using nlohmann::json;

// Records a run (`recording_run`, "ride.json", ending in "first.json"), then replays the recording
// headless with `flags` on a new store at the same path (the path is part of the dump); true when
// the replay ends in the same state, byte for byte.
struct ReplayTest : AppTest {
    testing::AssertionResult replays_alike(const std::string& flags, const Ran& recording_run) {
        if (recording_run.code != 0)
            return testing::AssertionFailure() << "the recorded run: " << recording_run.err;
        std::filesystem::remove(file("p.db"));
        Ran replay = launch(flags + " --input " + file("ride.json") + " --dump " + file("second.json"));
        if (replay.code != 0) return testing::AssertionFailure() << "the replay: " << replay.err;
        if (read(file("first.json")) != read(file("second.json")))
            return testing::AssertionFailure() << "the dumps differ";
        return testing::AssertionSuccess();
    }
    std::string recorded() const {
        return " --record " + file("ride.json") + " --dump " + file("first.json");
    }
};

// Quit, retry (a scene reload in the middle), ride on again.
TEST_F(ReplayTest, AHeadlessRecordingReplaysToTheSameState) {
    const std::string flags = "--scene Testcourse --coaster 0 --seconds 30 --seed 3 --save " + file("p.db");
    ASSERT_TRUE(replays_alike(flags, launch(flags + " --input " + std::string(COASTER_TEST_SCRIPTS) +
                                            "/quit_and_retry.json" + recorded())));

    json recording = json::parse(read(file("ride.json")));
    EXPECT_EQ(recording["recorded"]["scene"], "Testcourse");
    EXPECT_EQ(recording["recorded"]["seed"], 3);
    EXPECT_EQ(recording["recorded"]["settings"], json::array({"Menupage.Engineselected=0"}));
    EXPECT_EQ(recording["frame_times"], json::parse("[[1800, 0.01666666753590107]]"));
    EXPECT_GT(recording["events"].size(), 6u);
}

// The wheel is recorded too: the level list scrolled by it replays to the same place.
TEST_F(ReplayTest, ARecordedWheelScrollsTheReplayAlike) {
    const std::string script = write("wheel.json", R"({"screen": [1600, 500], "events": [
        {"at": 0.2, "type": "press", "object": "Menu/Play"}, {"at": 0.3, "type": "release"},
        {"at": 0.8, "type": "press", "object": "Themepage/Panel/Allthemes/Theme1"},
        {"at": 0.9, "type": "release"},
        {"at": 1.5, "type": "scroll", "notches": -1}]})");
    const std::string flags = "--scene Menupage --seconds 2 --save " + file("p.db");
    ASSERT_TRUE(replays_alike(flags, launch(flags + " --input " + script + recorded())));
    const json recording = json::parse(read(file("ride.json")));
    bool scrolled = false;
    for (const json& e : recording["events"])
        scrolled = scrolled || (e["type"] == "scroll" && e["notches"] == -1);
    EXPECT_TRUE(scrolled);
}

// A window's frames last as long as they really took; the recording keeps each length, so the
// headless replay steps the same frames.
TEST_F(ReplayTest, AWindowRecordingReplaysHeadlessExactly) {
    const std::string script = write("drag.json", R"({"screen": [320, 200], "events": [
        {"at": 0.3, "type": "press", "x": 100, "y": 50}, {"at": 0.5, "type": "move", "x": 140, "y": 90},
        {"at": 0.7, "type": "release", "x": 140, "y": 90}, {"at": 0.9, "type": "key_down", "key": "escape"},
        {"at": 1.0, "type": "key_up", "key": "escape"}]})");
    const std::string flags = "--scene Testcourse --coaster 0 --seed 5 --save " + file("p.db");
    Ran window =
        launch_as_is(flags + " --no-sound --size 320x200 --seconds 1.5 --input " + script + recorded());
    if (window.code == 1) GTEST_SKIP() << "no GL context on this machine: " << window.err;
    ASSERT_TRUE(replays_alike(flags, window));
    json recording = json::parse(read(file("ride.json")));
    EXPECT_EQ(recording["screen"], json::parse("[320, 200]"));
    EXPECT_EQ(recording["events"].size(), 5u);
}

TEST_F(AppTest, ReplayPlaysARecordingBackInAWindow) {
    ASSERT_EQ(launch("--scene Testcourse --coaster 0 --seconds 3 --save " + file("p.db") + " --record " +
                     file("ride.json"))
                  .code,
              0);
    Ran r = launch_as_is("--replay " + file("ride.json") + " --no-sound --screenshot " + file("shot.png") +
                         " --at 2");
    if (r.code == 1) GTEST_SKIP() << "no GL context on this machine: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read(file("shot.png")).substr(1, 3), "PNG");
}

TEST_F(AppTest, BadRecordingsAndReplayFlagsAreAClearError) {
    const std::string plain = write("plain.json", R"({"events": []})");
    const struct {
        std::string args, says;
    } cases[] = {
        {"--headless --replay " + plain, "--replay plays a recording in a window, by itself"},
        {"--replay " + plain + " --input " + plain, "--replay plays a recording in a window, by itself"},
        {"--replay " + plain, "not a recording (--record makes one)"},
        {"--headless --input " + write("a.json", R"({"events": [], "frame_times": [[0, 0.02]]})"),
         "\"frame_times\": each entry must be [count >= 1"},
        {"--headless --input " + write("b.json", R"({"events": [], "frame_times": [[5, 7]]})"),
         "\"frame_times\": each entry must be [count >= 1"},
        {"--headless --input " +
             write("c.json", R"({"events": [{"at": 0, "frame": -1, "type": "press", "x": 1, "y": 1}]})"),
         "\"frame\" must be a frame number"},
        {"--headless --input " + write("d.json", R"({"events": [{"at": 0, "type": "sensors"}]})"),
         "a sensors event needs \"acceleration\" and \"rotation_rate\""},
        {"--replay " +
             write("e.json", R"({"events": [], "frame_times": [[5, 0.02]], "recorded": {"scene": 4}})"),
         "the recording names no scene"},
        {"--replay " + write("f.json", R"({"events": [], "frame_times": [[5, 0.02]],
             "recorded": {"scene": "Testcourse", "progress": {"Coins": 1.5}}})"),
         "the saved key 'Coins' holds neither text nor a 32-bit whole number"},
    };
    for (const auto& c : cases) {
        Ran r = launch_as_is(c.args + " --save " + file("p.db"));
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
}

// The results scene's button keeps the run so far in the replays folder beside the saved progress, as
// a recording that --replay plays.
TEST_F(AppTest, TheSaveReplayButtonKeepsTheRunInTheReplaysFolder) {
    const std::string script = write("tap.json", R"({"events": [
        {"at": 0.5, "type": "press", "object": "Starset/Replaybutton"},
        {"at": 0.6, "type": "release", "object": "Starset/Replaybutton"}]})");
    set_environment("XDG_DATA_HOME", file("data"));
    Ran r = launch_as_is("--scene Levelcomplete --no-sound --size 320x200 --seconds 1 --save " +
                         file("p.db") + " --input " + script + " --dump " + file("dump.json"));
    if (r.code == 1) GTEST_SKIP() << "no GL context on this machine: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(file("data") + "/coaster/replays"))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    json note = object_in(json::parse(read(file("dump.json"))), "Starset/Replaynote");
    std::string text;
    for (const auto& c : note["components"])
        if (c["type"] == "Text") text = c["fields"]["Text"];
    EXPECT_EQ(text, "Replay saved: " + saved[0].string());
    json recording = json::parse(read(saved[0].string()));
    EXPECT_EQ(recording["recorded"]["scene"], "Levelcomplete");
    EXPECT_EQ(recording["events"].size(), 2u) << "the press and release came before the save";
}

}  // namespace
}  // namespace pf::test
