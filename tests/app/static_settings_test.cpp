// The statics a command line sets with --set: each reaches the game before its first scene opens,
// and each run in one process starts again from the start values.

#include <sstream>

#include "app/runner.h"
#include "app_fixture.h"
#include "level_ui/uicontrol.h"
#include "menus/loading_new.h"

namespace pf::test {
namespace {

using nlohmann::json;

Vec3 lead_position(const json& dump) {
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "Engineref" && c["fields"]["Isengine"] == true)
                return {o["position"][0].get<float>(), o["position"][1].get<float>(),
                        o["position"][2].get<float>()};
    return {-1e9f, -1e9f, -1e9f};
}

std::string text_of(const json& dump, const std::string& path) {
    json o = object_in(dump, path);
    if (o.is_null()) return "(absent)";
    for (const auto& c : o["components"])
        if (c["type"] == "Text") return c["fields"]["Text"];
    return "(no text)";
}

// The loading scene opens what `LoadingNew.Levelname` names, and only a scene of the build list: a
// name that is a path, or names nothing, leaves the player on the loading scene.
TEST_F(AppTest, TheLoadingSceneOpensTheSceneASetLevelnameNames) {
    struct Case {
        const char* name;
        const char* scene_after;
    } cases[] = {
        {"Testtrack", "Testtrack"},         {"Menupage", "Menupage"},   {"Theme9", "Loading"},
        {"../scenes/Testtrack", "Loading"}, {"/etc/passwd", "Loading"}, {"", "Loading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dump = file("dump.json");
        Ran r = launch("--scene Loading --seconds 2 --save " + file("p.db") + " --dump " + dump +
                       " --dump-at 1.9 --set 'LoadingNew.Levelname=" + c.name + "'");
        ASSERT_EQ(r.code, 0) << r.err;
        json d = json::parse(read(dump))[0];
        EXPECT_EQ(d["scene"]["name"], c.scene_after);
        if (std::string(c.scene_after) == "Loading")
            EXPECT_EQ(text_of(d, "Canvas/Loadingtext").rfind("Loading.", 0), 0u) << "the text goes on";
    }
}

// A level opened with a save point set starts the train there, as a retry does.
TEST_F(AppTest, ALevelOpenedWithASetSavePointStartsTheTrainThere) {
    struct Case {
        const char* settings;
        float z;
    } cases[] = {
        {"", 20},
        {"--set UIcontrol.Savepointpos=0,4,40", 40},
        {"--set UIcontrol.Savepointpos=0,4,40 --set UIcontrol.Savepointpos=0,0,0", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::string dump = file("dump.json");
        Ran r = launch("--scene Testcourse --level 1 --seconds 1 --save " + file("p.db") + " --dump " + dump +
                       " " + c.settings);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NEAR(lead_position(json::parse(read(dump))).z, c.z, 1);
    }
}

// The menu opened with the return-from-a-level flag set takes the theme's open-level count, as it
// does when a level is left.
TEST_F(AppTest, TheMenuOpenedAsAfterALevelReadsTheThemesLevelCount) {
    struct Case {
        const char* settings;
        int level;
    } cases[] = {
        {"", 45},
        {"--set Menupage.IsUpgradepageshown=true --set Menupage.Themeselected=1", 1},
        {"--set Menupage.IsUpgradepageshown=true --level 9 --theme 4", 1},
        {"--level 9", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::string dump = file("dump.json");
        Ran r = launch("--scene Menupage --seconds 0.5 --save " + file("p.db") + " --dump " + dump + " " +
                       c.settings);
        ASSERT_EQ(r.code, 0) << r.err;
        json d = json::parse(read(dump));
        EXPECT_EQ(d["selection"]["level"], c.level);
        EXPECT_EQ(d["selection"]["upgrade_page_shown"], true);
    }
}

// Statics a run set are back at their start values when the next run in the same process starts.
TEST_F(AppTest, StaticsSetForOneRunStartAgainInTheNext) {
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"coaster",  "--headless", "--scene", "Testtrack",
                                         "--frames", "1",          "--save",  file("p.db")};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        RunOptions o;
        std::string error;
        ASSERT_TRUE(parse_options(int(argv.size()), argv.data(), o, error)) << error;
        std::ostringstream out, err;
        ASSERT_EQ(run_coaster(o, out, err), 0) << err.str();
    };
    run({"--set", "LoadingNew.Levelname=Theme3", "--set", "UIcontrol.Savepointpos=1,2,3", "--set",
         "UIcontrol.Savepointrot=0,90,0"});
    EXPECT_EQ(LoadingNew::Levelname, "Theme3");
    EXPECT_EQ(UIcontrol::Savepointpos, (Vec3{1, 2, 3}));
    EXPECT_EQ(UIcontrol::Savepointrot, (Vec3{0, 90, 0}));
    run({});
    EXPECT_EQ(LoadingNew::Levelname, "Level");
    EXPECT_EQ(UIcontrol::Savepointpos, Vec3::zero());
    EXPECT_EQ(UIcontrol::Savepointrot, Vec3::zero());
}

}  // namespace
}  // namespace pf::test
