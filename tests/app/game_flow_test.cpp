// The game as a player meets it, through the executable on a fresh store and by pointer input only:
// the start-up scene, the welcome popup and its claim, the menu, the settings page and back, Play, a
// level picked on the level page through "Loading" into the level, the way home from the level, the menu
// again and the exit popup's yes; then what the store holds and how the next launch starts.

#include <variant>

#include "app_fixture.h"
#include "platform/store.h"

namespace pf::test {
namespace {

using nlohmann::json;
using Stored = std::variant<int, std::string>;

bool shown(const json& dump, const std::string& path) {
    json o = object_in(dump, path);
    return !o.is_null() && o["active_in_hierarchy"].get<bool>();
}

// What each dump of the ride from the first launch to the menu and out shows.
struct Stage {
    double at;
    const char* scene;
    std::vector<std::string> shown, hidden;
};

const Stage k_stages[] = {
    {0.9, "Startup", {"Welcome/Panel/Claim"}, {"Startup/Loading"}},
    {2,
     "Menupage",
     {"Menu/Play", "Menu/Settings", "Backdrop/Coins/Amount"},
     {"Settings", "Garage", "Welcome"}},
    {3, "Menupage", {"Settings/Panel/Back"}, {"Menu"}},
    {4, "Menupage", {"Menu/Play"}, {"Settings"}},
    {5.4, "Theme1", {}, {}},
    {8, "Theme1", {"Hud/Pause"}, {"Hud/Pauseset"}},
    {9.5, "Theme1", {"Hud/Pauseset/pausesetcanvas/Homebutton"}, {"Hud/Quitpage"}},
    {10.5, "Theme1", {"Hud/Quitpage/Exityes"}, {}},
    {14, "Theme1", {"Hud/Levelfailset/Canvasset/Homebutton"}, {"Hud/Pauseset"}},
    {15.5, "Menupage", {"Menu/Play", "Menu/Settings"}, {"Settings", "Garage", "Exitpopup/Exitinnonet"}},
    {16.5, "Menupage", {"Exitpopup/Exitinnonet/Panel/Yes"}, {}},
};

TEST_F(AppTest, AFirstLaunchReachesALevelAndComesBackToTheMenuByTouchAlone) {
    std::string save = file("progress.db"), dump = file("dumps.json");
    std::string args = "--seconds 25 --save " + save + " --input " + std::string(COASTER_TEST_SCRIPTS) +
                       "/first_launch_to_a_level_and_back.json --dump " + dump;
    for (const Stage& s : k_stages) args += " --dump-at " + std::to_string(s.at);
    Ran r = launch(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("; the game ended itself there"), std::string::npos)
        << "the exit popup's yes ends the run: " << r.out;
    json dumps = json::parse(read(dump));
    ASSERT_EQ(dumps.size(), std::size(k_stages));
    for (size_t i = 0; i < dumps.size(); ++i) {
        const Stage& s = k_stages[i];
        SCOPED_TRACE("at " + std::to_string(s.at));
        EXPECT_EQ(dumps[i]["scene"]["name"], s.scene);
        for (const std::string& path : s.shown) EXPECT_TRUE(shown(dumps[i], path)) << path;
        for (const std::string& path : s.hidden) EXPECT_FALSE(shown(dumps[i], path)) << path;
    }
    // The welcome key is stored before the popup has dropped in; the claim grants nothing.
    EXPECT_EQ(dumps[0]["store"]["values"]["IsGotWelcomeGift"], "true");
    EXPECT_EQ(dumps[0]["store"]["values"]["SessionCount"], 1);
    EXPECT_FALSE(dumps[0]["store"]["values"].contains("Totalcash"));
    EXPECT_EQ(object_in(dumps[1], "Backdrop/Coins/Amount")["components"][1]["fields"]["Text"], "50000");
    // The level page started level 1 of theme 1 through the garage's level start, with the coaster on
    // show there.
    EXPECT_EQ(dumps[4]["selection"]["level"], 1);
    EXPECT_EQ(dumps[4]["selection"]["coaster"], 0);
    EXPECT_EQ(dumps[5]["selection"]["level"], 1);
    EXPECT_EQ(dumps[5]["selection"]["theme"], 1);
    EXPECT_EQ(dumps[5]["selection"]["coaster"], 0);
    EXPECT_EQ(dumps[5]["time_scale"], 1);
    EXPECT_EQ(dumps[6]["time_scale"], 0) << "paused";
    // Back in the menu, the level to play is theme 1's open-level count.
    EXPECT_EQ(dumps[9]["selection"]["level"], 1);
    EXPECT_EQ(dumps[9]["selection"]["upgrade_page_shown"], true);
    EXPECT_EQ(dumps[9]["time_scale"], 1);

    // The store the program closed: the launch keys and every first-run value of the menu.
    Store store(save);
    const std::pair<std::string, Stored> expected[] = {
        {"SessionCount", 1},
        {"IsGotWelcomeGift", std::string("true")},
        {"EnableFullScreen", 1},
        {"Engineunolcked1", std::string("100000000000000")},
        {"Engineunolckednew1", std::string("10000")},
        {"Totalcash", 50000},
        {"Collectedstars", 0},
        {"Sharepopuplevel4", std::string("false")},
        {"Sharepopuplevel12", std::string("false")},
        {"Sharepopuplevel20", std::string("false")},
        {"Themeunlocked", std::string("1000")},
        {"Levelsunlocked1", 1},
        {"Theme2levelsunlocked", 1},
        {"Theme3levelsunlocked", 1},
        {"Theme4levelsunlocked", 1},
        {"IsHandanimshown", std::string("true")},  // the garage refreshed itself when the menu opened
    };
    EXPECT_EQ(store.keys().size(), std::size(expected));
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store.has_key(key));
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_FALSE(store.is_string(key));
            EXPECT_EQ(store.get_int(key), *i);
        } else {
            EXPECT_EQ(store.get_string(key), std::get<std::string>(value));
        }
    }
}

