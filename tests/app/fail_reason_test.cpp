// The fail screen says why the ride ended, after scripted rides that go wrong in different ways on
// the test level.

#include <regex>

#include "app_fixture.h"

namespace pf::test {
namespace {

using nlohmann::json;

struct FailRide {
    const char* script;
    int coaster;
    double at;         // when the fail screen shows
    const char* line;  // a pattern of the whole line
};

TEST_F(AppTest, TheFailScreenSaysWhyTheRideEnded) {
    const FailRide rides[] = {
        // The fastest coaster at its cap into the first curve (radius 35).
        {"ride_to_the_last_station", 14, 39, R"(Too fast into the curve: 3\d m/s, [2-3]\.\d g sideways)"},
        {"take_the_dead_end_siding", 0, 75, "Flew off the track at 20 m/s"},
        {"miss_the_first_junction", 0, 40, "Hit an obstacle on the wrong branch"},
        {"quit_and_retry", 0, 18, "You left the ride"},
    };
    for (const FailRide& ride : rides) {
        std::string dump = file("dump.json");
        Ran r = launch("--scene Testcourse --coaster " + std::to_string(ride.coaster) + " --seconds " +
                       std::to_string(ride.at) + " --save " + file(std::string(ride.script) + ".db") +
                       " --input " + std::string(COASTER_TEST_SCRIPTS) + "/" + ride.script + ".json --dump " +
                       dump);
        ASSERT_EQ(r.code, 0) << ride.script << ": " << r.err;
        json state = json::parse(read(dump));
        json reason = object_in(state, "Hud/Levelfailset/Canvasset/Reason");
        ASSERT_FALSE(reason.is_null()) << ride.script;
        EXPECT_EQ(reason["active_in_hierarchy"], true) << ride.script;
        std::string text;
        for (const auto& c : reason["components"])
            if (c["type"] == "Text") text = c["fields"]["Text"];
        EXPECT_TRUE(std::regex_match(text, std::regex(ride.line))) << ride.script << ": " << text;
    }
}

}  // namespace
}  // namespace pf::test
