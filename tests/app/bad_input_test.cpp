// Hostile and careless inputs through the command line: each is one clear message and exit code 2.
#include <sys/stat.h>

#include "app/input_script.h"
#include "app_fixture.h"
#include "platform/store.h"
#include "runtime/scene/json_file.h"

namespace pf::test {
namespace {

// `what` names the case in a failure, `text` is the file's content, and `says` is a piece of the
// expected message. It is searched for as a substring, so a case may stop before the end of the
// message.
struct Case {
    std::string what, text, says;
};

std::string scene_with(const std::string& object) { return R"({"objects": [)" + object + "]}"; }

// The segments go in without the outer brackets, so several can be listed with commas:
// ["straight", 10], ["left", 50, 90]. The object is named T, which is why the expected messages
// start with "T: build".
std::string track(const std::string& segments) {
    return scene_with(R"({"name": "T", "build": {"builder": "Track", "segments": [)" + segments + "]}}");
}

// `fields` is the inside of the JSON object, such as "Mass": 0. The closing text ends the fields,
// the component, the component list and object A, in that order.
std::string component(const std::string& type, const std::string& fields) {
    return scene_with(R"({"name": "A", "components": [{"type": ")" + type + R"(", "fields": {)" + fields +
                      "}}]}");
}

TEST_F(AppTest, TheValidatorGivesOneClearErrorForEachBadSceneFile) {
    const Case cases[] = {
        {"a number too large for a double", scene_with(R"({"name": "A", "position": [1e400, 0, 0]})"),
         "unreadable JSON: number overflow parsing '1e400'"},
        {"a position past a float", scene_with(R"({"name": "A", "position": [1e39, 0, 0]})"),
         "A: position: expected a list of 3 numbers (each within a float's range)"},
        {"a layer past 32 bits", scene_with(R"({"name": "A", "layer": 1099511627776})"),
         "A: layer: expected a whole number 0..31"},
        {"ten thousand nested children",
         R"({"objects": [)" +
             [] {
                 // Each turn opens an object and a list, and the second loop closes them all. The
                 // JSON is therefore well formed, and its depth is the only thing to complain
                 // about.
                 std::string s;
                 for (int i = 0; i < 10000; ++i) s += R"({"name": "n", "children": [)";
                 for (int i = 0; i < 10000; ++i) s += "]}";
                 return s;
             }() +
             "]}",
         "unreadable JSON: lists and objects nest deeper than 100 levels"},
        {"a zero mass", component("RigidBody", R"("Mass": 0)"), "A: RigidBody.Mass: must be above 0, not 0"},
        {"a negative box size", component("BoxCollider", R"("Size": [1, -2, 1])"),
         "A: BoxCollider.Size: must be above 0, not -2"},
        {"a zero sphere radius", component("SphereCollider", R"("Radius": 0)"),
         "A: SphereCollider.Radius: must be above 0"},
        {"a negative capsule radius", component("CapsuleCollider", R"("Radius": -1)"),
         "A: CapsuleCollider.Radius: must be above 0"},
        {"a zero capsule height", component("CapsuleCollider", R"("Height": 0)"),
         "A: CapsuleCollider.Height: must be above 0"},
        {"a mass past a float", component("RigidBody", R"("Mass": 3.5e38)"),
         "A: RigidBody.Mass: expected a number"},
        {"a huge particle count", component("ParticleEmitter", R"("Maxparticles": 2147483647)"),
         "A: ParticleEmitter.Maxparticles: must be from 0 to 10000, not 2147483647"},
        {"a huge font size", component("TextMesh", R"("Fontsize": 2147483647)"),
         "A: TextMesh.Fontsize: must be from 1 to 500"},
        {"an adaptation entry naming no object",
         component("UIResolutionSet", R"("UIObjects": [{"MainObject": "Nowhere", "direction": "XY"}])"),
         "A: UIResolutionSet.UIObjects[0].MainObject: dangling reference: no object 'Nowhere'"},
        {"an adaptation entry of an unknown direction",
         component("UIResolutionSet", R"("UIObjects": [{"MainObject": "A", "direction": "W"}])"),
         "A: UIResolutionSet.UIObjects[0].direction: unknown name 'W'; the names are X, Y, Z, XY, YZ, XZ, "
         "XYZ"},
        {"a design resolution of no height", component("UIResolutionSet", R"("DefaultRes": [1280, 0])"),
         "A: UIResolutionSet.DefaultRes: must be above 0"},
        {"a zero interface font size", component("Text", R"("Fontsize": 0)"),
         "A: Text.Fontsize: must be from 1 to 500"},
        {"a straight past a float", track(R"(["straight", 1e39])"),
         "T: build.segments: number 1e+39 is outside a float's range"},
        {"a straight of 1e8 m", track(R"(["straight", 1e8])"),
         "T: build: segment 1: segment length must be at most 10000 m"},
        {"a crest 1e38 m high", track(R"(["crest", 10, 1e38])"),
         "T: build: segment 1: segment height must be within 1000 m"},
        {"a curve of 1e9 degrees", track(R"(["left", 50, 1e9])"),
         "T: build: segment 1: curve angle must be at most 3600"},
        {"a curve of radius 1e30", track(R"(["left", 1e30, 90])"),
         "T: build: segment 1: curve radius must be from 1 to 10000 m"},
        {"a curve of radius 1e-30", track(R"(["left", 1e-30, 90])"),
         "T: build: segment 1: curve radius must be from 1 to 10000 m, not 1e-30"},
        {"a curve angle past 32 bits", track(R"(["left", 50, -4294967206])"),
         "T: build.segments: whole number -4294967206 does not fit in 32 bits"},
        {"a track longer than 20 km", track(R"(["straight", 10000], ["straight", 10000], ["straight", 1])"),
         "T: build: the track runs 20001 m, more than the limit of 20000 m"},
        {"a track far from the origin",
         scene_with(
             R"({"name": "T", "build": {"builder": "Track", "start": [3e7, 0, 0], "segments": [["straight", 10]]}})"),
         "T: build: \"start\" must lie within 1e+06 m of the origin"},
        {"a level recipe without stations",
         scene_with(R"({"name": "L", "build": {"builder": "Level", "stations": 0}})"),
         "L: build: \"stations\" must be a whole number from 1 to 6"},
        {"a level recipe too short for its features",
         scene_with(R"({"name": "L", "build": {"builder": "Level", "length": 300, "curves": [40, 40, 40]}})"),
         "L: build: \"length\" of 300 m is too short"},
    };
    for (const Case& c : cases) {
        // All the cases write to the same file name, so this trace is what tells them apart in a
        // failure.
        SCOPED_TRACE(c.what);
        std::string path = write("bad.json", c.text);
        Ran r = launch("--validate " + path);
        // Exit code 2 is the answer to bad input; a crash would end with another code and fail
        // here.
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(path + ": " + c.says), std::string::npos) << r.err;
        // An error together with a line calling the file ok would be a contradiction, so standard
        // output is checked as well.
        EXPECT_EQ(r.out.find(": ok"), std::string::npos);
    }
}

// A plain attempt to read would not come back from two of these: /dev/zero has no end, and opening
// a pipe that has no writer blocks. The kind of file has to be checked before its content is read,
// and through the symbolic link, not on the link itself.
TEST_F(AppTest, TheValidatorReadsOnlyRegularFiles) {
    std::filesystem::create_symlink("/dev/zero", file("zero.json"));
    ASSERT_EQ(::mkfifo(file("fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directory(file("folder.json"));
    // One byte over the limit, and all of it spaces, so the file is refused for its size and not
    // for a fault inside. The limit is spelled out as 4194304 in the message below, so changing
    // the constant means changing that text too.
    write("large.json", std::string(k_max_data_file_bytes + 1, ' '));
    const std::pair<const char*, const char*> cases[] = {
        {"zero.json", "cannot read the file: it is not a regular file"},
        {"fifo.json", "cannot read the file: it is not a regular file"},
        {"folder.json", "cannot read the file: it is a folder"},
        {"large.json", "the file is larger than the limit of 4194304 bytes"},
    };
    for (const auto& [name, says] : cases) {
        SCOPED_TRACE(name);
        Ran r = launch("--validate " + file(name));
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(file(name) + ": " + says), std::string::npos) << r.err;
    }
}

// Runs the game with a script instead of validating a scene, and expects the program's name and
// the script's path before the message. Events are counted from 1, so the single event of a script
// is "event 1".
TEST_F(AppTest, ABadInputScriptIsOneClearErrorBeforeTheRun) {
    // `extra` follows the last field directly, so it has to bring its own leading comma.
    auto press = [](const std::string& extra) {
        return R"({"events": [{"at": 1, "type": "press", "x": 1, "y": 1)" + extra + "}]}";
    };
    // The large whole numbers are chosen to look valid when cut to 32 bits: the button 4294967296
    // is 2^32 and the finger 1099511627776 is 2^40, and both would turn into 0. The nested lists
    // are balanced, so only their depth is at fault.
    const Case cases[] = {
        {"a button past 32 bits", press(R"(, "button": 4294967296)"),
         "event 1: \"button\" must be 0, 1 or 2"},
        {"a negative button", press(R"(, "button": -1)"), "event 1: \"button\" must be 0, 1 or 2"},
        {"a time too large for a double", R"({"events": [{"at": 1e400, "type": "press", "x": 1, "y": 1}]})",
         "unreadable JSON: number overflow"},
        {"a position past a float", R"({"events": [{"at": 1, "type": "press", "x": 1e39, "y": 1}]})",
         "event 1: \"x\" and \"y\" must both be numbers (within a float's range)"},
        {"an offset past a float",
         R"({"events": [{"at": 1, "type": "press", "object": "A", "camera": "C", "offset": [0, 1e39, 0]}]})",
         "event 1: \"offset\" must be a list of 3 numbers"},
        {"a finger past 32 bits",
         R"({"events": [{"at": 1, "type": "touch", "phase": "began", "finger": 1099511627776, "x": 1, "y": 1}]})",
         "event 1: \"finger\" must be a whole number from 0 to 2147483647"},
        {"a screen of no pixels", R"({"screen": [0, 720], "events": []})",
         "\"screen\" must be [width, height] in pixels"},
        {"a screen past a float", R"({"screen": [1e39, 720], "events": []})",
         "\"screen\" must be [width, height]"},
        {"deeply nested lists", R"({"events": )" + std::string(50000, '[') + std::string(50000, ']') + "}",
         "unreadable JSON: lists and objects nest deeper than 100 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = write("script.json", c.text);
        Ran r = launch("--frames 1 --input " + path);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("coaster: " + path + ": " + c.says), std::string::npos) << r.err;
    }
    // An assertion, because without the pipe the run below would meet a missing file and test
    // something else.
    ASSERT_EQ(::mkfifo(file("fifo.json").c_str(), 0600), 0);
    Ran fifo = launch("--frames 1 --input " + file("fifo.json"));
    EXPECT_EQ(fifo.code, 2);
    EXPECT_NE(fifo.err.find("it is not a regular file"), std::string::npos) << fifo.err;
}

// The content folder holds links that lead out of it, one for a template and one for a scene. A
// name that looks right is not enough: the place the file resolves to decides whether it is read.
TEST_F(AppTest, ScenesAndTemplatesOutsideTheContentFolderAreNotRead) {
    std::filesystem::create_directories(file("content/scenes"));
    std::filesystem::create_directories(file("content/templates"));
    // A well-formed template that lies beside the content folder, so its location is the only
    // reason to refuse it.
    write("secret.json", R"({"template": {"name": "Secret"}})");
    std::filesystem::create_symlink(file("secret.json"), file("content/templates/Secret.json"));
    // The scene itself is an ordinary file inside the folder; the trouble appears only when its
    // object asks for the template.
    write("content/scenes/Testtrack.json", R"({"objects": [{"name": "S", "template": "Secret"}]})");
    std::filesystem::create_symlink("/dev/zero", file("content/scenes/Loading.json"));
    const std::pair<const char*, std::string> cases[] = {
        {"Testtrack", "content/templates/Secret.json: the file resolves to " + file("secret.json") +
                          ", outside the content folder"},
        {"Loading",
         "content/scenes/Loading.json: the file resolves to /dev/zero, outside the content folder"},
    };
    for (const auto& [scene, says] : cases) {
        SCOPED_TRACE(scene);
        Ran r = launch(std::string("--frames 1 --content ") + file("content") + " --scene " + scene);
        EXPECT_EQ(r.code, 2);
        // Both messages must appear: the cause with the path of the offending file, and the scene
        // that could not be loaded because of it.
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("scene '" + std::string(scene) + "' could not be loaded"), std::string::npos);
    }
}

// JSON text must be UTF-8, and the JSON library throws by default when asked to write a string
// that is not. The dump is expected to replace the bad bytes instead, in keys as well as in
// values.
TEST_F(AppTest, AStoredStringThatIsNotUtf8IsDumpedReadably) {
    {
        // The inner block closes the store before the program opens the same file.
        Store store(file("p.db"));
        store.set_string("Name", "Ann\xff\xfe");
        store.set_string("Caf\xe9", "ok");
    }
    Ran r = launch("--frames 1 --save " + file("p.db") + " --dump " + file("d.json"));
    // Stops the test here on a failed run, as there might be no dump to parse.
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json dump = nlohmann::json::parse(read(file("d.json")));
    // The bytes ff and fe can begin no UTF-8 character, so each becomes its own replacement
    // character, ef bf bd. The lone e9 in the key starts a sequence that does not continue, which
    // gives one.
    EXPECT_EQ(dump["store"]["values"]["Name"], "Ann\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(dump["store"]["values"]["Caf\xef\xbf\xbd"], "ok");
}

}  // namespace
}  // namespace pf::test
