/*
 * Reads scenes and templates from JSON and checks what they become, on live objects and through a
 * JSON dump of the world. read_scene_text builds the objects below a holder, and instantiate_scene
 * then puts them into the world. Tests that dump the world destroy the holder in between, so the
 * dump shows the instantiated objects alone. Template files are written to the fixture's content
 * folder before the read that names them. Two tests skip the reader and set values straight
 * through the field descriptions.
 */
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/scene/state_dump.h"
#include "scene_fixture.h"

namespace pf::test {
namespace {

using nlohmann::json;

// Car fills every field of Everything, so a field kind that is lost or changed shows up in the
// dump. "Mark" names an object although the field refers to its Marker component, and Rail1 is
// inactive, yet references to it must still resolve.
const char* k_scene = R"({
  "objects": [
    {"name": "Track", "tag": "Rail", "layer": 9, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "children": [{"name": "Rail1", "active": false, "position": [0, 0, 5],
                   "components": [{"type": "Marker", "fields": {"Count": 4}}]}]},
    {"name": "Car", "persistent": true,
     "components": [{"type": "Everything", "enabled": false, "fields": {
        "Flag": true, "Count": -3, "Speed": 2.5, "Label": "lead", "Size": [1, 2], "Offset": [0, 1, 0],
        "Tint": [1, 0, 0], "Turn": [0, 0, 0, 1], "Target": "Track/Rail1", "Mark": "Track/Rail1",
        "Sound": "Hum", "Speeds": [1, 2.5], "Targets": ["Track", "Track/Rail1"],
        "Shift": "Drive", "Shifts": ["Reverse", "Park"]}}]}
  ]
})";

// Paths are compared in full, from the root object down. When none matches the result is a JSON
// null, so comparing one of its members with an expected value fails.
json find_object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return o;
    return nullptr;
}

TEST_F(SceneTest, SceneFromJsonDumpsWhatTheFileSays) {
    SceneRead read = read_scene_text(world, resources(), k_scene, "round.json", "holder");
    ASSERT_TRUE(read.root) << (read.errors.empty() ? "" : read.errors[0].text());
    instantiate_scene(world, read);
    // The holder goes after the scene has been instantiated from it and before the dump, which
    // would otherwise list its objects as well.
    world.destroy_immediately(read.root);
    std::ostringstream text;
    write_state(text, world, nullptr);
    json dump = json::parse(text.str());

    json track = find_object(dump, "Track");
    EXPECT_EQ(track["tag"], "Rail");
    EXPECT_EQ(track["layer"], 9);
    EXPECT_EQ(track["position"], json::array({1, 2, 3}));
    // The angle is stored as a rotation and turned back into degrees, so it is compared with a
    // tolerance.
    EXPECT_NEAR(track["rotation"][1].get<float>(), 90, 1e-3);

    json rail = find_object(dump, "Track/Rail1");
    EXPECT_EQ(rail["active"], false);
    // (0, 0, 5) turned 90 degrees about y lands at +x.
    EXPECT_NEAR(rail["position"][0].get<float>(), 6, 1e-4);
    // Dumped positions are in world space: Track is at (1, 2, 3), so Rail1 has x = 1 + 5 = 6 and z
    // = 3 + 0 = 3.
    EXPECT_NEAR(rail["position"][2].get<float>(), 3, 1e-4);
    EXPECT_EQ(rail["components"][0]["fields"]["Count"], 4);

    json car = find_object(dump, "Car");
    EXPECT_EQ(car["persistent"], true);
    json everything = car["components"][0];
    EXPECT_EQ(everything["enabled"], false);
    // The expected fields come from the scene text itself, so values, references and enum names
    // must all be dumped in the form the file uses. The numbers in it are exact as floats, so
    // plain equality works.
    json expected = json::parse(k_scene)["objects"][1]["components"][0]["fields"];
    // The one difference from the file: a color given as three numbers is dumped with an alpha of
    // 1.
    expected["Tint"] = json::array({1, 0, 0, 1});
    EXPECT_EQ(everything["fields"], expected);

    // Value names stand for the values they name, not for their places in the list.
    auto* fields = world.find("Car")->get_component<Everything>();
    ASSERT_TRUE(fields);
    // Drive is second in the list of names but has the value 3, so a reader that stored positions
    // would fail here.
    EXPECT_EQ(fields->Shift, Gear::Drive);
    EXPECT_EQ(fields->Shifts, (std::vector<Gear>{Gear::Reverse, Gear::Park}));
}

