// The autopilot as the executable runs it: the same run twice is the same ride, and it cannot be
// given together with another driver of the pointer.

#include "tests/app/app_fixture.h"

namespace pf::test {
namespace {

using nlohmann::json;

TEST_F(AppTest, TheSameAutopilotRideTwiceGivesTheSameStateExactly) {
    std::vector<json> ends;
    for (const char* name : {"a.json", "b.json"}) {
        std::string dump = file(name);
        Ran r = launch("--scene Testcourse --coaster 14 --seconds 45 --seed 7 --autopilot --save " +
                       file(std::string(name) + ".db") + " --dump " + dump);
        ASSERT_EQ(r.code, 0) << r.err;
        ends.push_back(json::parse(read(dump)));
    }
    EXPECT_TRUE(ends[0]["objects"] == ends[1]["objects"]);
}

TEST_F(AppTest, AnAutopilotCommandLineThatCannotRunExitsWithTwo) {
    const std::string script = write("s.json", R"({"events": []})");
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--autopilot --input " + script, "--autopilot and --input"},
        {"--autopilot-mistake sideways", "'full-throttle' or 'wrong-branch'"},
    };
    for (const Case& c : cases) {
        Ran r = launch("--scene Testcourse --seconds 1 " + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace pf::test
