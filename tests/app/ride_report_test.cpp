// The ride report: a sample every second and the ride's events in order, through a whole level and
// through a quit and a retry.

#include "app_fixture.h"

namespace pf::test {
namespace {

using nlohmann::json;

// Each event becomes its kind plus one detail, taken from "volume" if present, else "name", else
// "line"; an event must carry one of the three. A "ride end" with the line "You left the ride"
// becomes "ride end You left the ride".
std::vector<std::string> event_list(const json& report) {
    std::vector<std::string> list;
    for (const auto& e : report["events"])
        list.push_back(e["kind"].get<std::string>() + " " +
                       (e.contains("volume") ? e["volume"]
                        : e.contains("name") ? e["name"]
                                             : e["line"])
                           .get<std::string>());
    return list;
}

TEST_F(AppTest, TheRideReportFollowsTheWholeRide) {
    Ran r = launch("--scene Testcourse --coaster 0 --seconds 100 --save " + file("p.db") + " --input " +
                   std::string(COASTER_TEST_SCRIPTS) + "/ride_to_the_last_station.json --report " +
                   file("report.json"));
    ASSERT_EQ(r.code, 0) << r.err;
    json report = json::parse(read(file("report.json")));
    EXPECT_EQ(report["scene"], "Testcourse");
    // One sample a second over 100 seconds, the first at t = 1, not 0. A wrong count stops the
    // test before samples[0] is read.
    ASSERT_EQ(report["samples"].size(), 100u);
    EXPECT_EQ(report["samples"][0]["t"], 1);
    EXPECT_EQ(report["samples"][0]["g"], json::parse("[0.0, 1.0, 0.0]")) << "held at the start";
    // The whole list is compared, so a missing, repeated or reordered event fails too.
    EXPECT_EQ(event_list(report),
              (std::vector<std::string>{"save point Savepoint1", "station Station1", "junction Junction1",
                                        "save point Savepoint2", "junction Junction2", "station Station2",
                                        "station Station3", "scene Levelcomplete"}));
    // The sharpest curve (radius 35) at about 20 m/s.
    EXPECT_GT(report["peak_sideways_g"].get<double>(), 1.0);
    // 20² / 35 is about 11.4 m/s², or 1.17 g; the bounds of 1.0 and 1.5 g match roughly 18.5 to
    // 22.7 m/s.
    EXPECT_LT(report["peak_sideways_g"].get<double>(), 1.5);
}

TEST_F(AppTest, TheRideReportRunsOnThroughARetry) {
    Ran r = launch("--scene Theme2 --coaster 0 --level 1 --seconds 36 --save " + file("p.db") + " --input " +
                   std::string(COASTER_TEST_SCRIPTS) + "/quit_after_the_save_point_and_retry.json --report " +
                   file("report.json"));
    ASSERT_EQ(r.code, 0) << r.err;
    json report = json::parse(read(file("report.json")));
    // Events from before the quit stay in the list, and Savepoint1 is reported again after the
    // reload.
    EXPECT_EQ(event_list(report),
              (std::vector<std::string>{"save point Savepoint1", "ride end You left the ride",
                                        "scene Loading", "scene Theme2", "save point Savepoint1"}));
    // 36 samples for 36 seconds: the scene changes neither restart the sampling nor drop a second.
    EXPECT_EQ(report["samples"].size(), 36u);
}

}  // namespace
}  // namespace pf::test