// The next launch on that store skips the popup: the menu loads at once and the count goes on.
TEST_F(AppTest, TheNextLaunchGoesStraightToTheMenu) {
    std::string save = file("progress.db"), dump = file("dump.json"), log = file("log.txt");
    ASSERT_EQ(launch("--seconds 1 --save " + save).code, 0);
    Ran r = launch("--seconds 1 --save " + save + " --log " + log + " --dump " + dump + " --dump-at 0.5");
    ASSERT_EQ(r.code, 0) << r.err;
    json d = json::parse(read(dump))[0];
    EXPECT_EQ(d["scene"]["name"], "Menupage");
    EXPECT_TRUE(shown(d, "Menu/Play"));
    EXPECT_FALSE(shown(d, "Startup/Loading"));
    EXPECT_EQ(d["store"]["values"]["SessionCount"], 2);
    std::string lines = read(log);
    EXPECT_EQ(lines.find("Give welcome gift"), std::string::npos) << lines;
    EXPECT_NE(lines.find("------OpenMenuScene"), std::string::npos) << lines;
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// On a fresh store Play opens the theme page with theme 1 alone open; its entry opens theme 1's level
// list with level 1 alone open; level 1 loads theme 1's level 1 with the starter coaster through
// "Loading" at once.
TEST_F(AppTest, AThemeAndALevelPickedByTouchAreTheLevelThatOpens) {
    std::string save = file("progress.db"), dump = file("dumps.json");
    Ran r = launch("--seconds 9 --save " + save + " --input " + std::string(COASTER_TEST_SCRIPTS) +
                   "/theme_level_garage_play.json --dump " + dump +
                   " --dump-at 2.9 --dump-at 3.4 --dump-at 3.56 --dump-at 9");
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    ASSERT_EQ(dumps.size(), 4u);
    const std::string theme = "Themepage/Panel/Allthemes/Theme", level = "Levelpage/Levels1/Levelset/Level";
    EXPECT_FALSE(shown(dumps[0], "Menu"));
    EXPECT_EQ(object_in(dumps[0], "Themepage/Panel")["position"][1], 0) << "the theme page slid in";
    EXPECT_FALSE(shown(dumps[0], theme + "1/Lock"));
    for (const char* locked : {"2", "3", "4"})
        EXPECT_TRUE(shown(dumps[0], theme + locked + "/Lock")) << locked;
    EXPECT_TRUE(shown(dumps[1], "Levelpage/Levels1"));
    EXPECT_FALSE(shown(dumps[1], "Levelpage/Levels2"));
    EXPECT_FALSE(shown(dumps[1], level + "1/Lock"));
    for (const char* locked : {"2", "13", "25"})
        EXPECT_TRUE(shown(dumps[1], level + locked + "/Lock")) << locked;
    EXPECT_FALSE(shown(dumps[1], "Garage")) << "the garage stays hidden";
    EXPECT_EQ(dumps[2]["scene"]["name"], "Loading");
    EXPECT_EQ(dumps[2]["selection"]["level"], 1);
    EXPECT_EQ(dumps[2]["selection"]["level_index"], 1) << "level 1's button names content 1_1";
    EXPECT_EQ(dumps[3]["scene"]["name"], "Theme1");
    EXPECT_EQ(dumps[3]["selection"]["theme"], 1);
    EXPECT_EQ(dumps[3]["selection"]["level"], 1);
    EXPECT_EQ(dumps[3]["selection"]["offset"], 0);
    EXPECT_FALSE(object_in(dumps[3], "Mainengine1").is_null());
}

// On a fresh store the level page's garage shows the starter; the next coaster is unlocked with the
// garage's button, a share brings 10000 coins 3 s after its yes, the garage leads back to the level
// page, and level 1 opens with that coaster.
TEST_F(AppTest, ACoasterUnlockedInTheGarageIsTheOneTheLevelBuilds) {
    std::string save = file("progress.db"), dump = file("dumps.json");
    Ran r = launch(
        "--seconds 14 --save " + save + " --input " + std::string(COASTER_TEST_SCRIPTS) +
        "/garage_unlock_and_play.json --dump " + dump +
        " --dump-at 5 --dump-at 6 --dump-at 6.9 --dump-at 9.9 --dump-at 10.2 --dump-at 10.9 --dump-at 14");
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    ASSERT_EQ(dumps.size(), 7u);
    EXPECT_TRUE(shown(dumps[0], "Garage/Panel/Buybtn")) << "coaster 1 is locked";
    EXPECT_EQ(object_in(dumps[0], "Garage/Panel/Name")["components"][1]["fields"]["Text"], "PONY");
    EXPECT_FALSE(shown(dumps[1], "Garage/Panel/Buybtn"));
    EXPECT_TRUE(shown(dumps[1], "Garage/Panel/Playbtn"));
    EXPECT_EQ(object_in(dumps[2], "Sharepopup")["position"][1], 0) << "the offer is open";
    EXPECT_EQ(dumps[3]["store"]["values"]["Totalcash"], 50000);
    EXPECT_EQ(dumps[4]["store"]["values"]["Totalcash"], 60000);
    EXPECT_EQ(object_in(dumps[4], "Sharepopup")["position"][1], 15) << "closed and parked";
    EXPECT_FALSE(shown(dumps[5], "Garage"));
    EXPECT_TRUE(shown(dumps[5], "Levelpage/Levels1/Levelset/Level1"));
    EXPECT_EQ(dumps[6]["scene"]["name"], "Theme1");
    EXPECT_FALSE(object_in(dumps[6], "Mainengine2").is_null());
    EXPECT_TRUE(object_in(dumps[6], "Mainengine10").is_null());
    EXPECT_EQ(dumps[6]["store"]["values"]["Engineunolcked1"], "110000000000000");
    EXPECT_EQ(dumps[6]["store"]["values"]["Totalcash"], 60000);
}

}  // namespace
}  // namespace pf::test
