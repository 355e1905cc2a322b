// The naming rule of the game folders: a name with capitals is one of the game's given names (kept in
// given_names.txt), a type or an enum value declared in the platform or the game, or a macro. Every
// name we invent for a function, field, variable or namespace is snake_case, so a run-together
// capitalised name such as `Findcars` in game code is always a given one. The names that given
// components describe for scene data and calls by name follow the same rule, and every component type
// is registered under its class name.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/boundary/name_scan.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using name_scan::code_only;

// The macro has to be defined by the build as a string; the folders scanned and the paths in the
// reports are relative to it.
const fs::path k_root = COASTER_SOURCE_DIR;
// The folders searched for stray names. A new game folder is checked only once it is listed here,
// and a listed folder that does not exist makes the directory iterator throw.
const char* const k_game_folders[] = {"ride", "camera_controls", "level_ui", "menus", "content", "autopilot"};

std::vector<fs::path> sources_in(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            out.push_back(entry.path());
    // Directory iteration has no fixed order, so sorting keeps the file order in failure reports
    // the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Each line is taken whole as one name, except for empty lines and those starting with `#`. Names
// are later compared exactly, so a stray space in the list would make its entry match nothing.
std::set<std::string> given_names() {
    std::set<std::string> names;
    std::istringstream in(test_support::read_file(k_root / "tests/boundary/given_names.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.insert(line);
    return names;
}

// Puts a space between names but none at the ends: `Big` and `Next` become "Big Next", and an
// empty list becomes the empty string that clean cases expect.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

// One snippet and what the scan should say about it; an empty `stray` means that nothing may be
// reported.
struct ScanCase {
    const char* what;
    const char* source;
    const char* stray;  // the names reported, in order of first use
};

// Given names in these cases: Movecart, Dragvalue.
const ScanCase k_scan_cases[] = {
    {"an invented run-together method", "void Findcars();", "Findcars"},
    {"an invented camelCase variable", "int leadCar = 0;", "leadCar"},
    {"given names", "void Movecart(); float Dragvalue;", ""},
    {"snake_case names and constants", "int find_cars(); constexpr int k_grace_seconds = 3;", ""},
    {"names in comments", "// Findcars\n/* Hitobstacle */ int a;", ""},
    {"names in strings and characters", "auto s = \"Findcars\"; char c = 'X'; auto w = L\"Wide\";", ""},
    {"a raw string with quotes and parentheses", "auto q = R\"sql(Findcars \"x\" (y))sql\"; int Late;",
     "Late"},
    {"preprocessor lines, continued ones too",
     "#include \"Rideheader.h\"\n#define TWO \\\n  Findcars\nint a;", ""},
    {"a macro name in use", "auto p = COASTER_CONTENT_DIR;", ""},
    {"declared types and their enum values",
     "class TrackPath {}; struct Ground; enum class Side : int { Left, Right = 1 }; using Fn = int;\n"
     "TrackPath t; Side s = Side::Right; Fn f;",
     ""},
    {"template parameters", "template <class T, typename Value> T first(Value v);", ""},
    {"a digit separator does not start a character literal", "int Big = 1'000; int Next;", "Big Next"},
    {"a quote in a character literal does not open a string", "char q = '\"'; int Stray;", "Stray"},
    {"each stray name once", "Findcars(); Findcars(); Sortbodies();", "Findcars Sortbodies"},
};

TEST(GameNames, TheScanReportsOnlyCapitalisedNamesThatAreNeitherGivenNorTypes) {
    const std::set<std::string> given = {"Movecart", "Dragvalue"};
    for (const ScanCase& c : k_scan_cases) {
        // Blanking comes first because both later scans read this text; otherwise words in strings
        // and comments would be taken for names or declarations.
        const std::string code = code_only(c.source);
        std::set<std::string> types;
        // The types come from the snippet itself, so `TrackPath` is accepted only because the same
        // snippet declares it.
        name_scan::add_type_names(code, types);
        EXPECT_EQ(joined(name_scan::stray_names(code, given, types)), c.stray) << c.what;
    }
}

TEST(GameNames, BlankingKeepsEveryLineBreakInPlace) {
    const std::string source =
        "int a; // note\n/* two\nlines */ auto s = \"x\";\n#define X \\\n  1\nint b;\n";
    const std::string code = code_only(source);
    // Stops the test on a length mismatch, since the loop below uses positions of `source` to
    // index `code`.
    ASSERT_EQ(code.size(), source.size());
    // Comparing the two tests for a line break catches both a lost break and an added one.
    for (size_t i = 0; i < source.size(); ++i) EXPECT_EQ(code[i] == '\n', source[i] == '\n') << i;
    // The name `X` and the `1` on its continued line are missing from this list because the whole
    // directive is blanked, as are both comments and the string.
    EXPECT_EQ(name_scan::identifiers(code), (std::vector<std::string>{"int", "a", "auto", "s", "int", "b"}));
}

TEST(GameNames, EveryCapitalisedNameInGameCodeIsGivenOrATypeOrAnEnumValue) {
    const std::set<std::string> given = given_names();
    // Without this check a missing or cut-off list would show up as a flood of stray names instead
    // of one clear message.
    ASSERT_GT(given.size(), 100u) << "the list of given names is missing";

    std::set<std::string> types;
    // Platform sources supply type names but are not themselves searched for stray ones.
    std::vector<fs::path> declaring = sources_in(k_root / "platform");
    for (const char* folder : k_game_folders)
        for (const fs::path& p : sources_in(k_root / folder)) declaring.push_back(p);
    // Types are gathered from all files before any file is judged, because a name may be used in
    // one folder and declared in another.
    for (const fs::path& p : declaring)
        name_scan::add_type_names(code_only(test_support::read_file(p)), types);

    // A file is added at most once per name, since `stray_names` drops repeats within a file. The
    // map also puts the report in name order.
    std::map<std::string, std::vector<std::string>> stray;  // name -> files
    for (const char* folder : k_game_folders)
        for (const fs::path& p : sources_in(k_root / folder))
            for (const std::string& name :
                 name_scan::stray_names(code_only(test_support::read_file(p)), given, types))
                stray[name].push_back(fs::relative(p, k_root).string());
    std::string report;
    for (const auto& [name, files] : stray) report += "\n  " + name + " in " + joined(files);
    EXPECT_TRUE(stray.empty()) << "names in the given names' style that are not given names (make them "
                                  "snake_case, or add a name the game's design gives to given_names.txt):"
                               << report;
}

// Writes the pairs as `Engine:Speed Engine:Maxspeed`, so that a whole result can be compared with
// one string in the case table.
std::string listed(const std::vector<name_scan::TypeName>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n.type + ":" + n.name;
    return out;
}

// A snippet and the pairs expected from it, in the format `listed` produces: order counts, and
// single spaces separate the pairs.
struct DescribeCase {
    const char* what;
    const char* source;
    const char* described;  // type:name, in order
};

// Between them the cases check where a body ends: `Later` stands in the function after it and must
// be left out, while `After` follows a quoted brace and must still be found.
const DescribeCase k_describe_cases[] = {
    {"a definition over several lines",
     "void Engine::describe(pf::Describe<Engine>& d) {\n    d.field(\"Speed\", &Engine::Speed)\n"
     "        .field(\"Maxspeed\", &Engine::Maxspeed);\n    d.method(\"Movecart\", &Engine::Movecart);\n}",
     "Engine:Speed Engine:Maxspeed Engine:Movecart"},
    {"comments and the functions after it are not read",
     "void Forwardmove::describe(pf::Describe<Forwardmove>& d) { d.method(\"Downforce\", &F::D); }\n"
     "// d.field(\"Ghost\", &F::g);\nvoid Forwardmove::update() { d.field(\"Later\", &F::l); }",
     "Forwardmove:Downforce"},
    {"braces inside the body, in a lambda and a string",
     "void A::describe(pf::Describe<A>& d) { d.method(\"Run\", [](A& a) { a.go(\"}\"); }).field(\"After\", "
     "&A::x); }",
     "A:Run A:After"},
};

TEST(GameNames, DescribedNamesAreReadFromTheDescribeDefinitionsOnly) {
    for (const DescribeCase& c : k_describe_cases)
        EXPECT_EQ(listed(name_scan::described_names(c.source)), c.described) << c.what;
    // The commented-out `Ghost` must not appear. `PointerDrag:Pointerdrag` shows that type and
    // name are both kept as written, which the comparison in the next test depends on.
    EXPECT_EQ(listed(name_scan::registrations(
                  "types.add<Engine>(\"Engine\");\n// add<Ghost>(\"Ghost\")\n"
                  "pf::TypeRegistry::global().add<game::PointerDrag>(\"Pointerdrag\");")),
              "Engine:Engine PointerDrag:Pointerdrag");
}

TEST(GameNames, GivenComponentsDescribeGivenNamesAndTypesRegisterUnderTheirClassNames) {
    const std::set<std::string> given = given_names();
    std::vector<fs::path> game_sources;
    for (const char* folder : k_game_folders)
        for (const fs::path& p : sources_in(k_root / folder)) game_sources.push_back(p);
    // Runtime sources join only the registration check; descriptions are read from the game
    // folders alone.
    std::vector<fs::path> sources = sources_in(k_root / "runtime");
    sources.insert(sources.end(), game_sources.begin(), game_sources.end());
    std::string report;
    // A described name is reported when its type is a given name and the name has capitals but is
    // not given. Names in snake_case pass, and types that are not in the list are not checked
    // here.
    for (const fs::path& p : game_sources)
        for (const auto& d : name_scan::described_names(test_support::read_file(p)))
            if (given.count(d.type) && name_scan::has_capitals(d.name) && !given.count(d.name))
                report += "\n  " + fs::relative(p, k_root).string() + ": " + d.type + " describes " + d.name +
                          ", which is not a given name";
    // The comparison is exact, capitals included, so registering `PointerDrag` as "Pointerdrag"
    // would be reported.
    for (const fs::path& p : sources)
        for (const auto& r : name_scan::registrations(test_support::read_file(p)))
            if (r.name != r.type)
                report +=
                    "\n  " + fs::relative(p, k_root).string() + ": " + r.type + " is registered as " + r.name;
    EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
