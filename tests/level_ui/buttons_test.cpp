// The HUD's 3D buttons, keys and interface-button operations.

#include "hud_fixture.h"
#include "platform/host.h"

namespace hud_test {
namespace {

using Buttons = HudTest;

// Each row sets a starting view, clicks Camview once and checks the view it lands on. The views
// run 1, 2, 3 and back to 1, while a start outside that range, such as 0 or 6, also lands on 1.
// The zoom buttons and the field of view belong to the view arrived at: only view 3 shows the
// buttons, and only view 2 widens to 90.
TEST_F(Buttons, CamviewCyclesTheViewsWithFieldOfViewAndZoomButtons) {
    struct Case {
        int from, to;
        float fov;
        bool zoom_buttons;
    } cases[] = {
        {1, 2, 90, false}, {2, 3, 60, true}, {3, 1, 60, false}, {0, 1, 60, false}, {6, 1, 60, false}};
    build();
    begin();
    // The ride controls stay hidden for the first 5 s of a level, and Camview sits under
    // Controlset, so the pointer can meet it only after that delay.
    run(5.1f);
    for (const Case& c : cases) {
        ride_camera->Camview = c.from;
        click("Camview");
        EXPECT_EQ(ride_camera->Camview, c.to) << "from " << c.from;
        EXPECT_EQ(ride_camera->Thiscam->field_of_view, c.fov) << "from " << c.from;
        EXPECT_EQ(shown(ui->Camplus), c.zoom_buttons) << "from " << c.from;
        EXPECT_EQ(shown(ui->Camminus), c.zoom_buttons) << "from " << c.from;
    }
}

// The count depends on how many frames each helper plays: press() and release() play one each, and
// a zoom button acts in a frame where it is held.
TEST_F(Buttons, ZoomButtonsChangeTheOrbitOncePerFrameWhileHeld) {
    build();
    begin();
    run(5.1f);
    // A click from view 2 leads to view 3, the one with the zoom buttons.
    ride_camera->Camview = 2;
    click("Camview");
    ASSERT_TRUE(shown(ui->Camplus));
    float start = ride_camera->Camvalue;
    press("Camplus");
    step();
    step();
    // One frame inside press() and two explicit steps make three held frames, hence +3. The
    // release frame adds nothing, and one held frame of Camminus then brings the total to +2.
    EXPECT_EQ(ride_camera->Camvalue, start + 3);
    release("Camplus");
    press("Camminus");
    release("Camminus");
    EXPECT_EQ(ride_camera->Camvalue, start + 2);
}

// There is no wait for the ride controls here, so the keys are tested during the opening delay.
// They also bypass the 3D buttons and their colliders.
TEST_F(Buttons, KeysPickViewsAndTurnTheOrbit) {
    build();
    begin();
    struct Case {
        const char* key;
        int view;
    } views[] = {{"a", 1}, {"s", 2}, {"d", 3}};
    for (const Case& c : views) {
        key(c.key, true);
        step();
        EXPECT_EQ(ride_camera->Camview, c.view) << c.key;
        key(c.key, false);
        step();
    }
    // The last row leaves the camera in view 3. From there g adds 1 in each of its two held
    // frames, and h takes 1 off in its single one, giving +2 and then +1.
    float start = ride_camera->Camvalue;
    key("g", true);
    step(2);
    key("g", false);
    step();
    EXPECT_EQ(ride_camera->Camvalue, start + 2);
    key("h", true);
    step();
    key("h", false);
    step();
    EXPECT_EQ(ride_camera->Camvalue, start + 1);
}

TEST_F(Buttons, PauseFreezesHidesAndSilencesAndResumeUndoesIt) {
    build();
    Helplevel* help = add_tutorial(1, 0);
    begin();
    run(5.1f);
    click("Pause");
    // The log line is the sign that the pause was accepted; a refused pause writes none, as the
    // test at double speed checks.
    EXPECT_EQ(logged_count("pause"), 1);
    EXPECT_TRUE(shown(ui->Pauseset));
    EXPECT_TRUE(ride_controls_hidden());
    EXPECT_EQ(pf::time::scale(), 0);
    EXPECT_EQ(music->volume(), 0);
    // This source is not the HUD's own music, so the check shows that pausing silences other
    // sources in the scene too.
    EXPECT_EQ(other_sound->volume(), 0);
    // Pausing lowers the volumes without flipping the mute switch. Mutetex is the face of a game
    // with its sound on.
    EXPECT_EQ(ui->Soundbtn->picture->name(), "Mutetex") << "the switch keeps its face";
    // The hints are hidden by switching off their renderers. Whether the hint object is active is
    // a separate state, which decides what closing the quit page does in level 1.
    EXPECT_FALSE(help->Accelobj->get_component<pf::SpriteRenderer>()->enabled());
    EXPECT_FALSE(help->Deaccelobj->get_component<pf::SpriteRenderer>()->enabled());

    click("Resume");
    EXPECT_FALSE(shown(ui->Pauseset));
    EXPECT_TRUE(ride_controls_shown());
    EXPECT_EQ(pf::time::scale(), 1);
    EXPECT_EQ(music->volume(), 1);
    EXPECT_TRUE(help->Accelobj->get_component<pf::SpriteRenderer>()->enabled());
}

// Resume has to consult Ismute before it restores the volume: time runs again, but the music stays
// at 0.
TEST_F(Buttons, ResumeKeepsAMutedGameSilent) {
    Menupage::Ismute = true;
    build();
    begin();
    run(5.1f);
    click("Pause");
    ui->PauseResuemclicked();
    EXPECT_EQ(pf::time::scale(), 1);
    EXPECT_EQ(music->volume(), 0);
}

// A time scale of 2 makes the click a no-op: nothing is logged, the panel stays closed and the
// scale is kept, not reset to 0 or 1.
TEST_F(Buttons, PauseAboveNormalSpeedDoesNothing) {
    build();
    begin();
    run(5.1f);
    pf::time::set_scale(2);
    click("Pause");
    EXPECT_EQ(logged_count("pause"), 0);
    EXPECT_FALSE(shown(ui->Pauseset));
    EXPECT_TRUE(ride_controls_shown());
    EXPECT_EQ(pf::time::scale(), 2);
}

TEST_F(Buttons, SoundTwiceReturnsEverySourceToFullVolume) {
    build();
    begin();
    run(5.1f);
    // The Sound button is a child of Pauseset, so the panel must be open before the pointer can
    // reach it.
    click("Pause");
    click("Sound");
    EXPECT_TRUE(Menupage::Ismute);
    // The picture names what the next click would do, so a muted game shows Unmutetex.
    EXPECT_EQ(ui->Soundbtn->picture->name(), "Unmutetex");
    EXPECT_EQ(other_sound->volume(), 0);
    click("Sound");
    EXPECT_FALSE(Menupage::Ismute);
    EXPECT_EQ(ui->Soundbtn->picture->name(), "Mutetex");
    // Unmuting brings the volumes back to 1 even though the game is still paused.
    EXPECT_EQ(music->volume(), 1);
    EXPECT_EQ(other_sound->volume(), 1);
    // The interface-button operation flips the same flag as the 3D button.
    ui->Pausesoundclicke();
    EXPECT_TRUE(Menupage::Ismute);
}

// Opening the quit page stops time in every row, so Exitno has to work out from the remaining
// state whether the ride was already frozen. Level 1 stays frozen only with Helpcount 1 and the
// brake hint active; either one alone gives scale 1. Level 2 stays frozen at Helpcount 0 and runs
// at 1.
TEST_F(Buttons, ExitnoReturnsToWhereTheQuitPageWasOpened) {
    struct Case {
        const char* name;
        bool paused;
        int tutorial_level, helpcount;  // 0: no tutorial
        bool brake_hint_showing;
        float scale;
        bool controls;
    } cases[] = {
        {"from the pause panel", true, 0, 0, false, 0, false},
        {"while riding", false, 0, 0, false, 1, true},
        {"level 1 waiting for the brake", false, 1, 1, true, 0, true},
        {"level 1 riding, brake hint gone", false, 1, 1, false, 1, true},
        {"level 1 first step", false, 1, 0, true, 1, true},
        {"level 2 waiting for the turn", false, 2, 0, false, 0, true},
        {"level 2 free", false, 2, 1, false, 1, true},
    };
    for (const Case& c : cases) {
        build();
        // The tutorial is added before begin(), so it is already in place when the level plays its
        // first frame.
        if (c.tutorial_level)
            add_tutorial(c.tutorial_level, c.helpcount)->Deaccelobj->set_active(c.brake_hint_showing);
        begin();
        run(5.1f);
        if (c.paused) click("Pause");
        ui->Quitpagefunc();
        ASSERT_TRUE(shown(ui->Quitpage)) << c.name;
        EXPECT_FALSE(shown(ui->pausesetcanvas)) << c.name;
        EXPECT_EQ(pf::time::scale(), 0) << c.name;
        EXPECT_EQ(music->volume(), 0) << c.name;
        click("Exitno");
        EXPECT_FALSE(shown(ui->Quitpage)) << c.name;
        EXPECT_EQ(shown(ui->Pauseset), c.paused) << c.name;
        EXPECT_EQ(pf::time::scale(), c.scale) << c.name;
        EXPECT_EQ(ride_controls_shown(), c.controls) << c.name;
        // pausesetcanvas is a child of Pauseset, so it can only be visible again in the row where
        // the panel itself is open.
        if (c.paused) {
            EXPECT_TRUE(shown(ui->pausesetcanvas)) << c.name;
        }
        world.clear_scene();
    }
}

TEST_F(Buttons, PauseHomeOpensTheQuitPageFromThePausePanel) {
    build();
    begin();
    run(5.1f);
    click("Pause");
    click("PauseHome");
    EXPECT_TRUE(shown(ui->Quitpage));
    // The panel object stays active beneath the quit page and only its canvas is hidden, which is
    // how closing the page can find its way back to the pause.
    EXPECT_TRUE(shown(ui->Pauseset));
    EXPECT_FALSE(shown(ui->pausesetcanvas));
    EXPECT_EQ(pf::time::scale(), 0);
    ui->Quitpagefunc();
    EXPECT_FALSE(shown(ui->Quitpage)) << "the quit page toggles";
}

TEST_F(Buttons, ClosingTheQuitPageDuringTheIntroKeepsTheControlsHidden) {
    build();
    begin();
    // Without a wait after begin() the opening delay is still running, so closing the page must
    // restore time without showing the controls early.
    ui->Showquit();
    ui->Hidequit();
    EXPECT_TRUE(ride_controls_hidden());
    EXPECT_EQ(pf::time::scale(), 1);
}

TEST_F(Buttons, ExityesEndsTheRideOnTheFailScreen) {
    build();
    begin();
    run(1);
    ui->Showquit();
    click("Exityes");
    EXPECT_FALSE(shown(ui->Quitpage));
    EXPECT_TRUE(shown(ui->Levelfailset));
    EXPECT_FALSE(shown(ui->Pauseset));
    EXPECT_EQ(pf::time::scale(), 1);
    // With the 1 s played before, this goes past the 5 s at which the controls would normally
    // appear.
    run(5);
    EXPECT_TRUE(ride_controls_hidden()) << "the opening delay no longer shows the controls";
}

TEST_F(Buttons, ShowlevelfailnowPlaysTheJingleOverThePauseCanvas) {
    build();
    begin();
    run(5.1f);
    click("Pause");
    // A save point away from zero makes the clearing by the pause panel's retry visible.
    UIcontrol::Savepointpos = {4, 5, 6};
    ui->Pauseretryclicked();
    EXPECT_EQ(UIcontrol::Savepointpos, pf::Vec3::zero());
    EXPECT_EQ(pf::time::scale(), 1);
    EXPECT_FALSE(shown(ui->pausesetcanvas));
    EXPECT_TRUE(shown(ui->Levelfailset));
    // The jingle replaces the clip on the music source itself. It must not loop, and the volume
    // has to come back from the 0 that the pause left.
    EXPECT_EQ(music->clip.get(), ui->Levelfail.get());
    EXPECT_FALSE(music->loop);
    EXPECT_EQ(music->volume(), 1);
    EXPECT_TRUE(music->is_playing());
}

// The crash shows its menu button at once; 2 s later the fail screen takes over with its own retry and
// menu buttons, and the crash's one is hidden, so each button shows once.
TEST_F(Buttons, TheFailScreenReplacesTheCrashsMenuButton) {
    build();
    begin();
    run(5.1f);
    ui->Retrybtn->set_active(true);  // as the crash does
    ui->Showlevelfailnow();
    EXPECT_TRUE(shown(ui->Levelfailset));
    EXPECT_FALSE(shown(ui->Retrybtn));
}

TEST_F(Buttons, QuitpagefuncOnTheFailScreenLeavesTheGame) {
    build();
    begin();
    ui->Showlevelfailnow();
    // Checked first so that the exit request at the end can only come from this call.
    EXPECT_FALSE(pf::host::exit_requested());
    ui->Quitpagefunc();
    EXPECT_FALSE(shown(ui->Quitpage));
    EXPECT_EQ(logged_count("Quit"), 1);
    EXPECT_TRUE(pf::host::exit_requested());
}

// Scene changes: every one goes through "Loading" with the target named first.
class SceneChanges : public HudTest {
public:
    void SetUp() override {
        auto& flow = world.system<pf::SceneFlow>();
        // Only the loading scene is registered, since these tests stop there; the target is read
        // from LoadingNew::Levelname instead of being opened.
        flow.set_build_list({"Loading"});
        flow.register_scene(
            "Loading", [](pf::Object& holder) { holder.world().create_object("Loadingscreen", &holder); });
        pf::scene::add_loaded_listener(
            [this](const pf::scene::SceneInfo& s, pf::scene::LoadMode) { loaded = s.name; });
    }
    std::string loaded;
};

// Only the operations of the pause panel clear the save point; those of the crash and the fail
// screen keep it. Retry in 3D leads to the menu, unlike PauseRetry, which reloads the level's
// theme scene.
TEST_F(SceneChanges, EveryButtonGoesThroughLoadingToItsScene) {
    struct Case {
        const char* name;
        std::function<void(SceneChanges&)> act;
        const char* target;
        bool clears_save_point;
        const char* log;
    } cases[] = {
        {"3D Retry",
         [](SceneChanges& t) {
             t.ui->Retrybtn->set_active(true);
             t.click("Retry");
         },
         "Menupage", false, ""},
        {"3D Home",
         [](SceneChanges& t) {
             // Home is a child of Levelfailset, which has to be active for the pointer to meet the
             // button.
             t.ui->Levelfailset->set_active(true);
             t.click("Home");
         },
         "Menupage", false, ""},
        {"3D PauseRetry",
         [](SceneChanges& t) {
             t.click("Pause");
             t.click("PauseRetry");
         },
         "Theme2", true, ""},
        {"Levelfailhomeclicked", [](SceneChanges& t) { t.ui->Levelfailhomeclicked(); }, "Menupage", false,
         "Home clicked..."},
        {"Levelfailretryclicked", [](SceneChanges& t) { t.ui->Levelfailretryclicked(); }, "Theme2", false,
         "Retry clicked..."},
        {"Pausehomeclicked", [](SceneChanges& t) { t.ui->Pausehomeclicked(); }, "Menupage", true,
         "Home clicked..."},
    };
    for (const Case& c : cases) {
        // These statics outlive a scene, so every row sets them again; otherwise a value left by
        // the row before could satisfy the checks.
        UIcontrol::Savepointpos = {7, 8, 9};
        UIcontrol::Savepointrot = {0, 90, 0};
        LoadingNew::Levelname.clear();
        loaded.clear();
        clear_log();
        build();
        begin();
        run(5.1f);
        // Time is stopped so that the return to 1 must come from the operation under test.
        pf::time::set_scale(0);
        c.act(*this);
        EXPECT_EQ(pf::time::scale(), 1) << c.name;
        EXPECT_EQ(LoadingNew::Levelname, c.target) << c.name;
        EXPECT_EQ(UIcontrol::Savepointpos == pf::Vec3::zero(), c.clears_save_point) << c.name;
        EXPECT_EQ(UIcontrol::Savepointrot == pf::Vec3::zero(), c.clears_save_point) << c.name;
        if (*c.log) {
            EXPECT_EQ(logged_count(c.log), 1) << c.name;
        }
        run(0.2f);
        EXPECT_EQ(loaded, "Loading") << c.name;
        EXPECT_TRUE(world.find("Loadingscreen")) << c.name;
        world.clear_scene();
    }
}

}  // namespace
}  // namespace hud_test

