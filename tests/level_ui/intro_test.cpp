// Level set-up: what is hidden at first, the intro of a fresh start versus a save-point restart,
// the backdrop fades and the music.

#include "hud_fixture.h"

namespace hud_test {
namespace {

using Intro = HudTest;

// The time scale is set to 0.5 before the set-up runs, so finding 1 afterwards shows that the
// set-up itself brings time back to full speed, whatever the previous scene left behind.
TEST_F(Intro, SetUpHidesTheControlsAndTheCrashAndFailPieces) {
    build();
    pf::time::set_scale(0.5f);
    begin();
    EXPECT_EQ(pf::time::scale(), 1);
    EXPECT_FALSE(shown(ui->Camplus));
    EXPECT_FALSE(shown(ui->Camminus));
    EXPECT_FALSE(shown(ui->Retrybtn));
    EXPECT_FALSE(shown(ui->Levelfailset));
    EXPECT_FALSE(shown(ui->Controlset));
    EXPECT_FALSE(shown(ui->Verticalset));
    EXPECT_FALSE(shown(ui->Horizontalset));
    EXPECT_EQ(ui->_camref.get(), ride_camera);
}

// A zero save point means a fresh start with an intro of 5 s; another position means a restart
// with a wait of 2 s and Isintro false from the first frame. The controls are sampled 0.1 s either
// side of the change: at 4.9 s and 5.1 s, then at 1.9 s and 2.1 s.
TEST_F(Intro, FreshStartAndSavePointRestart) {
    struct Case {
        pf::Vec3 save_point;
        float intro;
        bool isintro;
    } cases[] = {{{0, 0, 0}, 5, true}, {{12, 3, -40}, 2, false}};
    for (const Case& c : cases) {
        // The save point is static and the set-up reads it, so it has to be in place before
        // begin().
        UIcontrol::Savepointpos = c.save_point;
        build();
        begin();
        EXPECT_EQ(ui->Isintro, c.isintro);
        run(c.intro - 0.1f);
        EXPECT_TRUE(ride_controls_hidden()) << c.intro;
        run(0.2f);
        EXPECT_TRUE(ride_controls_shown()) << c.intro;
        EXPECT_FALSE(ui->Isintro);
        world.clear_scene();
    }
}

// The delay counts scaled time: 2 s run, 10 s pass frozen and add nothing, then 3.1 s more make
// 5.1 s, just past the 5 s intro.
TEST_F(Intro, TheOpeningDelayWaitsWhileTimeStandsStill) {
    build();
    begin();
    run(2);
    pf::time::set_scale(0);
    run(10);
    EXPECT_TRUE(ride_controls_hidden());
    pf::time::set_scale(1);
    run(3.1f);
    EXPECT_TRUE(ride_controls_shown());
}

float backdrop_alpha(UIcontrol& ui) { return ui.Retrybg->get_component<pf::Image>()->alpha(); }

TEST_F(Intro, FreshStartClearsTheBackdropAtOnce) {
    build();
    begin();
    run(0.05f);
    EXPECT_EQ(backdrop_alpha(*ui), 0);
}

// A fade begins only in the frame after it is asked for; the first frame shows the scene all the same.
TEST_F(Intro, AFreshStartDrawsNoBackdropOverItsFirstFrame) {
    build();
    begin();
    EXPECT_EQ(backdrop_alpha(*ui), 0);
}

TEST_F(Intro, SavePointRestartFadesTheBackdropOutOverOneSecond) {
    UIcontrol::Savepointpos = {1, 2, 3};
    build();
    // The starting alpha of 0.2 lets the next check tell a backdrop that is first made nearly
    // opaque from one that fades on from the value it had. The later samples fall at about 0.45 s,
    // in mid-fade, and 1.15 s, after its end.
    ui->Retrybg->get_component<pf::Image>()->set_alpha(0.2f);
    begin();
    run(0.05f);
    EXPECT_GT(backdrop_alpha(*ui), 0.2f) << "the backdrop shows first";
    run(0.4f);
    float mid = backdrop_alpha(*ui);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    run(0.7f);
    EXPECT_EQ(backdrop_alpha(*ui), 0);
}

TEST_F(Intro, MusicStartsAndEverySourceFollowsTheMuteChoice) {
    struct Case {
        bool mute;
        float volume;
        const char* face;
    } cases[] = {{false, 1, "Mutetex"}, {true, 0, "Unmutetex"}};
    for (const Case& c : cases) {
        Menupage::Ismute = c.mute;
        build();
        begin();
        EXPECT_TRUE(music->is_playing());
        EXPECT_EQ(music->clip.get(), ui->Playbg.get());
        EXPECT_TRUE(music->loop);
        EXPECT_EQ(music->volume(), c.volume);
        EXPECT_EQ(other_sound->volume(), c.volume);
        // The two sources are the music and the other sound, whose volumes are checked above.
        EXPECT_EQ(ui->Allaudio.size(), 2u);
        ASSERT_TRUE(ui->Soundbtn->picture);
        EXPECT_EQ(ui->Soundbtn->picture->name(), c.face);
        world.clear_scene();
    }
}

// The references are cleared before begin() because the set-up is the first to use them. The click
// on Camview then exercises a camera switch with no camera to act on, and the controls must still
// appear after the 5 s intro.
TEST_F(Intro, AMissingCameraSoundAndBackdropAreSkipped) {
    build(60, false);
    ui->Soundmanager = nullptr;
    ui->Retrybg = nullptr;
    begin();
    EXPECT_FALSE(ui->_camref);
    click("Camview");
    run(5.1f);
    EXPECT_TRUE(ride_controls_shown());
}

}  // namespace
}  // namespace hud_test
