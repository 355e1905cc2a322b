// The two tutorial levels played through the executable by pointer input alone: each lesson's hint
// shows at its step, the control it teaches is the one that can be grabbed, the game stands still
// at the lesson's wait until the right move, and the level ends in the results scene.

#include "app_fixture.h"

namespace pf::test {
namespace {

using nlohmann::json;

bool grab_enabled(const json& dump, const std::string& path) {
    json o = object_in(dump, path);
    if (o.is_null()) return false;
    for (const auto& c : o["components"])
        if (c["type"] == "BoxCollider") return c["enabled"];
    return false;
}

bool shown(const json& dump, const std::string& path) {
    json o = object_in(dump, path);
    return !o.is_null() && o["active_in_hierarchy"] == true;
}

json lead_position(const json& dump) {
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "Engineref" && c["fields"]["Isengine"] == true) return o["position"];
    return nullptr;
}

int lesson_step(const json& dump, const std::string& level) {
    json o = object_in(dump, "Levels/" + level + "/Tutorial");
    return o.is_null() ? -1 : o["components"][0]["fields"]["Helpcount"].get<int>();
}

struct Moment {
    double at;
    float time_scale;
    int step;
    const char* hint;      // the hint that shows, or none
    bool throttle, steer;  // which controls can be grabbed
    bool still = false;    // the train stands where it stood at the moment before
};

struct Lesson {
    const char* level;
    int level_number;
    const char* script;
    std::vector<Moment> moments;
    double end;
};

TEST_F(AppTest, EachTutorialLevelIsWonByPointerInputThroughItsFreeze) {
    const Lesson lessons[] = {
        {"Level1",
         1,
         "tutorial_throttle_lesson.json",
         {{7.5, 1, 0, nullptr, false, false},
          {8.4, 1, 0, "Accelobj", true, false},
          {20, 1, 1, "Helpbutton", false, false},
          {29, 0, 1, "Deaccelobj", true, false},
          {33.5, 0, 1, "Deaccelobj", true, false, true},
          {36, 1, 2, nullptr, false, false}},
         48},
        {"Level2",
         2,
         "tutorial_junction_lesson.json",
         {{6.5, 1, 0, nullptr, true, false},
          {10, 1, 0, "Helpbutton", true, false},
          {21, 0, 0, "Turnobj", true, true},
          {23.5, 0, 0, "Turnobj", true, true, true},
          {26, 1, 1, nullptr, true, true}},
         48},
    };
    const char* hints[] = {"Accelobj", "Deaccelobj", "Turnobj", "Helpbutton"};
    for (const Lesson& l : lessons) {
        SCOPED_TRACE(l.level);
        const std::string store = file("p.db"), dump = file("dump.json");
        std::filesystem::remove(store);
        ASSERT_EQ(launch("--scene Menupage --seconds 1 --save " + store).code, 0);
        std::string at;
        for (const Moment& m : l.moments) at += " --dump-at " + std::to_string(m.at);
        at += " --dump-at " + std::to_string(l.end);
        // Each lesson's own level number, as the theme's first two levels are opened.
        Ran r = launch("--scene Tutorialcourse --coaster 0 --level " + std::to_string(l.level_number) +
                       " --level-index " + std::to_string(l.level_number - 1) + " --seconds " +
                       std::to_string(l.end) + " --save " + store + " --input " +
                       std::string(COASTER_TEST_SCRIPTS) + "/" + l.script + " --dump " + dump + at);
        ASSERT_EQ(r.code, 0) << r.err;
        json dumps = json::parse(read(dump));
        ASSERT_EQ(dumps.size(), l.moments.size() + 1);
        const std::string tutorial = "Levels/" + std::string(l.level) + "/Tutorial/";
        for (size_t i = 0; i < l.moments.size(); ++i) {
            const Moment& m = l.moments[i];
            const json& d = dumps[i];
            SCOPED_TRACE("at " + std::to_string(m.at));
            EXPECT_EQ(d["time_scale"].get<float>(), m.time_scale);
            EXPECT_EQ(lesson_step(d, l.level), m.step);
            for (const char* hint : hints)
                EXPECT_EQ(shown(d, tutorial + hint), m.hint && std::string(m.hint) == hint) << hint;
            EXPECT_EQ(grab_enabled(d, "Hud/Verticalset/Verticalbutton"), m.throttle);
            EXPECT_EQ(grab_enabled(d, "Hud/Horizontalset/Horizontaltrack"), m.steer);
            if (m.still) EXPECT_EQ(lead_position(d), lead_position(dumps[i - 1]));
        }
        const json& last = dumps.back();
        EXPECT_EQ(last["scene"]["name"], "Levelcomplete");
        EXPECT_GE(last["store"]["values"]["Collectedstars"].get<int>(), 1);
    }
}

}  // namespace
}  // namespace pf::test
