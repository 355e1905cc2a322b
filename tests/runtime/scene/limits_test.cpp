// Files and documents that would make the reader work without bound, and files that are not what
// they claim to be: each is one clear error, and nothing is loaded.
#include <sys/stat.h>

#include <algorithm>

#include "runtime/scene/json_file.h"
#include "runtime/scene/scene_reader.h"
#include "scene_fixture.h"

namespace pf::test {
namespace {

// `levels` objects, each the only child of the one before.
std::string nested_objects(int levels) {
    // Each level opens an object and a "children" list, and the outer document adds two more. 40
    // levels of objects are therefore 2 + 2 * 40 = 82 levels of JSON, under the JSON limit of 100,
    // so the object limit can be reached on its own.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// One root whose "build" argument holds `levels` nested lists.
std::string nested_lists(int levels) {
    // Four containers are already open around the innermost list: the document, the "objects"
    // list, the object and its "build". The JSON depth is `levels` + 4, which is why the passing
    // test below subtracts 4.
    return R"({"objects": [{"name": "Row", "build": {"builder": "Tally", "count": 1, "extra": )" +
           std::string(levels, '[') + std::string(levels, ']') + "}}]}";
}

// The count is passed as text, so a caller can write a number that no int or float could hold.
std::string tally(const std::string& count) {
    return R"({"objects": [{"name": "Row", "build": {"builder": "Tally", "count": )" + count + "}}]}";
}

// Fields with declared ranges.
struct Wheel : Component {
    float Radius = 1;
    Vec3 Size{1, 1, 1};
    int Gear = 0;
    static void describe(Describe<Wheel>& d) {
        // A range call applies to the field added just before it, so the order of the chain
        // matters. On the Vec3 it checks the three components one by one.
        d.field("Radius", &Wheel::Radius).positive().field("Size", &Wheel::Size).positive();
        d.field("Gear", &Wheel::Gear).between(-1, 5);
    }
};

// `fields` goes between the braces of the "fields" object, so callers pass bare pairs such as
// "Gear": 6.
std::string wheel(const std::string& fields) {
    return R"({"objects": [{"name": "Car", "components": [{"type": "Wheel", "fields": {)" + fields + "}}]}]}";
}

struct LimitTest : SceneTest {
    // GoogleTest builds a new fixture for each test, so both registrations run before each test
    // body here.
    LimitTest() {
        TypeRegistry::global().add<Wheel>("Wheel");
        // Makes "count" children below the object that holds it.
        scene::register_builder("Tally", [](Object& target, const scene::BuildArgs& args) -> std::string {
            // A builder reports failure by returning a message and success by returning an empty
            // string. The type is checked before to_int, so a text or fractional count becomes an
            // error.
            auto it = args.find("count");
            if (it == args.end() || !it->second.is<int>()) return "\"count\" must be a whole number";
            for (int i = 0; i < it->second.to_int(); ++i) target.world().create_object("Piece", &target);
            return {};
        });
    }

    // All documents read through here share the file name "Bad.json" and the holder name "holder".
    // The fixture's world outlives the call, so objects from a successful read stay until they are
    // destroyed.
    SceneRead read(const std::string& text) {
        return read_scene_text(world, resources(), text, "Bad.json", "holder");
    }
};

struct TextCase {
    const char* what;
    std::string scene;
    const char* path;  // null: not checked
    // Compared in every case, unlike the path: an empty string means the error must name no field.
    const char* field;
    const char* says;
};

// A failed ASSERT leaves this helper but not the calling test, so a loop over cases goes on to the
// next one. The size check has to come first because the lines after it read errors[0].
void expect_one_error(const SceneRead& r, const TextCase& c) {
    ASSERT_EQ(r.errors.size(), 1u) << r.errors[0].text() << "\n" << r.errors[1].text();
    if (c.path) {
        EXPECT_EQ(r.errors[0].path, c.path);
    }
    EXPECT_EQ(r.errors[0].field, c.field);
    // Looks for a fragment, so the rest of the wording can change without breaking the cases.
    EXPECT_NE(r.errors[0].message.find(c.says), std::string::npos) << r.errors[0].message;
    EXPECT_EQ(r.root, nullptr);
}

TEST_F(LimitTest, ValuesOutsideAFieldsRangeAreOneErrorEach) {
    // Each scene breaks one rule once. For a vector the message quotes the component at fault, -1,
    // and not the whole size.
    const TextCase cases[] = {
        {"zero where a positive number goes", wheel(R"("Radius": 0)"), "Car", "Wheel.Radius",
         "must be above 0, not 0"},
        {"a negative number where a positive one goes", wheel(R"("Radius": -2.5)"), "Car", "Wheel.Radius",
         "must be above 0, not -2.5"},
        {"one component of a size not positive", wheel(R"("Size": [1, -1, 1])"), "Car", "Wheel.Size",
         "must be above 0, not -1"},
        {"an int above its range", wheel(R"("Gear": 6)"), "Car", "Wheel.Gear", "must be from -1 to 5, not 6"},
        {"an int below its range", wheel(R"("Gear": -2)"), "Car", "Wheel.Gear",
         "must be from -1 to 5, not -2"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        expect_one_error(read(c.scene), c);
    }
    // The accepted side of each bound: positive() takes any size above zero, even 1e-30, and
    // between() includes its lower end.
    SceneRead edges = read(wheel(R"("Radius": 1e-30, "Size": [1e-3, 2, 3], "Gear": -1)"));
    // The streamed text is evaluated only when the check fails, so errors[0] is not touched when
    // the list is empty.
    EXPECT_TRUE(edges.errors.empty()) << edges.errors[0].text();
    // The upper end of Gear needs a document of its own, since one field cannot hold both ends.
    SceneRead top = read(wheel(R"("Gear": 5)"));
    EXPECT_TRUE(top.errors.empty()) << top.errors[0].text();
}

TEST_F(LimitTest, DocumentsPastALimitAreOneErrorAndLoadNothing) {
    // The counts sit just past their limits where that matters: Tally's 100000 pieces plus Row
    // make 100001 objects, 4294967296 is 2^32, and 3.5e38 is a little above the largest float,
    // about 3.4e38. JSON that nests too deep is an error of the whole document, so its path is
    // empty. A bad number inside a nested argument is reported under the argument's own name,
    // "build.extra".
    const TextCase cases[] = {
        {"objects nested deeper than JSON allows", nested_objects(10000), "", "",
         "nest deeper than 100 levels"},
        {"lists nested deeper than JSON allows", nested_lists(100000), "", "", "nest deeper than 100 levels"},
        {"objects nested deeper than objects may", nested_objects(k_max_object_depth + 1), nullptr, "",
         "objects nest deeper than 40 levels"},
        {"a builder making too many objects", tally(std::to_string(k_max_scene_objects)), "Row", "",
         "more than 100000 objects"},
        {"a builder argument past 32 bits", tally("4294967296"), "Row", "build.count",
         "does not fit in 32 bits"},
        {"a builder argument past a float", tally("1e39"), "Row", "build.count", "outside a float's range"},
        {"a nested builder argument past a float",
         R"({"objects": [{"name": "Row", "build": {"builder": "Tally", "count": 1, "extra": {"a": [1, 3.5e38]}}}]})",
         "Row", "build.extra", "outside a float's range"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        expect_one_error(read(c.scene), c);
        // The holder must be gone too, along with any objects made before the limit was met, such
        // as Tally's pieces.
        EXPECT_TRUE(world.roots().empty());
    }
}

TEST_F(LimitTest, DocumentsJustWithinTheLimitsLoad) {
    // The largest accepted documents: 40 levels of objects, 96 lists inside 4 other containers for
    // 100 levels of JSON, and 99999 pieces plus Row for 100000 objects.
    for (const std::string& scene : {nested_objects(k_max_object_depth), nested_lists(k_max_json_depth - 4),
                                     tally(std::to_string(k_max_scene_objects - 1))}) {
        SceneRead r = read(scene);
        EXPECT_TRUE(r.errors.empty()) << r.errors[0].text();
        ASSERT_TRUE(r.root);
        // Clears the tree before the next document is read, since all three go into the same
        // world.
        world.destroy_immediately(r.root);
    }
}

TEST_F(LimitTest, AFileWithVeryManyErrorsReportsTheFirstHundred) {
    std::string scene = R"({"objects": [)";
    // Every object has one bad layer, so the document holds 1000 separate errors.
    for (int i = 0; i < 1000; ++i) scene += std::string(i ? "," : "") + R"({"name": "A", "layer": 99})";
    SceneRead r = read(scene + "]}");
    // The extra entry is the closing notice. The last real error is at index k_max_scene_errors -
    // 1 and the notice is at the back.
    ASSERT_EQ(r.errors.size(), k_max_scene_errors + 1);
    EXPECT_EQ(r.errors[k_max_scene_errors - 1].field, "layer");
    EXPECT_NE(r.errors.back().message.find("more errors follow"), std::string::npos);
}

// Templates that instance templates: P0 is one object, Pk holds `copies` instances of Pk-1 (P the
// prefix). Returns the name of the top one.
std::string write_template_chain(SceneTest& t, const std::string& prefix, int levels, int copies) {
    auto name = [&](int k) { return prefix + std::to_string(k); };
    // The bottom of the chain instances nothing. With it, `levels` + 1 files are written, numbered
    // from 0.
    t.write("templates/" + name(0) + ".json", R"({"template": {"name": ")" + name(0) + R"("}})");
    for (int k = 1; k <= levels; ++k) {
        std::string children;
        // Every instance names the file one level down, so the object count is N(k) = 1 + copies *
        // N(k-1), while the files themselves stay small.
        for (int i = 0; i < copies; ++i)
            children += std::string(i ? "," : "") + R"({"name": "c)" + std::to_string(i) +
                        R"(", "template": ")" + name(k - 1) + R"("})";
        t.write("templates/" + name(k) + ".json",
                R"({"template": {"name": ")" + name(k) + R"(", "children": [)" + children + "]}}");
    }
    return name(levels);
}

TEST_F(LimitTest, TemplatesThatMultiplyOrNestTooDeepAreRefusedQuickly) {
    struct Case {
        const char* prefix;
        int levels, copies;
        const char* says;
    } cases[] = {
        {"Wide", 12, 4, "more than 100000 objects"},
        {"Tall", 20, 1, "more than 16 levels deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        std::string top = write_template_chain(*this, c.prefix, c.levels, c.copies);
        SceneRead r = read(R"({"objects": [{"name": "Top", "template": ")" + top + R"("}]})");
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].path, "Top");
        EXPECT_EQ(r.errors[0].field, "template");
        // The failure surfaces as a single error on the object that asked for the template, with
        // the cause from further down the chain quoted in the same message.
        EXPECT_NE(r.errors[0].message.find("cannot be loaded"), std::string::npos) << r.errors[0].message;
        EXPECT_NE(r.errors[0].message.find(c.says), std::string::npos) << r.errors[0].message;
        EXPECT_EQ(r.root, nullptr);
    }
}

TEST_F(LimitTest, TemplateChainsWithinTheLimitsLoad) {
    // A chain of k_max_template_nesting files, each instanced by the next.
    std::string top = write_template_chain(*this, "T", k_max_template_nesting - 1, 1);
    SceneRead r = read(R"({"objects": [{"name": "Top", "template": ")" + top + R"("}]})");
    EXPECT_TRUE(r.errors.empty()) << r.errors[0].text();
    EXPECT_TRUE(r.root);
}

TEST_F(LimitTest, ATemplateFileThatFailedIsNotReadAgain) {
    write("templates/Broken.json", R"({"template": {"name": "Broken", "layer": 99}})");
    SceneRead r =
        read(R"({"objects": [{"name": "A", "template": "Broken"}, {"name": "B", "template": "Broken"},
                                       {"name": "C", "template": "Broken"}]})");
    // Each instance still gets its own error with the cause in it, even though the file is read
    // once.
    ASSERT_EQ(r.errors.size(), 3u);
    for (const SceneError& e : r.errors)
        EXPECT_NE(e.message.find("Broken: layer: expected a whole number"), std::string::npos);
    // A failed read of the file leaves a log line, so counting those lines counts the reads.
    long reads = std::count_if(log_lines().begin(), log_lines().end(), [](const std::string& l) {
        return l.find("Broken.json: Broken: layer") != std::string::npos;
    });
    EXPECT_EQ(reads, 1);
}

