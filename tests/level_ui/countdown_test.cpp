// The countdown: its display, time-up, pausing, tutorial levels and the per-level tables.

#include "hud_fixture.h"
#include "level_ui/countdown_text.h"

namespace hud_test {
namespace {

// Only the seconds are padded: (2, 5) gives 2:05, while ten minutes give 10:00.
TEST(CountdownText, MinutesPlainSecondsTwoDigits) {
    struct Case {
        float min, sec;
        const char* text;
    } cases[] = {{1, 30, "1:30"}, {0, 9, "0:09"},   {0, 0, "0:00"},
                 {0, 59, "0:59"}, {10, 0, "10:00"}, {2, 5, "2:05"}};
    for (const Case& c : cases)
        EXPECT_EQ(game::countdown_text(c.min, c.sec), c.text) << c.min << ":" << c.sec;
}

using Countdown = HudTest;

// The first tick falls in the first frame and takes the limit of 60 to 59 at once. Ticks at 1 to
// 59 s bring it to 0, and only the next one, at 60 s, finds nothing left and reports time up.
TEST_F(Countdown, LimitOf60ShowsFiftyNineAtOnceAndFailsAfterSixtySeconds) {
    build(60);
    Engineref* lead_car = add_train();
    begin();
    EXPECT_EQ(ui->Timertext->text, "0:59");
    run(59.2f);
    EXPECT_EQ(ui->Timertext->text, "0:00");
    EXPECT_EQ(logged_count("Time up"), 0);
    EXPECT_FALSE(lead_car->is_invoking("Showlevlfail"));
    run(1.0f);
    EXPECT_EQ(logged_count("Time up"), 1);
    EXPECT_TRUE(lead_car->is_invoking("Showlevlfail"));  // the fail hand-over: the screen follows 2 s later
    EXPECT_FALSE(ui->is_invoking("Settimer"));
    EXPECT_EQ(ui->Timertext->text, "0:00");
    EXPECT_FALSE(shown(ui->Levelfailset));
    run(3);
    EXPECT_EQ(logged_count("Time up"), 1) << "the countdown stops at time up";
    EXPECT_TRUE(shown(ui->Levelfailset));
}

TEST_F(Countdown, PausingAddsNothingToTheCount) {
    build(60);
    begin();
    run(20);
    std::string before = ui->Timertext->text;
    pf::time::set_scale(0);
    // Ticks follow scaled time, so these 100 s count for nothing. The ride time is 20 + 39.5 =
    // 59.5 s at the first check and 60.5 s at the second.
    run(100);
    EXPECT_EQ(ui->Timertext->text, before);
    pf::time::set_scale(1);
    run(39.5f);
    EXPECT_EQ(logged_count("Time up"), 0);
    run(1.0f);
    EXPECT_EQ(logged_count("Time up"), 1);
}

TEST_F(Countdown, TutorialLevelStopsAtZeroWithoutFailing) {
    build(3);
    add_tutorial(1, 0);
    // With a train present, the missing fail hand-over can only be due to the tutorial. A limit of
    // 3 shows 2, 1, 0 and is up at 3 s.
    Engineref* lead_car = add_train();
    begin();
    run(5);
    EXPECT_EQ(logged_count("Time up"), 1);
    EXPECT_FALSE(lead_car->is_invoking("Showlevlfail"));
    EXPECT_FALSE(shown(ui->Levelfailset));
    EXPECT_EQ(ui->Timertext->text, "0:00");
    EXPECT_FALSE(ui->is_invoking("Settimer"));
}

// A tick takes one second off before it formats, so 91 becomes 90 and reads 1:30, and 601 reads
// 10:00.
TEST_F(Countdown, TicksFormatTheTimeLeft) {
    struct Case {
        float left;
        const char* text;
    } cases[] = {{91, "1:30"}, {10, "0:09"}, {61, "1:00"}, {1, "0:00"}, {601, "10:00"}};
    build();
    begin();
    for (const Case& c : cases) {
        ui->Timervalue = c.left;
        ui->Settimer();
        EXPECT_EQ(ui->Timertext->text, c.text) << c.left;
        EXPECT_EQ(ui->niceTime, c.text);
    }
}

// The value goes 1.5, 0.5 and then 0, where a plain subtraction would give -0.5. The display drops
// the fraction, so 1.5 reads 0:01. Reaching 0 is not yet time up; that comes one tick later, at 3
// s.
TEST_F(Countdown, FractionalLimitEndsAtZeroNotBelow) {
    build(2.5f);
    begin();
    EXPECT_EQ(ui->Timertext->text, "0:01");
    run(1.2f);
    EXPECT_EQ(ui->Timertext->text, "0:00");
    run(1);
    EXPECT_EQ(ui->Timervalue, 0);
    EXPECT_EQ(ui->Timertext->text, "0:00");
    EXPECT_EQ(logged_count("Time up"), 0);
    run(1);
    EXPECT_EQ(logged_count("Time up"), 1);
    EXPECT_EQ(ui->Timertext->text, "0:00");
}

TEST_F(Countdown, StoptimerCancelsTheTicks) {
    build(60);
    begin();
    run(2);
    ui->Stoptimer();
    std::string shown_then = ui->Timertext->text;
    run(5);
    EXPECT_EQ(ui->Timertext->text, shown_then);
}

// Level n reads entry n - 1. Levels outside the table take the nearest end: 45 reads the third
// entry and 0 the first.
TEST_F(Countdown, LevelTablesAreReadAtTheSelectedLevel) {
    struct Case {
        int level;
        int target;
        float limit;
    } cases[] = {{1, 3, 60}, {2, 2, 120}, {3, 4, 150}, {45, 4, 150}, {0, 3, 60}};
    for (const Case& c : cases) {
        Menupage::Levelselected = c.level;
        build(60);
        begin();
        EXPECT_EQ(ui->Leveltarget, c.target) << "level " << c.level;
        // The first frame has already played one tick, hence the limit less 1.
        EXPECT_EQ(ui->Timervalue, c.limit - 1) << "level " << c.level;
        world.clear_scene();
    }
}

}  // namespace
}  // namespace hud_test
