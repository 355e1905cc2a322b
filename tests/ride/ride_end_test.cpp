// The fail screen's account of why a ride ended: the line for each cause, the first cause of a ride
// standing, and the ways a ride ends noting themselves.

#include "ride/ride_end.h"

#include "events_fixture.h"
#include "level_ui/helplevel.h"
#include "level_ui/uicontrol.h"

namespace {

using game::Rideend;
using game::Rideendcause;

// Builds an off-track end from two readings that share one speed: the sideways pull goes in the x
// of one, the lightest upward pull in the y of the other, so a case can vary each alone.
Rideend offtrack(float speed, float sideways, float lightest) {
    Rideend end;
    end.cause = Rideendcause::Offtrack;
    end.sideways = {0, speed, {sideways, 1, 0}};
    end.lightest = {0, speed, {0, lightest, 0}};
    return end;
}

TEST(RideEndLine, EachCauseReadsAsOneLine) {
    Rideend after_junction;
    after_junction.cause = Rideendcause::Obstacle;
    after_junction.after_junction = true;
    Rideend obstacle;
    obstacle.cause = Rideendcause::Obstacle;
    // Sets the cause alone; the readings and the junction flag keep their defaults, which these
    // lines do not need.
    auto cause = [](Rideendcause c) {
        Rideend end;
        end.cause = c;
        return end;
    };
    // The off-track rows differ only in their numbers: 2.31 g either way reads as 2.3 g sideways,
    // since the sign is dropped; at a mild 0.4 g, a lightest pull of -0.02 reads as flying off,
    // while 0.9 gives the plain line.
    const struct {
        Rideend end;
        const char* line;
    } cases[] = {
        {offtrack(27.2f, 2.31f, 0.8f), "Too fast into the curve: 27 m/s, 2.3 g sideways"},
        {offtrack(27.2f, -2.31f, 0.8f), "Too fast into the curve: 27 m/s, 2.3 g sideways"},
        {offtrack(20, 0.4f, -0.02f), "Flew off the track at 20 m/s"},
        {offtrack(6, 0.4f, 0.9f), "Came off the track at 6 m/s"},
        {after_junction, "Hit an obstacle on the wrong branch"},
        {obstacle, "Hit an obstacle on the track"},
        {cause(Rideendcause::Computertrain), "Hit by another train"},
        {cause(Rideendcause::Timeup), "Out of time before the last station"},
        {cause(Rideendcause::Quit), "You left the ride"},
        {cause(Rideendcause::None), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(game::ride_end_line(c.end), c.line);
}

class RideEndTest : public ridetest::EventsTest {};

TEST_F(RideEndTest, TheFirstCauseOfARideStandsUntilANewTrain) {
    Engine* e = level_on_straight();
    e->DamagebyAI();
    EXPECT_EQ(game::ride_end().cause, Rideendcause::Computertrain);
    // With no time left, Settimer would note Timeup, as the next test shows, were the crash not
    // already noted.
    ui->Timervalue = 0;
    ui->Settimer();
    EXPECT_EQ(game::ride_end().cause, Rideendcause::Computertrain) << "the time-up after the crash";
    place_train({0, 0, 60});
    EXPECT_EQ(game::ride_end().cause, Rideendcause::None);
}

TEST_F(RideEndTest, TheTimeRunningOutIsNotedOutsideTutorialsOnly) {
    level_on_straight();
    ui->Timervalue = 0;
    ui->Settimer();
    EXPECT_EQ(game::ride_end().cause, Rideendcause::Timeup);

    // Without this the Timeup noted above would still stand and the last check would fail.
    game::clear_ride_end();
    world.create_object("Tutorial")->add_component<Helplevel>();
    // The last check means something only while a tutorial is present.
    ASSERT_TRUE(Helplevel::Obj);
    ui->Settimer();
    EXPECT_EQ(game::ride_end().cause, Rideendcause::None);
}

}  // namespace