TEST_F(SceneTest, AnEnumFieldTakesOnlyTheValuesItNames) {
    Object* o = world.create_object("o");
    auto* e = o->add_component<Everything>();
    const FieldDesc* shift = e->type().field("Shift");
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->kind, FieldKind::Enum);
    EXPECT_TRUE(shift->set(*e, Value(7)));
    EXPECT_EQ(e->Shift, Gear::Reverse);
    EXPECT_FALSE(shift->set(*e, Value(1)));  // no value 1: refused, field unchanged
    EXPECT_EQ(e->Shift, Gear::Reverse);
    // One bad item refuses the whole list: 0 is Park, but no name has the value 2.
    EXPECT_FALSE(e->type().field("Shifts")->set(*e, Value(Value::List{Value(0), Value(2)})));
    EXPECT_STREQ(shift->name_of(3), "Drive");
    // 2 is a valid position in the list of names but not one of the values, so there is no name
    // for it.
    EXPECT_EQ(shift->name_of(2), nullptr);
}

TEST_F(SceneTest, ListOfRecordsIsReadDumpedAndCopiedWithItsTemplate) {
    // Paths inside a template start with the template's own root name, here "Line", whatever the
    // instance is called later. The three stops cover a full record, a null reference and an
    // explicit zero.
    write("templates/Line.json", R"({"template": {"name": "Line",
        "components": [{"type": "Route", "fields": {
            "Stops": [{"Place": "Line/A", "Shift": "Reverse", "Wait": 2.5, "Marks": ["Line/A", "Line/B"]},
                      {"Place": null},
                      {"Place": "Line/B", "Wait": 0}],
            "Home": {"Place": "Line/B", "Shift": "Park"}}}],
        "children": [{"name": "A", "components": [{"type": "Marker"}]},
                     {"name": "B", "components": [{"type": "Marker"}]}]}})");
    // Two instances of one template, so a reference left pointing at the stored template or at the
    // other instance is noticed.
    SceneRead read = read_scene_text(world, resources(), R"({"objects": [
        {"name": "Line1", "template": "Line"}, {"name": "Line2", "template": "Line"}]})",
                                     "lines.json", "holder");
    ASSERT_TRUE(read.root) << (read.errors.empty() ? "" : read.errors[0].text());
    instantiate_scene(world, read);
    world.destroy_immediately(read.root);

    for (const char* line : {"Line1", "Line2"}) {
        SCOPED_TRACE(line);
        Object* a = world.find(std::string(line) + "/A");
        Object* b = world.find(std::string(line) + "/B");
        auto* route = world.find(line)->get_component<Route>();
        ASSERT_TRUE(a && b && route);
        ASSERT_EQ(route->Stops.size(), 3u);
        // References inside the records point into their own copy of the template.
        EXPECT_EQ(route->Stops[0].Place.get(), a);
        EXPECT_EQ(route->Stops[0].Shift, Gear::Reverse);
        EXPECT_FLOAT_EQ(route->Stops[0].Wait, 2.5f);
        ASSERT_EQ(route->Stops[0].Marks.size(), 2u);
        // The file names the object Line/B, and the list holds that object's Marker.
        EXPECT_EQ(route->Stops[0].Marks[1].get(), b->get_component<Marker>());
        // Fields a record leaves out keep their defaults.
        EXPECT_FALSE(route->Stops[1].Place);
        // The default is the one the record declares, Drive with value 3, and not the zero value,
        // Park.
        EXPECT_EQ(route->Stops[1].Shift, Gear::Drive);
        EXPECT_FLOAT_EQ(route->Stops[1].Wait, 1);
        // A written 0 differs from a field left out, which would give 1. It is also the lowest
        // value the field's range of 0 to 60 accepts.
        EXPECT_FLOAT_EQ(route->Stops[2].Wait, 0);
        EXPECT_EQ(route->Home.Place.get(), b);
        EXPECT_EQ(route->Home.Shift, Gear::Park);
    }

    std::ostringstream text;
    write_state(text, world, nullptr);
    json fields = find_object(json::parse(text.str()), "Line2")["components"][0]["fields"];
    // The dump names the instance's objects: what the template calls Line/A comes out as Line2/A.
    EXPECT_EQ(fields["Stops"][0], json::parse(R"({"Place": "Line2/A", "Shift": "Reverse", "Wait": 2.5,
                                                  "Marks": ["Line2/A", "Line2/B"]})"));
    // Every field of a record is dumped, including the ones the file left out, with their
    // defaults.
    EXPECT_EQ(fields["Stops"][1],
              json::parse(R"({"Place": null, "Shift": "Drive", "Wait": 1, "Marks": []})"));
    EXPECT_EQ(fields["Home"]["Place"], "Line2/B");
}

