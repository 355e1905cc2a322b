/*
 * Feeds broken scene texts to the scene reader and checks both the report and that the world is
 * left as it was. The table drives the first test: its text goes through read_scene_text, and the
 * one error that comes back is compared by file, object path, field and part of the message. The
 * other two tests go through validate_file, which gathers the errors of a file on disk and leaves
 * no objects behind. Cases with overrides need the Cart template written and found before the
 * table is run.
 */
#include "scene_fixture.h"

namespace pf::test {
namespace {

// Path and field must match exactly, while says is searched for within the message. Path and field
// are empty when the text cannot be parsed, since no object is known yet.
struct ErrorCase {
    const char* what;
    std::string scene;
    const char* path;   // expected object path in the message
    const char* field;  // expected field in the message
    const char* says;   // a part of the message
};

// One root "Car" with a child "Body" that carries a Marker; each case breaks one thing.
std::string car(const std::string& fields, const std::string& type = "Everything") {
    // The fields text is pasted between braces as it stands, so it must be JSON members without
    // the braces; an empty one gives an empty object. With "Count": 1.5 the error's field is
    // expected as Everything.Count, the type and then the field.
    return R"({"objects": [{"name": "Car", "children": [{"name": "Body", "components": [{"type": ")" + type +
           R"(", "fields": {)" + fields + "}}]}]}]}";
}

// Several numbers sit where a careless conversion would hide the error. 4294967296 is 2^32 and
// 1099511627776 is 2^40, so cutting either to 32 bits leaves 0, a valid value. 1e39 fits a double
// but not a float, whose largest is about 3.4e38, so it is reported at its field; 1e400 fits
// neither and fails in parsing, with no path. List positions count from 0: the bad Place in the
// second stop is Route.Stops[1].Place.
const ErrorCase k_cases[] = {
    {"unreadable JSON", R"({"objects": [)", "", "", "unreadable JSON"},
    {"unknown component type", car("", "Everythin"), "Car/Body", "Everythin", "unknown component type"},
    {"unknown field", car(R"("Sped": 1)"), "Car/Body", "Everything.Sped", "unknown field"},
    {"wrong value type", car(R"("Speed": "fast")"), "Car/Body", "Everything.Speed", "expected a number"},
    {"wrong vector size", car(R"("Offset": [1, 2])"), "Car/Body", "Everything.Offset", "3 numbers"},
    {"float for an int", car(R"("Count": 1.5)"), "Car/Body", "Everything.Count", "whole number"},
    {"dangling object reference", car(R"("Target": "Car/Wheel")"), "Car/Body", "Everything.Target",
     "dangling reference"},
    {"reference to an object without the component", car(R"("Mark": "Car")"), "Car/Body", "Everything.Mark",
     "has no Marker"},
    {"missing asset", car(R"("Sound": "Screech")"), "Car/Body", "Everything.Sound", "missing asset"},
    {"unknown value name", car(R"("Shift": "Neutral")"), "Car/Body", "Everything.Shift",
     "unknown name 'Neutral'; the names are Park, Drive, Reverse"},
    {"number for a named value", car(R"("Shift": 3)"), "Car/Body", "Everything.Shift",
     "expected a name, got number 3; the names are Park, Drive, Reverse"},
    {"unknown value name in a list", car(R"("Shifts": ["Park", "Nuetral"])"), "Car/Body", "Everything.Shifts",
     "unknown name 'Nuetral'"},
    {"record that is not an object", car(R"("Stops": [["Car"]])", "Route"), "Car/Body", "Route.Stops[0]",
     "expected an object of fields"},
    {"unknown record field", car(R"("Stops": [{"Wiat": 2}])", "Route"), "Car/Body", "Route.Stops[0].Wiat",
     "unknown field"},
    {"dangling reference in a record", car(R"("Stops": [{}, {"Place": "Car/Wheel"}])", "Route"), "Car/Body",
     "Route.Stops[1].Place", "dangling reference"},
    {"unknown value name in a record", car(R"("Home": {"Shift": "Neutral"})", "Route"), "Car/Body",
     "Route.Home.Shift", "unknown name 'Neutral'"},
    {"record number out of range", car(R"("Stops": [{"Wait": 61}])", "Route"), "Car/Body",
     "Route.Stops[0].Wait", "must be from 0 to 60"},
    {"record list that is not a list", car(R"("Stops": {"Wait": 2})", "Route"), "Car/Body", "Route.Stops",
     "expected a list"},
    {"list in a record that is not a list", car(R"("Home": {"Marks": "Car/Body"})", "Route"), "Car/Body",
     "Route.Home.Marks", "expected a list"},
    {"missing template", R"({"objects": [{"name": "Train", "template": "Nosuch"}]})", "Train", "template",
     "missing asset"},
    {"unknown object key", R"({"objects": [{"name": "Car", "posiiton": [0, 0, 0]}]})", "Car", "posiiton",
     "unknown key"},
    {"layer out of range", R"({"objects": [{"name": "Car", "layer": 40}]})", "Car", "layer", "0..31"},
    {"unknown override key", R"({"objects": [{"name": "Car", "template": "Cart",
        "overrides": [{"path": "Body", "positon": [0, 1, 0]}]}]})",
     "Car/Body", "positon", "unknown key"},
    {"override of a scale with two numbers", R"({"objects": [{"name": "Car", "template": "Cart",
        "overrides": [{"path": "Body", "scale": [1, 2]}]}]})",
     "Car/Body", "scale", "3 numbers"},
    {"override that is not an object", R"({"objects": [{"name": "Car", "template": "Cart",
        "overrides": ["Body"]}]})",
     "Car", "overrides", "expected an object"},
    {"layer past 32 bits", R"({"objects": [{"name": "Car", "layer": 1099511627776}]})", "Car", "layer",
     "0..31"},
    {"number too large for a double", R"({"objects": [{"name": "Car", "position": [1e400, 0, 0]}]})", "", "",
     "number overflow"},
    {"position past a float", R"({"objects": [{"name": "Car", "position": [1e39, 0, 0]}]})", "Car",
     "position", "within a float's range"},
    {"float field past a float", car(R"("Speed": 3.5e38)"), "Car/Body", "Everything.Speed", "float's range"},
    {"vector past a float", car(R"("Offset": [0, -1e39, 0])"), "Car/Body", "Everything.Offset",
     "float's range"},
    {"quaternion past a float", car(R"("Turn": [0, 0, 0, 1e39])"), "Car/Body", "Everything.Turn",
     "float's range"},
    {"list element past a float", car(R"("Speeds": [1, 1e39])"), "Car/Body", "Everything.Speeds",
     "float's range"},
    {"int past 32 bits", car(R"("Count": 4294967296)"), "Car/Body", "Everything.Count",
     "-2147483648 to 2147483647"},
    {"int below 32 bits", car(R"("Count": -2147483649)"), "Car/Body", "Everything.Count", "-2147483648"},
    {"int past 64 bits", car(R"("Count": 18446744073709551615)"), "Car/Body", "Everything.Count",
     "whole number"},
};

