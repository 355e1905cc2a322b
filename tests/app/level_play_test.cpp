// Whole level runs through the executable, driven only by pointer events on the HUD, as a player
// would drive them. The scripts are timed for the starter coaster, which every ride picks.

#include <cmath>

#include "app_fixture.h"
#include "platform/math.h"

namespace pf::test {
namespace {

using nlohmann::json;

// The lead car's state in one dump: its world position and whether the train has crashed.
struct Lead {
    Vec3 position;
    bool crashed = false;
    int stations = 0;  // finish stations reached (the HUD's count)
    bool complete = false;
};

Lead lead_in(const json& dump) {
    Lead out;
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"]) {
            if (c["type"] == "Engine") out.crashed = c["fields"]["Iscrashed"];
            if (c["type"] == "UIcontrol") {
                out.stations = c["fields"]["Checkleveltarget"];
                out.complete = c["fields"]["Islevelcomplete"];
            }
            if (c["type"] == "Engineref" && c["fields"]["Isengine"] == true) {
                auto p = o["position"];
                out.position = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
            }
        }
    return out;
}

bool active(const json& dump, const std::string& path) {
    json o = object_in(dump, path);
    return !o.is_null() && o["active"] == true;
}

// Full throttle, a brake at the hold before the first station to be let go, full again, the steer
// held right for the first junction (the through track ends at the obstacle), three stations.
TEST_F(AppTest, TheTestLevelCanBeRiddenToItsLastStation) {
    std::string dump = file("dump.json"), log = file("log.txt");
    Ran r = launch("--scene Testcourse --coaster 0 --seconds 90 --save " + file("p.db") + " --input " +
                   std::string(COASTER_TEST_SCRIPTS) + "/ride_to_the_last_station.json --dump " + dump +
                   " --dump-at 40 --dump-at 90 --log " + log);
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    EXPECT_GT(lead_in(dumps[0]).position.x, 20) << "the first junction sent the train right";
    Lead last = lead_in(dumps[1]);
    EXPECT_FALSE(last.crashed);
    EXPECT_EQ(last.stations, 3);
    EXPECT_TRUE(last.complete);
    EXPECT_NE(read(log).find("Levelcomplete"), std::string::npos) << "the results scene was asked for";
    // Every station hid its waiting car; the train left the first two through their opened gates.
    struct Station {
        const char* path;
        bool gate_open;
    } stations[] = {{"Levels/Level1/Station1", true},
                    {"Levels/Level1/Station2", true},
                    {"Levels/Level1/Station3", false}};
    for (const Station& st : stations) {
        const std::string at = st.path;
        json car = object_in(dumps[1], at + "/Cartobj");
        json bar = object_in(dumps[1], at + "/Gate/Bar");
        ASSERT_FALSE(car.is_null() || bar.is_null()) << at;
        EXPECT_FALSE(car["active"].get<bool>()) << at;
        ASSERT_EQ(bar["components"][0]["type"], "BoxCollider") << at;
        EXPECT_EQ(bar["components"][0]["enabled"].get<bool>(), !st.gate_open) << at;
    }
}

// Each way of leaving the track by steering ends the ride: through the first junction unswitched
// into the obstacle, or left at the second junction onto the dead-end siding and off its end.
TEST_F(AppTest, TheTestLevelFailsWhereTheSteeringSendsTheTrainOffTheCourse) {
    struct Case {
        const char* script;
        double at;
        float min_z, max_z;  // where along the level the lead car stands when it is over
        bool hit;            // the train hit the solid obstacle, whose hit plays the crash clip
    } cases[] = {
        {"miss_the_first_junction.json", 45, 200, 220, true},
        {"take_the_dead_end_siding.json", 72, -120, -60, false},
    };
    for (const Case& c : cases) {
        std::string dump = file("dump.json");
        Ran r = launch("--scene Testcourse --coaster 0 --seconds " + std::to_string(c.at) + " --save " +
                       file("p.db") + " --input " + std::string(COASTER_TEST_SCRIPTS) + "/" + c.script +
                       " --dump " + dump + " --log " + file("log.txt"));
        ASSERT_EQ(r.code, 0) << c.script << ": " << r.err;
        json end = json::parse(read(dump));
        Lead lead = lead_in(end);
        EXPECT_TRUE(lead.crashed) << c.script;
        EXPECT_TRUE(active(end, "Hud/Levelfailset")) << c.script;
        EXPECT_GT(lead.position.z, c.min_z) << c.script;
        EXPECT_LT(lead.position.z, c.max_z) << c.script;
        const std::string log = read(file("log.txt"));
        if (c.hit) {
            EXPECT_NE(log.find("Crashed now..."), std::string::npos) << c.script;
        }
        EXPECT_EQ(log.find("Crashed now..trig"), std::string::npos)
            << c.script << ": no obstacle is a volume";
    }
}

// The first level won by input alone on a store the menu has set up: the finish opens the results,
// which credit three stars, the level's coins and the second level before any button is pressed;
// the results' home button then goes through the loading scene to the menu.
TEST_F(AppTest, AWonLevelShowsItsResultsAndTheStoreHoldsTheCredits) {
    const std::string store = file("p.db"), dump = file("dump.json");
    ASSERT_EQ(launch("--scene Menupage --seconds 1 --save " + store).code, 0);
    Ran r = launch("--scene Testcourse --coaster 0 --level 1 --seconds 42 --save " + store + " --input " +
                   std::string(COASTER_TEST_SCRIPTS) + "/win_the_first_level.json --dump " + dump +
                   " --dump-at 37 --dump-at 42");
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    const json& results = dumps[0];
    EXPECT_EQ(results["scene"]["name"], "Levelcomplete");
    for (const char* star : {"Levelcompletegrp/Star1", "Levelcompletegrp/Star2", "Levelcompletegrp/Star3"})
        EXPECT_TRUE(active(results, star)) << star;
    const json& values = results["store"]["values"];
    EXPECT_EQ(values["Collectedstars"], 3) << "finished with more than half the time left";
    EXPECT_EQ(values["Totalcash"], 50000 + 100) << "the first-run coins and level 1's reward";
    EXPECT_EQ(values["Levelsunlocked1"], 2);
    const json& menu = dumps[1];
    EXPECT_EQ(menu["scene"]["name"], "Menupage");
    EXPECT_EQ(menu["store"]["values"], values) << "nothing more was credited on the way";
}

// Through a whole ride the camera stays above the ground, which reaches past the far clip from
// wherever the train goes.
TEST_F(AppTest, TheRideCameraStaysAboveTheGroundAndTheGroundReachesPastTheFarClip) {
    std::string dump = file("dump.json");
    std::string at;
    for (int t = 1; t <= 88; ++t) at += " --dump-at " + std::to_string(t);
    Ran r = launch("--scene Testcourse --coaster 0 --seconds 88 --save " + file("p.db") + " --input " +
                   std::string(COASTER_TEST_SCRIPTS) + "/ride_to_the_last_station.json --dump " + dump + at);
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    for (const json& d : dumps) {
        json camera = object_in(d, "Ridecamera");
        json ground = object_in(d, "Levels/Level1/Ground");
        ASSERT_FALSE(camera.is_null() || ground.is_null());
        const float far = camera["components"][0]["fields"]["Farclip"];
        const Lead lead = lead_in(d);
        EXPECT_GT(camera["position"][1].get<float>(), 1.5f) << "at " << d["unscaled_time"];
        for (int axis : {0, 2}) {
            const float middle = ground["position"][axis],
                        half = ground["local_scale"][axis].get<float>() / 2;
            const float p = axis == 0 ? lead.position.x : lead.position.z;
            EXPECT_LT(middle - half, p - far) << axis << " at " << d["unscaled_time"];
            EXPECT_GT(middle + half, p + far) << axis << " at " << d["unscaled_time"];
        }
    }
}

// The computer train starts as the train comes into the second station and crosses the line ahead of
// it: leaving the station at once runs into its side and crashes the train, the crash point (where the
// camera looks) at the contact; waiting there a moment lets it pass, and it stops on its own track
// beyond the crossing.
TEST_F(AppTest, TheComputerTrainCrashesAPlayerWhoDoesNotWaitForIt) {
    struct Case {
        const char* script;
        double at;
        bool crashed;
    } cases[] = {{"ride_into_the_computer_train.json", 80.5, true},
                 {"ride_to_the_last_station.json", 90, false}};
    const std::string computer = "Levels/Level1/Computertrains/Crossingtrain";
    for (const Case& c : cases) {
        std::string dump = file("dump.json");
        Ran r = launch("--scene Testcourse --coaster 0 --seconds " + std::to_string(c.at) + " --save " +
                       file("p.db") + " --input " + std::string(COASTER_TEST_SCRIPTS) + "/" + c.script +
                       " --dump " + dump + " --dump-at 74 --dump-at " + std::to_string(c.at));
        ASSERT_EQ(r.code, 0) << c.script << ": " << r.err;
        json dumps = json::parse(read(dump));
        json started = object_in(dumps[0], computer);
        ASSERT_FALSE(started.is_null()) << c.script;
        EXPECT_EQ(started["components"][0]["fields"]["Isstart"], true) << c.script;
        EXPECT_FALSE(lead_in(dumps[0]).crashed) << c.script;
        const json& end = dumps[1];
        EXPECT_EQ(lead_in(end).crashed, c.crashed) << c.script;
        json computer_lead = object_in(end, computer + "/Cart1/EngineBase");
        ASSERT_FALSE(computer_lead.is_null()) << c.script;
        const float computer_z = computer_lead["position"][2];
        if (c.crashed) {
            json mark = object_in(end, "Crashedpos");
            ASSERT_FALSE(mark.is_null());
            Vec3 at{mark["position"][0], mark["position"][1], mark["position"][2]};
            EXPECT_LT(distance(at, {135, 4.5f, -89.07f}), 4)
                << "the crash point is the contact at the crossing";
        } else {
            EXPECT_EQ(lead_in(end).stations, 3) << c.script;
            EXPECT_LT(computer_z, -100) << "the computer train stands beyond the crossing";
            EXPECT_GT(computer_lead["position"][1].get<float>(), 4) << "on its own rails";
        }
    }
}

// The same input and seed give the same ride, bit for bit: every object and every field alike.
TEST_F(AppTest, TheSameScriptedRideTwiceGivesTheSameStateExactly) {
    std::vector<json> ends;
    for (const char* name : {"a.json", "b.json"}) {
        std::string dump = file(name);
        Ran r = launch("--scene Testcourse --coaster 0 --seconds 20 --seed 7 --save " +
                       file(std::string(name) + ".db") + " --input " + std::string(COASTER_TEST_SCRIPTS) +
                       "/ride_to_the_last_station.json --dump " + dump);
        ASSERT_EQ(r.code, 0) << r.err;
        ends.push_back(json::parse(read(dump)));
    }
    EXPECT_GT(lead_in(ends[0]).position.z, 90) << "the train went somewhere";
    EXPECT_TRUE(ends[0]["objects"] == ends[1]["objects"]);
}

// Full throttle past the first save point, pause, quit page, "Exityes" crashes the train; the fail
// screen's retry goes through the loading scene and reopens the level with the train at that save point.
TEST_F(AppTest, RetryFromTheFailScreenReopensTheLevelAtTheLastSavePoint) {
    std::string dump = file("dump.json");
    Ran r = launch("--scene Theme2 --coaster 0 --level 1 --seconds 36 --save " + file("p.db") + " --input " +
                   std::string(COASTER_TEST_SCRIPTS) + "/quit_after_the_save_point_and_retry.json --dump " +
                   dump + " --dump-at 23.9 --dump-at 25.5 --dump-at 29.9 --dump-at 36");
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    ASSERT_EQ(dumps.size(), 4u);
    const json* savepoint = nullptr;
    for (const auto& o : dumps[0]["objects"])
        if (o["path"] == "Levels/Level1/Content/Savepoint1") savepoint = &o;
    ASSERT_TRUE(savepoint);
    const json& p = (*savepoint)["position"];
    const Vec3 savepoint_at{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    const json* spawn_object = nullptr;
    for (const auto& o : dumps[0]["objects"])
        if (o["path"] == "Levels/Level1/Content/Spawn") spawn_object = &o;
    ASSERT_TRUE(spawn_object);
    const json& s = (*spawn_object)["position"];
    const Vec3 spawn{s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
    auto flat = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    ASSERT_GT(flat(savepoint_at, spawn), 10);

    EXPECT_GT(flat(lead_in(dumps[0]).position, spawn), flat(savepoint_at, spawn) + 1)
        << "the train is past the first save point";
    EXPECT_TRUE(active(dumps[1], "Hud/Quitpage"));
    EXPECT_EQ(dumps[1]["time_scale"], 0);
    EXPECT_TRUE(lead_in(dumps[2]).crashed);
    EXPECT_TRUE(active(dumps[2], "Hud/Levelfailset"));

    const json& reopened = dumps[3];
    EXPECT_EQ(reopened["scene"]["name"], "Theme2");
    Lead lead = lead_in(reopened);
    EXPECT_FALSE(lead.crashed);
    EXPECT_LT(flat(lead.position, savepoint_at), 0.5) << "the train starts again at the save point";
    EXPECT_FALSE(active(reopened, "Hud/Levelfailset"));
}

// The throttle left at the top by the crashed attempt does not drive the reopened level: it reads 0
// from the level's first frame, so the held train's drive stays at 0 until the controls show.
TEST_F(AppTest, AfterARetryTheThrottleIsAtRestUntilTheControlsShow) {
    std::string dump = file("dump.json");
    Ran r = launch("--scene Theme2 --coaster 0 --level 1 --seconds 33 --save " + file("p.db") + " --input " +
                   std::string(COASTER_TEST_SCRIPTS) + "/quit_after_the_save_point_and_retry.json --dump " +
                   dump + " --dump-at 26.5 --dump-at 30.4 --dump-at 32.1");
    ASSERT_EQ(r.code, 0) << r.err;
    json dumps = json::parse(read(dump));
    ASSERT_EQ(dumps.size(), 3u);
    auto applyspeed = [](const json& d) {
        for (const auto& o : d["objects"])
            for (const auto& c : o["components"])
                if (c["type"] == "Engine") return c["fields"]["Applyspeed"].get<float>();
        return -1.0f;
    };
    EXPECT_GT(applyspeed(dumps[0]), 1) << "the crashed attempt drove at full throttle";
    for (size_t i = 1; i < dumps.size(); ++i) {
        EXPECT_EQ(dumps[i]["scene"]["name"], "Theme2");
        EXPECT_FALSE(active(dumps[i], "Hud/Verticalset")) << i;
        EXPECT_FALSE(lead_in(dumps[i]).crashed) << i;
        EXPECT_EQ(applyspeed(dumps[i]), 0) << i;
    }
    EXPECT_NEAR(lead_in(dumps[2]).position.z, lead_in(dumps[1]).position.z, 0.01);
}

// A dump shows every field of the train's data model, its reference to the throttle control too.
TEST_F(AppTest, TheTrainsDumpHoldsEveryFieldOfItsDataModel) {
    std::string dump = file("dump.json");
    Ran r = launch("--scene Testcourse --seconds 1 --save " + file("p.db") + " --dump " + dump);
    ASSERT_EQ(r.code, 0) << r.err;
    json end = json::parse(read(dump));
    json fields;
    for (const auto& o : end["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "Engine") fields = c["fields"];
    ASSERT_FALSE(fields.is_null());
    for (const char* name : {"Speed",
                             "Maxspeed",
                             "Myrigidbody",
                             "Totalrigids",
                             "Alljoints",
                             "AllBases",
                             "Allwheels",
                             "Allpos",
                             "_engineref",
                             "_controldrag",
                             "Iscrashed",
                             "Isstop",
                             "Isslowdown",
                             "Jointcount",
                             "Pointcount",
                             "Isbrake",
                             "Enginespeed",
                             "Nooftrailers",
                             "Crashedpos",
                             "Applyspeed",
                             "Secondsleft",
                             "Enginesound",
                             "Brakesound",
                             "Airsound",
                             "Crashsound",
                             "Brakesoundclips",
                             "Airsoundclips",
                             "Crashsoundclip",
                             "Falloftracksoundclip",
                             "Pitchvalue",
                             "Direction",
                             "_Helpref",
                             "Triggerobj",
                             "_Speedlinesparticle",
                             "_Airparticle"})
        EXPECT_TRUE(fields.contains(name)) << name;
    EXPECT_EQ(fields["_controldrag"], "Hud/Verticalset");
}

}  // namespace
}  // namespace pf::test