TEST_F(SceneTest, ARecordTakesOnlyAListWithAFittingValueForEachField) {
    Object* o = world.create_object("o");
    auto* route = o->add_component<Route>();
    const FieldDesc* home = route->type().field("Home");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->kind, FieldKind::Record);
    // A record is set from a list matched by position, in the order its fields are described:
    // Place, Shift, Wait, Marks.
    ASSERT_EQ(home->record_fields.size(), 4u);
    EXPECT_EQ(home->record_fields[1].kind, FieldKind::Enum);
    // An empty Value stands for a null reference, and 7 is Reverse. The list needs an entry for
    // Marks even when it has no items.
    EXPECT_TRUE(home->set(*route, Value(Value::List{Value(), Value(7), Value(3.0f), Value(Value::List{})})));
    EXPECT_EQ(route->Home.Shift, Gear::Reverse);
    EXPECT_FLOAT_EQ(route->Home.Wait, 3);
    // One value short, or a value that does not fit its field: refused, the record unchanged.
    EXPECT_FALSE(home->set(*route, Value(Value::List{Value(), Value(0), Value(5.0f)})));
    // Wait's 5 would fit, but 1 is not a value of Shift, so nothing from the list may be stored
    // and Wait stays at 3.
    EXPECT_FALSE(home->set(*route, Value(Value::List{Value(), Value(1), Value(5.0f), Value(Value::List{})})));
    EXPECT_FLOAT_EQ(route->Home.Wait, 3);
    // get returns the same form that set takes, one value per field.
    EXPECT_EQ(home->get(*route).as<Value::List>()->size(), 4u);
}