TEST_F(SceneTest, EachBadSceneIsOneClearErrorAndLoadsNothing) {
    write("templates/Cart.json", R"({"template": {"name": "Cart", "children": [{"name": "Body"}]}})");
    // Without the template, the override cases would report a missing asset and not the mistake in
    // their overrides.
    ASSERT_TRUE(resources().find_template("Cart"));
    for (const ErrorCase& c : k_cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a template left behind by one bad scene is blamed on that
        // scene.
        size_t templates_before = world.templates().size();
        SceneRead read = read_scene_text(world, resources(), c.scene, "scenes/Bad.json", "holder");
        // An assertion, because errors[0] is read next; a failure here ends the whole test, not
        // just this case.
        ASSERT_EQ(read.errors.size(), 1u) << (read.errors.empty() ? "no error" : read.errors[0].text());
        const SceneError& e = read.errors[0];
        EXPECT_EQ(e.file, "scenes/Bad.json");
        EXPECT_EQ(e.path, c.path);
        EXPECT_EQ(e.field, c.field);
        EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
        // The printed form joins the two, as in Car/Body: Everything.Sped; with both empty this
        // looks only for a colon and a space.
        EXPECT_NE(e.text().find(std::string(c.path) + ": " + c.field), std::string::npos) << e.text();
        EXPECT_EQ(read.root, nullptr);
        EXPECT_TRUE(world.roots().empty());
        EXPECT_EQ(world.templates().size(), templates_before);
    }
}

TEST_F(SceneTest, ValidatorReportsEveryErrorOfAFile) {
    write("scenes/Many.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Nosuch"}]},
        {"name": "B", "components": [{"type": "Everything", "fields": {"Speed": true, "Target": "Z"}}]},
        {"name": "C", "layer": -1}]})");
    std::vector<SceneError> errors = validate_file(world, resources(), root / "scenes/Many.json");
    // One from A, two from B and one from C: an unknown type in A does not stop the reading of B
    // and C.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0].path, "A");
    EXPECT_EQ(errors[1].field, "Everything.Speed");
    EXPECT_EQ(errors[2].path, "C");
    EXPECT_EQ(errors[3].field, "Everything.Target");  // references are checked once the tree is whole
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(SceneTest, ValidatorNamesAnUnreadableFile) {
    std::vector<SceneError> errors = validate_file(world, resources(), root / "scenes/Absent.json");
    // An absent file gives an error of its own; an empty list would look like a valid scene.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find("Absent.json: cannot read"), std::string::npos);
}

}  // namespace
}  // namespace pf::test
