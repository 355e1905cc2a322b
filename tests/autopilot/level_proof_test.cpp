// Every level content of the level scenes played by the autopilot through the executable, with the
// first coaster and with the fastest: each is won with time to spare, the early ones with three stars,
// and the mistakes a level is built to punish end it: the fastest coaster at full throttle leaves the
// rails, and the other branch at a junction crashes. The levels are read from the scenes' level lists,
// so every level a scene holds is played, one test case each.

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/app_fixture.h"

namespace pf::test {
namespace {

using nlohmann::json;

struct Level {
    std::string scene;
    int theme = 0;   // 0: a scene outside the themes
    int index = 0;   // in the scene's level list
    int number = 1;  // the level number it is played as
    int coaster = 0;
};

void PrintTo(const Level& l, std::ostream* os) {
    *os << l.scene << " level " << l.number << " (content " << l.index << "), coaster " << l.coaster;
}

constexpr int k_first_coaster = 0;
constexpr int k_fastest_coaster = 14;
// A won level leaves at least this share of its time limit; the first levels of a theme give three stars.
constexpr double k_least_time_left = 0.15;
constexpr int k_early_levels = 5;
// The sideways pull a winning ride stays under: the amber of the ride readout's bar, below the red
// from which coasters leave the rails.
constexpr double k_winning_peak_sideways = 1.9;

// The level list of a scene: the entries of its `Enablelevel`, each naming a level content.
std::vector<std::string> level_list(const std::string& scene) {
    std::ifstream f(std::string(COASTER_CONTENT_SCENES) + "/" + scene + ".json");
    json doc = json::parse(f, nullptr, false);
    if (doc.is_discarded()) return {};
    for (const json& o : doc["objects"])
        for (const json& c : o.value("components", json::array()))
            if (c["type"] == "Enablelevel") return c["fields"]["Alllevels"].get<std::vector<std::string>>();
    return {};
}

std::vector<Level> all_levels() {
    std::vector<Level> out;
    struct Scene {
        const char* name;
        int theme;
    } scenes[] = {{"Testcourse", 0}, {"Tutorialcourse", 1}, {"Theme1", 1},
                  {"Theme2", 2},     {"Theme3", 3},         {"Theme4", 4}};
    for (const Scene& s : scenes) {
        // Each content is played once, as the next level number; a list that names a content twice
        // (so that the level number itself indexes it) opens it by its last entry.
        std::vector<std::string> list = level_list(s.name);
        int number = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i + 1 < list.size() && list[i + 1] == list[i]) continue;
            ++number;
            for (int coaster : {k_first_coaster, k_fastest_coaster})
                out.push_back({s.name, s.theme, static_cast<int>(i), number, coaster});
        }
    }
    return out;
}

std::string case_name(const testing::TestParamInfo<Level>& info) {
    const Level& l = info.param;
    return l.scene + "Level" + std::to_string(l.number) +
           (l.coaster == k_fastest_coaster ? "FastestCoaster" : "FirstCoaster");
}

struct Outcome {
    bool won = false;
    double took = 0, limit = 0;
    int stars = 0;
    bool crashed = false;
    int bends = 0;             // curves and crests the autopilot slowed down for
    int junctions = 0;         // junctions it came to
    int retries = 0;           // fail screens it retried from (a retry starts the level's time again)
    double peak_sideways = 0;  // g, from the ride report
    std::string end_line;      // the report's account of how the ride ended, if it ended badly
};

