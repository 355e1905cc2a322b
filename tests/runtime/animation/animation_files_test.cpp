// Clips and controllers read from the content folder, and the errors a bad file reports.
#include "runtime/animation/animation_files.h"

#include <filesystem>

#include "platform/resources.h"
#include "runtime/scene/scene_reader.h"
#include "tests/runtime/animation/animation_fixture.h"
#include "tests/support/files.h"

namespace pf::test {
namespace {

// Checks how animation clips and controllers are read from JSON text and files, and how mistakes
// in them are reported. The fixture points the resources at a temporary content folder and
// registers the animation reader, after which a test writes a file and asks for it by name. Good
// files are played on the figure to show that the values arrive. Bad ones must give no asset and
// an error that says what is wrong, whether they come as plain text, through the resources or
// through the validator.
const char* const k_wave = R"({"clip": {"length": 0.5, "loop": false, "tracks": [
    {"part": "Arm", "rotation": [[0, [0, 0, 0]], [0.5, [60, 0, 0]]]},
    {"part": "Body/Head", "position": [[0, [0, 0, 0]], [0.5, [0, 0.2, 0]]]}]}})";

// The tests look up states and transitions by position, so their order here matters. Idle comes
// first and is where the animator starts. It has no clip, so the arm moves only once Wave plays.
const char* const k_controller = R"({"controller": {
    "parameters": [{"name": "Animcount", "type": "int", "default": 2}, {"name": "Idle1", "type": "trigger"}],
    "states": [{"name": "Idle"}, {"name": "Wave", "clip": "Wave", "speed": 2}],
    "transitions": [{"from": "Idle", "to": "Wave", "when": [["Idle1"]], "fade": 0},
                    {"from": "Wave", "to": "Idle", "exit": 1, "fade": 0.1},
                    {"from": "Any", "to": "Idle", "when": [["Animcount", "greater", 5]]}]}})";

// The member dir must stay above root, since members are initialised in the order they are
// declared and root is taken from dir.
struct AnimationFilesTest : AnimatorTest {
    test_support::TempDir dir{"animation-test"};
    std::filesystem::path root = dir.path();

    AnimationFilesTest() {
        std::filesystem::create_directories(root / "animations");
        resources().set_content_root(root);
        register_animation_files(resources());
    }
    // Takes the name without its extension, the same name later passed to find. Files are written
    // after the reader is registered, so they are read on request and not at registration.
    void write(const std::string& name, const std::string& text) {
        test_support::write_file(root / "animations" / (name + ".json"), text);
    }
};

TEST_F(AnimationFilesTest, AControllerFileLoadsWithItsClipsAndPlays) {
    write("Wave", k_wave);
    write("Figurecontroller", k_controller);
    auto* ctl = resources().find<AnimatorController>("Figurecontroller");
    ASSERT_NE(ctl, nullptr);
    ASSERT_EQ(ctl->states.size(), 2u);
    // The state's clip and a direct lookup must give the same object, so the controller refers to
    // the shared clip and not to a copy of its own.
    EXPECT_EQ(ctl->states[1].clip.get(), resources().find<AnimationClip>("Wave"));
    EXPECT_EQ(ctl->states[1].speed, 2);
    EXPECT_EQ(ctl->transitions[2].from, "");  // "Any"
    EXPECT_EQ(ctl->transitions[1].exit_time, 1);
    EXPECT_EQ(resources().find<AnimationClip>("Figurecontroller"), nullptr);  // a controller is no clip

    Animator* a = animate(ctl);
    // The default of 2 also keeps the transition from Any to Idle from holding, as that needs more
    // than 5. Otherwise it could compete with the wave.
    EXPECT_EQ(a->integer("Animcount"), 2);
    a->set_trigger("Idle1");
    step(6);  // 0.1 s at speed 2: 0.2 s into the wave
    EXPECT_EQ(a->state(), "Wave");
    // 0.2 s of a 0.5 s clip is 0.4 of the way, so the arm is at 0.4 * 60 = 24 degrees and the head
    // at 0.4 * 0.2 = 0.08. The fade into Wave is 0, so no other pose is mixed in.
    EXPECT_NEAR(arm_angle(), 24, 1e-2f);
    EXPECT_NEAR(head->local_position().y, 0.08f, 1e-4f);
}

