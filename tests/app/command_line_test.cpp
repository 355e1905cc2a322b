/*
 * Runs the coaster executable with good and bad flags and checks its exit code and what it prints.
 * Each test starts the program through the fixture's launch or launch_as_is and reads the returned
 * Ran: code, out for normal output and err for complaints. A refused command line or invalid
 * content must give code 2 with its reason in err, and an accepted run gives 0. The window tests
 * use launch_as_is and take code 1 to mean the machine has no GL context, so they skip. Files that
 * a test needs must be in place before the launch that names them.
 */
#include "app_fixture.h"

namespace pf::test {
namespace {

// The second list fixes the layout of the help text as well as its words. Each name is padded so
// that its value begins at column 30: the 22 characters of Menupage.Levelselected get 8 spaces,
// the 27 of Menupage.IsUpgradepageshown get 3. A longer name that moves the column means these
// strings must change too.
TEST_F(AppTest, HelpListsEveryFlag) {
    Ran r = launch("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* flag : {"--headless",    "--scene",      "--frames",
                             "--seconds",     "--frame-time", "--seed",
                             "--level",       "--theme",      "--coaster",
                             "--level-index", "--offset",     "--mute",
                             "--save",        "--input",      "--dump",
                             "--dump-at",     "--log",        "--validate",
                             "--content",     "--help",       "--size",
                             "--fullscreen",  "--no-sound",   "--screenshot",
                             "--at",          "--bench",      "--scene-resolution",
                             "--set"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
    // Every static --set takes, with what it takes.
    for (const char* line :
         {"Menupage.Levelselected        1..1000", "Menupage.Engineselected       0..14",
          "Menupage.Themeselected        1..4", "Menupage.Leveloffset          0..1000",
          "Menupage.LevelIndex           -1..1000", "Menupage.Ismute               true|false",
          "Menupage.IsUpgradepageshown   true|false", "LoadingNew.Levelname          text",
          "UIcontrol.Savepointpos        x,y,z", "UIcontrol.Savepointrot        x,y,z"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST_F(AppTest, BadCommandLinesAreAClearMessageAndExitCode2) {
    // These two files fail at different stages: the first is valid JSON whose press event lacks a
    // position, the second cannot be parsed at all. The table below expects a different message
    // for each.
    write("bad_script.json", R"({"events": [{"at": 1, "type": "press"}]})");
    write("broken.json", "{nope");
    // says is a fragment that must occur somewhere in err, so a row can pin only the part of the
    // message that matters to it.
    struct Case {
        std::string args, says;
    };
    // Single quotes in args do not reach the program: '' arrives as an empty value and ' 5' as a 5
    // with a leading space. Several rows sit just past a limit: 1e39 is finite as a double but too
    // big for a float, and 100000 s in frames of 0.0001 s makes 1000000000 frames, ten times the
    // cap. Building the table also has an effect, because write("plain", "x") creates the file
    // that its row passes as a content folder.
    const Case cases[] = {
        {"--bogus", "unknown flag '--bogus'"},
        {"--frames", "--frames wants a value"},
        {"--frames ten", "--frames wants a whole number"},
        {"--seconds -1", "--seconds wants a number of seconds"},
        {"--theme 9", "--theme wants a whole number from 1 to 4"},
        {"--set", "--set wants a value"},
        {"--set Menupage.Themeselected",
         "--set wants NAME=VALUE, e.g. Menupage.Themeselected=3, not "
         "'Menupage.Themeselected'"},
        {"--set =3", "--set wants NAME=VALUE"},
        {"--set Menupage.Themeselectd=3",
         "--set: no static named 'Menupage.Themeselectd' can be set; the "
         "settable ones are Menupage.Levelselected, "},
        {"--set menupage.themeselected=3", "no static named 'menupage.themeselected'"},
        {"--set Upgradepage.Obj=1", "no static named 'Upgradepage.Obj'"},
        {"--set Menupage.Themeselected=5",
         "--set Menupage.Themeselected wants a whole number from 1 to 4, "
         "not '5'"},
        {"--set Menupage.Themeselected=",
         "--set Menupage.Themeselected wants a whole number from 1 to 4, "
         "not ''"},
        {"--set Menupage.Levelselected=2.5",
         "--set Menupage.Levelselected wants a whole number from 1 to "
         "1000, not '2.5'"},
        {"--set Menupage.Levelselected=99999999999", "not '99999999999'"},
        {"--set Menupage.Engineselected=15",
         "--set Menupage.Engineselected wants a whole number from 0 to 14"},
        {"--set Menupage.Ismute=1", "--set Menupage.Ismute wants true or false, not '1'"},
        {"--set Menupage.Ismute=True", "--set Menupage.Ismute wants true or false, not 'True'"},
        {"--set UIcontrol.Savepointpos=1,2",
         "--set UIcontrol.Savepointpos wants three numbers x,y,z, not '1,2'"},
        {"--set UIcontrol.Savepointpos=1,2,3,4", "wants three numbers x,y,z, not '1,2,3,4'"},
        {"--set UIcontrol.Savepointpos=1,,3", "wants three numbers x,y,z, not '1,,3'"},
        {"--set UIcontrol.Savepointpos=1,nan,3", "wants three numbers x,y,z, not '1,nan,3'"},
        {"--set UIcontrol.Savepointrot=1e39,0,0", "wants three numbers x,y,z, not '1e39,0,0'"},
        {"--level 0", "--level wants a whole number from 1 to 1000, not '0'"},
        {"--coaster x", "--coaster wants a whole number from 0 to 14, not 'x'"},
        {"--frames 1 --seconds 1", "not both"},
        {"--dump-at 1", "--dump-at needs --dump"},
        {"--scene Nosuch", "no scene 'Nosuch' in the build list"},
        {"--scene ../../etc/passwd", "no scene '../../etc/passwd'"},
        {"--input " + file("absent.json"), "cannot read"},
        {"--input " + file("bad_script.json"), "event 1: a position is needed"},
        {"--input " + file("broken.json"), "unreadable JSON"},
        {"--frames 10 --dump " + file("d.json") + " --dump-at 5", "--dump-at 5 is after the run ends"},
        {"--frames 1 --log " + file("no/such/dir/log.txt"), "cannot write the log"},
        {"--frames 1 --save " + file("p.db") + " --dump " + file("no/such/dir/d.json"),
         "cannot write the dump"},
        {"--seconds 1e30", "--seconds wants a number of seconds from 0 to 1000000, not '1e30'"},
        {"--seconds 0x10", "--seconds wants a number of seconds from 0 to 1000000, not '0x10'"},
        {"--seconds ' 5'", "not ' 5'"},
        {"--seconds inf", "not 'inf'"},
        {"--frame-time 1e-300", "--frame-time wants seconds from 0.0001 to 1, not '1e-300'"},
        {"--frame-time 2", "--frame-time wants seconds from 0.0001 to 1"},
        {"--seconds 100000 --frame-time 0.0001", "is more than 100000000 frames"},
        {"--frames 100000001", "--frames wants a whole number from 0 to 100000000"},
        {"--frames 99999999999999999999", "--frames wants a whole number"},
        {"--dump " + file("d.json") + " --dump-at 5 --dump-at 2",
         "--dump-at times go in order: 2 comes after 5"},
        {"--save ''", "--save wants a file name, not an empty one"},
        {"--dump ''", "--dump wants a file name"},
        {"--input ''", "--input wants a file name"},
        {"--log ''", "--log wants a file name"},
        {"--content ''", "--content wants a file name"},
        {"--validate ''", "--validate wants a file name"},
        {"--frames 1 --content " + file("absent"),
         "the content folder " + file("absent") + " cannot be read"},
        {"--frames 1 --content " + write("plain", "x"),
         "the content folder " + file("plain") + " is not a folder"},
        {"--frames 1 --content " + file("loop"), "(Too many levels of symbolic links)"},
    };
    // The link points at itself, so resolving it fails with the system's "Too many levels of
    // symbolic links". The table holds only the link's path, so it is enough to create it here,
    // before the first launch.
    std::filesystem::create_directory_symlink(file("loop"), file("loop"));
    for (const Case& c : cases) {
        // The trace names the row in a failure message, and the EXPECT checks let the remaining
        // rows run after one has failed.
        SCOPED_TRACE(c.args);
        Ran r = launch(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// The file holds four errors in three objects, two of them in B, and all four must come out of a
// single launch. A validator that stopped at the first error would fail here. Each message leads
// from the file to the object, then to the component and its field.
TEST_F(AppTest, ValidatorReportsEveryErrorAndFails) {
    std::string bad = write("bad.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Nosuch"}]},
        {"name": "B", "components": [{"type": "PointerDrag", "fields": {"Unitsperpixel": "x", "Speed": 1}}]},
        {"name": "C", "components": [{"type": "MeshRenderer", "fields": {"Shape": "Capsul"}}]}]})");
    Ran r = launch("--validate " + bad);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(bad + ": A: Nosuch: unknown component type"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(bad + ": B: PointerDrag.Unitsperpixel: expected a number"), std::string::npos);
    EXPECT_NE(r.err.find(bad + ": B: PointerDrag.Speed: unknown field"), std::string::npos);
    EXPECT_NE(
        r.err.find(bad + ": C: MeshRenderer.Shape: unknown name 'Capsul'; the names are None, Box, Sphere, "
                         "Cylinder, Capsule, Quad"),
        std::string::npos)
        << r.err;

    // A shipped scene must pass the same flag with code 0, which shows that the code 2 above comes
    // from the errors and not from validating as such.
    Ran good = launch("--validate " + std::string(COASTER_CONTENT_SCENES) + "/Testtrack.json");
    EXPECT_EQ(good.code, 0) << good.err;
}

// Gathers the .json files of both folders and validates them in one launch, with --validate
// repeated for each file. A new scene or template is therefore covered without touching this test.
TEST_F(AppTest, EveryContentSceneAndTemplateValidates) {
    const std::filesystem::path content = std::filesystem::path(COASTER_CONTENT_SCENES).parent_path();
    std::vector<std::string> files;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::directory_iterator(content / folder))
            if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    // Without a lower bound, a wrong or empty folder would leave nothing to validate and the loops
    // below would pass without checking a thing.
    ASSERT_GE(files.size(), 8u);
    std::string args = "--content " + content.string();
    for (const std::string& f : files) args += " --validate " + f;
    Ran r = launch(args);
    EXPECT_EQ(r.code, 0) << r.err;
    // Code 0 covers the launch as a whole; the ": ok" after each path shows that no file on the
    // long command line was passed over.
    for (const std::string& f : files) EXPECT_NE(r.out.find(f + ": ok"), std::string::npos) << f;
}

TEST_F(AppTest, HeadlessRunSaysWhatItRanAndMeasuresItWhenAsked) {
    Ran r = launch("--frames 2 --save " + file("p.db"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("ran 2 frames"), std::string::npos);
    // The measurements must stay out of a run that did not ask for them.
    EXPECT_EQ(r.out.find("bench:"), std::string::npos);
    Ran b = launch("--scene Testtrack --seconds 2 --bench --save " + file("p.db"));
    EXPECT_EQ(b.code, 0) << b.err;
    EXPECT_NE(b.out.find("bench: Testtrack: 2.0 s simulated in"), std::string::npos) << b.out;
    // The figures between these fragments change with the machine and its load, so only the fixed
    // text around them is looked for.
    for (const char* share : {"times real time; Bullet's step ", "%, our physics layer ", "%, game logic ",
                              "%, audio ", "%, the rest "})
        EXPECT_NE(b.out.find(share), std::string::npos) << share << " in " << b.out;
}

// The picture has the window's size whatever resolution the scene is drawn at.
TEST_F(AppTest, WindowRunTakesAScreenshotEvenWithoutADisplay) {
    for (std::string scene_resolution : {"", " --scene-resolution 0.5"}) {
        // Both passes write to the same name. If the old picture stayed, a second run that saved
        // nothing would still find the first one's file and pass.
        std::filesystem::remove(file("shot.png"));
        Ran r = launch_as_is("--scene Testtrack --no-sound --size 320x200 --save " + file("p.db") +
                             " --screenshot " + file("shot.png") + " --at 0.5" + scene_resolution);
        // The skip leaves the whole test, including the pass still to come. Codes other than 0 and
        // 1 go on to the assertion below and fail there.
        if (r.code == 1) GTEST_SKIP() << "no GL context on this machine: " << r.err;
        ASSERT_EQ(r.code, 0) << scene_resolution << ": " << r.err;
        std::string png = read(file("shot.png"));
        // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
        // type, so the width fills bytes 16 to 19 and the height 20 to 23. The size check keeps
        // the reads below inside the string.
        ASSERT_GT(png.size(), 24u) << scene_resolution;
        // The signature's first byte is not a letter, so the name starts at index 1.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // PNG stores its integers with the highest byte first. The casts matter because char may
        // be signed, and a byte of 128 or more would then spread its sign over the higher bits. A
        // width of 320 is stored as 0, 0, 1, 64, which gives 1 * 256 + 64.
        auto big_endian = [&](size_t at) {
            return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
                   uint8_t(png[at + 3]);
        };
        EXPECT_EQ(big_endian(16), 320) << scene_resolution;  // the header's width and height
        EXPECT_EQ(big_endian(20), 200) << scene_resolution;
    }
}

// A window run with --bench says when its first frame was shown: after the process started, and a
// little later than its own code began (the kernel counts the start in hundredths of a second).
TEST_F(AppTest, AWindowRunMeasuresItsFirstFrameWhenAsked) {
    Ran r =
        launch_as_is("--scene Testtrack --no-sound --size 320x200 --frames 2 --bench --save " + file("p.db"));
    if (r.code == 1) GTEST_SKIP() << "no GL context on this machine: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string head = "bench: Testtrack: the first frame was shown ";
    const size_t at = r.out.find(head);
    ASSERT_NE(at, std::string::npos) << r.out;
    double after_start = -1, after_code = -1;
    // sscanf returns how many numbers it filled in, so 2 means that the whole pattern up to the
    // second number matched. The check must come before the two values are used.
    ASSERT_EQ(std::sscanf(r.out.c_str() + at + head.size(),
                          "%lf ms after the process started (%lf ms after its code began)", &after_start,
                          &after_code),
              2)
        << r.out;
    EXPECT_GT(after_code, 0);
    // The 10 ms of slack is one hundredth of a second, the grain of the process start time.
    // Readings of 52 ms after the start and 60 ms after the code began pass, since 62 is not below
    // 60; 49 and 60 would fail.
    EXPECT_GE(after_start + 10, after_code);
    EXPECT_LT(after_start, 600000) << "within the ten minutes a test may run";
    Ran plain = launch_as_is("--scene Testtrack --no-sound --size 320x200 --frames 2 --save " + file("p.db"));
    EXPECT_EQ(plain.out.find("bench:"), std::string::npos) << plain.out;
}

// Some rows are refused for their form and others for how they combine. 10x10 is written correctly
// and is still turned down, so form alone is not enough for a size. A run given in frames is
// compared in seconds: 30 frames of a sixtieth of a second end at 0.5 s, before the picture asked
// for at 1 s.
TEST_F(AppTest, WindowFlagsAreChecked) {
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--size 12", "--size wants WIDTHxHEIGHT"},
        {"--size 10x10", "--size wants WIDTHxHEIGHT"},
        {"--headless --screenshot x.png", "--screenshot needs the window"},
        {"--at soon", "--at wants a number of seconds"},
        {"--scene-resolution 0.1", "--scene-resolution wants 'auto' or a fraction from 0.25 to 1"},
        {"--scene-resolution sharp", "--scene-resolution wants 'auto' or a fraction"},
        {"--screenshot x.png --at 5 --seconds 2", "--at 5 is after the run ends at 2 s"},
        {"--screenshot x.png --at 1 --frames 30", "--at 1 is after the run ends at 0.5 s"},
        {"--screenshot x.png --at 1e30", "--at wants a number of seconds from 0 to 1000000"},
    };
    for (const Case& c : cases) {
        Ran r = launch_as_is(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
}

}  // namespace
}  // namespace pf::test