TEST_F(LimitTest, ATemplateThatContainsItselfSaysSo) {
    write("templates/Loop.json",
          R"({"template": {"name": "Loop", "children": [{"name": "In", "template": "Loop"}]}})");
    SceneRead r = read(R"({"objects": [{"name": "Top", "template": "Loop"}]})");
    ASSERT_EQ(r.errors.size(), 1u);
    // The cycle has a message of its own and is not reported as templates nesting too deep.
    EXPECT_NE(r.errors[0].message.find("contains itself"), std::string::npos) << r.errors[0].message;
}

TEST_F(LimitTest, OnlyRegularFilesInsideTheContentFolderAreRead) {
    // The suffix is joined to the folder's own name, so this file lies beside the content folder
    // and not in it. It must be removed by hand at the end.
    std::filesystem::path outside = root.string() + "_outside.json";
    std::ofstream(outside) << R"({"template": {"name": "Leak"}})";
    std::filesystem::create_symlink(outside, root / "templates/Leak.json");
    // Reading /dev/zero never reaches an end, so the link has to be refused before its contents
    // are read.
    std::filesystem::create_symlink("/dev/zero", root / "scenes/Zero.json");
    // The link is made before its target exists, which create_symlink allows. Both ends are inside
    // the content folder, so this one must load.
    std::filesystem::create_symlink(root / "scenes/Real.json", root / "scenes/Alias.json");
    write("scenes/Real.json", R"({"objects": [{"name": "A"}]})");
    // Opening a pipe for reading normally blocks until a writer comes, so a reader that simply
    // opened it would hang this test.
    ASSERT_EQ(::mkfifo((root / "scenes/Fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directories(root / "scenes/Folder.json");
    // The padding alone is as long as the limit, and the JSON around it takes the file over. The
    // document is otherwise well formed, so size is the only reason to refuse it.
    write("scenes/Large.json",
          R"({"objects": [], "pad": ")" + std::string(k_max_data_file_bytes, ' ') + "\"}");
    // The scene file itself is fine. The link is behind the template it names, so this checks that
    // template files follow the same rule.
    write("scenes/Uses.json", R"({"objects": [{"name": "U", "template": "Leak"}]})");

    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"scenes/Zero.json", "outside the content folder"},
        {"scenes/Fifo.json", "not a regular file"},
        {"scenes/Folder.json", "it is a folder"},
        {"scenes/Large.json", "larger than the limit of 4194304 bytes"},
        {"scenes/Absent.json", "cannot read the file"},
        {"scenes/Uses.json", "outside the content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SceneRead r = read_scene_file(world, resources(), root / c.file);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_NE(r.errors[0].text().find(c.says), std::string::npos) << r.errors[0].text();
        EXPECT_EQ(r.root, nullptr);
    }
    SceneRead alias = read_scene_file(world, resources(), root / "scenes/Alias.json");
    EXPECT_TRUE(alias.errors.empty()) << alias.errors[0].text();
    std::filesystem::remove(outside);
}

TEST_F(LimitTest, TheValidatorRefusesWhatTheLoaderRefuses) {
    std::ofstream(root / "scenes/Deep.json") << nested_objects(10000);
    ASSERT_EQ(::mkfifo((root / "scenes/Fifo.json").c_str(), 0600), 0);
    write("scenes/Big.json", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})");
    for (const char* file : {"scenes/Deep.json", "scenes/Fifo.json", "scenes/Big.json"}) {
        SCOPED_TRACE(file);
        std::vector<SceneError> from_validator = validate_file(world, resources(), root / file);
        SceneRead from_loader = read_scene_file(world, resources(), root / file);
        ASSERT_EQ(from_validator.size(), 1u);
        ASSERT_EQ(from_loader.errors.size(), 1u);
        // Comparing the full text keeps the two entry points reporting the same file, place and
        // message.
        EXPECT_EQ(from_validator[0].text(), from_loader.errors[0].text());
    }
}

}  // namespace
}  // namespace pf::test