TEST_F(AnimationFilesTest, EachBadFileIsAClearError) {
    write("Wave", k_wave);
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // The number rows probe different limits. 1e400 does not even fit a double, so parsing fails.
    // 3.5e38 and 1e39 fit a double but pass the largest float, about 3.4e38, so the reader itself
    // must refuse them. 4294967296 is 2 to the power 32, which would become 0 if cut to 32 bits.
    // The last row nests 1000 lists against a limit of 100.
    const Case cases[] = {
        {"unreadable JSON", "{\"clip\": ", "unreadable JSON"},
        {"neither kind", R"({"clips": {}})", "either \"clip\" or \"controller\""},
        {"clip without length", R"({"clip": {"tracks": []}})", "needs its length"},
        {"key outside the clip",
         R"({"clip": {"length": 1, "tracks": [{"part": "Arm", "rotation": [[2, [0, 0, 0]]]}]}})",
         "outside the clip"},
        {"falling key times",
         R"({"clip": {"length": 1, "tracks": [{"part": "Arm", "rotation": [[0.5, [0, 0, 0]], [0.2, [1, 0, 0]]]}]}})",
         "must rise"},
        {"bad key", R"({"clip": {"length": 1, "tracks": [{"part": "Arm", "position": [[0, [0, 0]]]}]}})",
         "expected a key"},
        {"empty track", R"({"clip": {"length": 1, "tracks": [{"part": "Arm"}]}})",
         "keys a rotation or a position"},
        {"no states", R"({"controller": {"states": []}})", "at least one state"},
        {"missing clip", R"({"controller": {"states": [{"name": "Idle", "clip": "Nosuch"}]}})",
         "no animation 'Nosuch'"},
        {"transition to no state",
         R"({"controller": {"states": [{"name": "Idle"}], "transitions": [{"from": "Any", "to": "Run"}]}})",
         "no state 'Run'"},
        {"condition on no parameter",
         R"({"controller": {"states": [{"name": "Idle"}], "transitions": [{"from": "Any", "to": "Idle", "when": [["Go"]]}]}})",
         "known parameter"},
        {"bad operator",
         R"({"controller": {"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "Idle"}],
             "transitions": [{"from": "Any", "to": "Idle", "when": [["N", "above", 1]]}]}})",
         "equals|notequals|greater|less"},
        {"bad parameter type",
         R"({"controller": {"parameters": [{"name": "N", "type": "float"}], "states": [{"name": "Idle"}]}})",
         "\"int\" or \"trigger\""},
        {"twice the same state", R"({"controller": {"states": [{"name": "Idle"}, {"name": "Idle"}]}})",
         "a second state"},
        {"unknown key", R"({"controller": {"states": [{"name": "Idle", "clips": "Wave"}]}})", "unknown key"},
        {"a number too large for a double", R"({"clip": {"length": 1e400, "tracks": []}})",
         "number overflow"},
        {"a length past a float", R"({"clip": {"length": 3.5e38, "tracks": []}})",
         "clip: length: expected a number"},
        {"a key time past a float",
         R"({"clip": {"length": 1, "tracks": [{"part": "Arm", "rotation": [[1e39, [0, 0, 0]]]}]}})",
         "expected a key"},
        {"a key value past a float",
         R"({"clip": {"length": 1, "tracks": [{"part": "Arm", "rotation": [[0, [0, 1e39, 0]]]}]}})",
         "expected a key"},
        {"a default past 32 bits",
         R"({"controller": {"parameters": [{"name": "N", "type": "int", "default": 4294967296}], "states": [{"name": "Idle"}]}})",
         "default: only an int parameter has a default, a whole number that fits 32 bits"},
        {"a condition value past 32 bits",
         R"({"controller": {"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "Idle"}],
             "transitions": [{"from": "Any", "to": "Idle", "when": [["N", "equals", 4294967296]]}]}})",
         "whole number"},
        {"a speed past a float", R"({"controller": {"states": [{"name": "Idle", "speed": 1e39}]}})",
         "speed: expected a number of at least 0.000000 (within a float's range)"},
        {"deeply nested lists", R"({"clip": )" + std::string(1000, '[') + std::string(1000, ']') + "}",
         "nest deeper than 100 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is passed in directly and no Bad.json exists on disk. That name only labels the
        // errors, as the last check of the loop confirms. The resources are needed to look up the
        // clips that states name.
        AnimationRead read = read_animation_text(resources(), c.text, "Bad.json", "Bad");
        EXPECT_EQ(read.asset, nullptr);
        // This has to stop the test, because front() is called on the list below and must not be
        // used on an empty one.
        ASSERT_FALSE(read.errors.empty());
        bool found = false;
        // One mistake may lead to several errors, so the expected words may stand in any of them.
        for (const SceneError& e : read.errors) found = found || e.text().find(c.says) != std::string::npos;
        EXPECT_TRUE(found) << read.errors.front().text();
        EXPECT_EQ(read.errors.front().file, "Bad.json");
    }
}

TEST_F(AnimationFilesTest, OnlyRegularFilesInsideTheContentFolderAreRead) {
    // The file lies beside the content folder and its path begins with the folder's full path.
    // Comparing the two as plain text prefixes would wrongly count it as inside.
    std::filesystem::path outside = root.string() + "_outside.json";
    // The linked file holds a valid clip, so only its location can be the reason for refusing it.
    // The unnamed stream closes at the end of this statement, which puts the text on disk before
    // it is read.
    std::ofstream(outside) << k_wave;
    std::filesystem::create_symlink(outside, root / "animations/Leak.json");
    // Reading /dev/zero never reaches an end, so the kind of file must be checked before its
    // contents are read.
    std::filesystem::create_symlink("/dev/zero", root / "animations/Zero.json");
    EXPECT_EQ(resources().find<AnimationClip>("Leak"), nullptr);
    EXPECT_TRUE(
        logged("Leak.json: the file resolves to " + outside.string() + ", outside the content folder"));
    EXPECT_EQ(resources().find<AnimationClip>("Zero"), nullptr);  // not a regular file: no such clip
    // The file is not inside the temporary folder, so the test has to remove it itself.
    std::filesystem::remove(outside);
}

TEST_F(AnimationFilesTest, ABadFileLoadsNothingAndTheValidatorReportsIt) {
    write("Broken", R"({"controller": {"states": [{"name": "Idle", "clip": "Nosuch"}]}})");
    EXPECT_EQ(resources().find<AnimatorController>("Broken"), nullptr);
    EXPECT_TRUE(logged("no animation 'Nosuch'"));
    // The validator reads the same file from its path and returns the errors instead of logging
    // them. Exactly one is expected, and its text must lead to the place in the file, the clip of
    // the first state.
    std::vector<SceneError> errors = validate_file(world, resources(), root / "animations" / "Broken.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find("states[0]: clip"), std::string::npos);
}

}  // namespace
}  // namespace pf::test