namespace hud_test {
namespace {

// A level scene reloaded through the scene flow: the save point decides the length of its intro.
class LevelReload : public SceneChanges {
public:
    // The base set-up comes first because it registers the loading scene and the listener; the
    // build list is then replaced with one naming both scenes. The reloaded HUD has only
    // Controlset, which is enough to time the intro.
    void SetUp() override {
        SceneChanges::SetUp();
        auto& flow = world.system<pf::SceneFlow>();
        flow.set_build_list({"Loading", "Theme2"});
        flow.register_scene("Theme2", [](pf::Object& holder) {
            pf::Object* hud = holder.world().create_object("Hud", &holder);
            auto* ui = hud->add_component<UIcontrol>();
            ui->Controlset = holder.world().create_object("Controlset", hud);
        });
    }
    // Stands in for the loading scene, which opens the scene it was asked for.
    void finish_loading() {
        run(0.2f);
        ASSERT_EQ(loaded, "Loading");
        pf::scene::load(LoadingNew::Levelname);
        run(0.05f);
        ASSERT_EQ(loaded, "Theme2");
        ASSERT_TRUE(UIcontrol::Obj);
    }
};

// A save point away from zero shortens the intro to 2 s, while a zero one gives the full 5 s. The
// pause panel's retry clears the point first, so the fail screen's retry after it starts from the
// beginning.
TEST_F(LevelReload, FailRetryRestartsAtTheSavePointPauseRetryAtTheStart) {
    struct Case {
        const char* name;
        bool from_pause_panel;
        float intro;
    } cases[] = {{"fail screen retry", false, 2}, {"pause panel retry, then fail screen retry", true, 5}};
    for (const Case& c : cases) {
        build();
        begin();
        run(5.1f);
        UIcontrol::Savepointpos = {30, 4, 80};
        if (c.from_pause_panel) ui->Pauseretryclicked();
        ui->Levelfailretryclicked();
        finish_loading();
        EXPECT_EQ(UIcontrol::Savepointpos == pf::Vec3::zero(), c.from_pause_panel) << c.name;
        // `ui` still points at the HUD made by build(), so the reloaded one is reached through
        // UIcontrol::Obj.
        pf::Object* controls = UIcontrol::Obj->Controlset.get();
        // The two runs bracket the end of the intro. For 2 s, at most 0.05 + 1.7 = 1.75 s have
        // passed at the first check and at least 2.1 s at the second.
        run(c.intro - 0.3f);
        EXPECT_FALSE(controls->active_self()) << c.name;
        run(0.4f);
        EXPECT_TRUE(controls->active_self()) << c.name;
        world.clear_scene();
    }
}

}  // namespace
}  // namespace hud_test
