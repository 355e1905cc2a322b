// The off-track check's grace: a train that lost its track fails the level 3 s after the loss, unless
// track is under it again by then. Checked a frame before and a frame after the 3 s.

#include "events_fixture.h"

namespace ridetest {
namespace {

class OfftrackGraceTest : public EventsTest {
protected:
    double now() const { return world.clock().time; }
    // Steps single frames until the game time reaches `time`.
    void run_until(double time) {
        while (now() + 1e-6 < time) step();
    }
    // Hides the track and steps until a check finds it gone; returns the time of that check.
    double lose_track(Engine& e) {
        track_holder->set_active(false);
        while (!e.Isstop) step();
        return now();
    }
};

TEST_F(OfftrackGraceTest, TheLevelFailsThreeSecondsAfterTheTrackWasLost) {
    Engine* e = held_train();
    run_until(0.5);
    const double lost = lose_track(*e);
    EXPECT_NEAR(lost, 1.0, k_step);  // the first check, 1 s after the start
    run_until(lost + 3 - k_step);
    EXPECT_FALSE(e->Iscrashed);
    EXPECT_FALSE(fail_screen_shown());
    run_until(lost + 3 + k_step);
    EXPECT_TRUE(e->Iscrashed);
    EXPECT_EQ(camera->Camview, 5);
}

// Track that is back before the fail test lets the ride go on; track that comes back after it is too
// late.
TEST_F(OfftrackGraceTest, TrackFoundAgainJustInsideTheGraceSavesTheRide) {
    struct Case {
        double back_after;  // seconds after the loss
        bool crashed;
    };
    for (Case c : {Case{3 - 2 * k_step, false}, Case{3 + 2 * k_step, true}}) {
        SCOPED_TRACE(testing::Message() << "track back " << c.back_after << " s after the loss");
        Engine* e = held_train();
        run_until(0.5);
        const double lost = lose_track(*e);
        run_until(lost + c.back_after);
        track_holder->set_active(true);
        run_until(lost + 3 + 3 * k_step);
        EXPECT_EQ(e->Iscrashed, c.crashed);
        EXPECT_EQ(e->Isstop, c.crashed);
        run_until(lost + 7);  // no later test fails a saved ride
        EXPECT_EQ(e->Iscrashed, c.crashed);
        world.clear_scene();
    }
}

}  // namespace
}  // namespace ridetest