class LevelProofTest : public AppTest, public testing::WithParamInterface<Level> {
protected:
    Outcome play(const std::string& extra) {
        const Level& l = GetParam();
        static const int offsets[] = {0, 0, 21, 42, 63};
        std::string store = file("p.db"), dump = file("dump.json");
        std::filesystem::remove(store);
        std::string args = "--scene " + l.scene + " --level-index " + std::to_string(l.index) +
                           " --coaster " + std::to_string(l.coaster) + " --seconds 900 --seed 1 --save " +
                           store + " --dump " + dump + " --log " + file("log.txt") + " --report " +
                           file("report.json") + " " + extra;
        // A theme's level scene opens the level its button names; the test course keeps the game's start
        // choice, a level of three stations.
        if (l.theme)
            args += " --level " + std::to_string(l.number) + " --theme " + std::to_string(l.theme) +
                    " --offset " + std::to_string(offsets[l.theme]);
        Ran r = launch(args);
        Outcome o;
        EXPECT_EQ(r.code, 0) << r.err;
        float took = 0, limit = 0, left = 0;
        size_t at = r.out.find("autopilot: the level was won in ");
        if (at != std::string::npos &&
            std::sscanf(r.out.c_str() + at, "autopilot: the level was won in %f s of its %f s, %f s left",
                        &took, &limit, &left) == 3)
            o = {true, took, limit};
        at = r.out.find("; it slowed for ");
        if (at == std::string::npos ||
            std::sscanf(r.out.c_str() + at,
                        "; it slowed for %d curves or crests and came to %d junctions; %d retries", &o.bends,
                        &o.junctions, &o.retries) != 3)
            ADD_FAILURE() << "no autopilot line in " << r.out;
        json end = json::parse(read(dump), nullptr, false);
        if (end.is_discarded()) return ADD_FAILURE() << "no dump", o;
        o.stars = end["store"]["values"].value("Collectedstars", 0);
        json report = json::parse(read(file("report.json")), nullptr, false);
        if (report.is_discarded()) return ADD_FAILURE() << "no ride report", o;
        o.peak_sideways = report["peak_sideways_g"];
        for (const json& e : report["events"])
            if (e["kind"] == "ride end") o.end_line = e["line"];
        for (const json& obj : end["objects"])
            for (const json& c : obj["components"])
                if (c["type"] == "Engine") o.crashed = c["fields"]["Iscrashed"];
        return o;
    }
};

// The level is won with time to spare (three stars on the early ones). Where that ride slows the
// fastest coaster for a curve or a crest, full throttle throws it off the rails; where it comes to a
// junction, the other branch crashes (whatever the coaster, so that is played with the first one).
TEST_P(LevelProofTest, TheAutopilotWinsItAndTheLevelsMistakeEndsIt) {
    const Level& l = GetParam();
    Outcome win = play("--autopilot");
    ASSERT_TRUE(win.won) << "the autopilot did not win the level";
    // Won at the first attempt: the ride never ended on the fail screen.
    EXPECT_EQ(win.retries, 0) << win.end_line;
    EXPECT_EQ(win.end_line, "") << "the winning ride ended on the fail screen first";
    EXPECT_LE(win.took, win.limit * (1 - k_least_time_left))
        << "won in " << win.took << " s of " << win.limit;
    EXPECT_GE(win.stars, 1);
    if (l.number <= k_early_levels) EXPECT_EQ(win.stars, 3) << "won in " << win.took << " s of " << win.limit;
    // The careful ride stays clear of the pull that throws trains off (about 2.3 g sideways).
    EXPECT_LT(win.peak_sideways, k_winning_peak_sideways)
        << "the winning ride pulled " << win.peak_sideways << " g";

    if (l.coaster == k_fastest_coaster) {
        // Theme 1 opens with the two tutorial levels, which teach the controls and punish no speed.
        if (l.theme == 1 && l.number <= 2) return;
        if (win.bends == 0) return;  // no curve or crest to slow down for before the end
        Outcome o = play("--autopilot-mistake full-throttle");
        EXPECT_FALSE(o.won) << "full throttle through every curve won the level";
        EXPECT_TRUE(o.crashed);
        EXPECT_EQ(read(file("log.txt")).find("Crashed now"), std::string::npos)
            << "the train hit something instead of leaving the rails";
        // The report tells it as speed: too fast into a curve, or flying off over a crest.
        EXPECT_TRUE(o.end_line.starts_with("Too fast into the curve") ||
                    o.end_line.starts_with("Flew off the track"))
            << o.end_line;
    } else if (win.junctions > 0) {
        Outcome o = play("--autopilot-mistake wrong-branch");
        EXPECT_FALSE(o.won) << "the wrong branch at every junction won the level";
        EXPECT_TRUE(o.crashed);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelProofTest, testing::ValuesIn(all_levels()), case_name);

}  // namespace
}  // namespace pf::test