TEST_F(SceneTest, TemplateInstancedTwiceGivesIndependentCopies) {
    write("templates/Cart.json", R"({"template": {"name": "Cart",
        "components": [{"type": "Everything", "fields": {"Target": "Cart/Body", "Mark": "Cart/Body"}}],
        "children": [{"name": "Body", "components": [{"type": "Marker", "fields": {"Count": 1}}]}]}})");
    // An override's path starts below the instance's root, so it is "Body", while references
    // inside the template write "Cart/Body". Cart2 overrides the same child twice, once for a
    // component's fields and once for its placement.
    SceneRead read = read_scene_text(world, resources(), R"({"objects": [
        {"name": "Cart1", "template": "Cart", "position": [0, 0, 10]},
        {"name": "Cart2", "template": "Cart",
         "overrides": [{"path": "Body", "type": "Marker", "fields": {"Count": 7}},
                       {"path": "Body", "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]}]}]})",
                                     "two.json", "holder");
    ASSERT_TRUE(read.root) << (read.errors.empty() ? "" : read.errors[0].text());
    instantiate_scene(world, read);

    Object* body1 = world.find("Cart1/Body");
    Object* body2 = world.find("Cart2/Body");
    ASSERT_TRUE(body1 && body2);
    auto* e1 = world.find("Cart1")->get_component<Everything>();
    auto* e2 = world.find("Cart2")->get_component<Everything>();
    // Both references were written as "Cart/Body". Each must lead to the Body of its own instance,
    // as an object for Target and as that object's Marker for Mark.
    EXPECT_EQ(e1->Target.get(), body1);
    EXPECT_EQ(e2->Target.get(), body2);
    EXPECT_EQ(e1->Mark.get(), body1->get_component<Marker>());
    EXPECT_EQ(e2->Mark.get(), body2->get_component<Marker>());
    EXPECT_EQ(body1->get_component<Marker>()->Count, 1);
    EXPECT_EQ(body2->get_component<Marker>()->Count, 7);
    // Body has no offset of its own, so its world z of 10 comes from the position given to Cart1.
    EXPECT_FLOAT_EQ(body1->position().z, 10);
    // An override moves the object in its instance only.
    EXPECT_EQ(body1->local_position(), Vec3::zero());
    EXPECT_EQ(body1->local_scale(), Vec3::one());
    EXPECT_EQ(body2->local_position(), (Vec3{0, 1, 0}));
    EXPECT_NEAR(body2->local_euler_angles().y, 90, 1e-3);
    EXPECT_EQ(body2->local_scale(), (Vec3{2, 2, 2}));
    // The stored template is untouched by the overrides.
    Object* stored_body = resources().find_template("Cart")->find_child("Body");
    EXPECT_EQ(stored_body->get_component<Marker>()->Count, 1);
    EXPECT_EQ(stored_body->local_position(), Vec3::zero());
}

TEST_F(SceneTest, TemplatesAreFoundInTheirGroupFolders) {
    // The count tells the files apart: two templates share the name Elm and two share Ash, and the
    // count shows which file was loaded.
    auto named = [](const std::string& name, int count) {
        return R"({"template": {"name": ")" + name +
               R"(", "components": [{"type": "Marker", "fields": {"Count": )" + std::to_string(count) +
               "}}]}}";
    };
    for (const char* group : {"trees", "a", "b"})
        std::filesystem::create_directories(root / "templates" / group);
    write("templates/trees/Oak.json", named("Oak", 1));
    write("templates/Elm.json", named("Elm", 2));
    write("templates/trees/Elm.json", named("Elm", 3));
    // Group b is written before group a, so taking the first file created would give 4 and not the
    // expected 5.
    write("templates/b/Ash.json", named("Ash", 4));
    write("templates/a/Ash.json", named("Ash", 5));
    struct Case {
        const char* name;
        int count;  // 0: no such template
    };
    // A top-level file wins over a grouped one; between groups the first by name wins.
    for (Case c : {Case{"Oak", 1}, Case{"Elm", 2}, Case{"Ash", 5}, Case{"trees", 0}, Case{"Pine", 0}}) {
        SCOPED_TRACE(c.name);
        // has_template and find_template must agree, for names that exist and for names that do
        // not.
        EXPECT_EQ(resources().has_template(c.name), c.count != 0);
        Object* root = resources().find_template(c.name);
        ASSERT_EQ(root != nullptr, c.count != 0);
        if (root) EXPECT_EQ(root->get_component<Marker>()->Count, c.count);
    }
}

TEST_F(SceneTest, ProceduralAssetsAndBuildersAreFoundByName) {
    // The returned text is the error and an empty string means success. Pieces are numbered from
    // 0, so a count of 3 gives Piece0 to Piece2.
    scene::register_builder("row", [](Object& target, const scene::BuildArgs& args) -> std::string {
        auto it = args.find("count");
        if (it == args.end() || !it->second.is<int>()) return "\"count\" must be a whole number";
        for (int i = 0; i < it->second.to_int(); ++i) create_object("Piece" + std::to_string(i), &target);
        return {};
    });
    // No file stands behind "Hum". The fixture registers a function that makes the clip, and a
    // second lookup must return the same object.
    Clip* hum = resources().find<Clip>("Hum");
    ASSERT_TRUE(hum);
    EXPECT_EQ(resources().find<Clip>("Hum"), hum);  // built once
    SceneRead read = read_scene_text(
        world, resources(), R"({"objects": [{"name": "Row", "build": {"builder": "row", "count": 3}}]})",
        "row.json", "holder");
    ASSERT_TRUE(read.root);
    EXPECT_EQ(read.root->find_child("Row")->child_count(), 3);
    // The holder of the first read is still in the world, so this one gets a different name.
    SceneRead bad = read_scene_text(
        world, resources(), R"({"objects": [{"name": "Row", "build": {"builder": "row", "count": "x"}}]})",
        "row.json", "holder2");
    ASSERT_EQ(bad.errors.size(), 1u);
    // The full form of an error: file, object path, field, then the message, which here is the
    // builder's returned text unchanged.
    EXPECT_EQ(bad.errors[0].text(), "row.json: Row: build: \"count\" must be a whole number");
}

}  // namespace
}  // namespace pf::test
