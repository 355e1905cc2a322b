#pragma once
// What the player sees over the ride, and how a level moves on: it chooses how many stations end the
// level and how long the player has, counts that time down once a second and ends the ride at zero,
// shows and hides the control sets, answers the buttons (pausing and resuming, the page that asks
// whether to quit, sound on and off, the camera views), plays the music and the fail jingle, and
// sends every retry and home action to the right scene.
//
// A tap reaches it two ways: a ray from the HUD camera `Cam` through the pointer names the 3D button
// it meets (`Clickcontrol`, `Clickcontrol1`), or an interface button's click, bound in the scene data,
// calls one of the `...clicked` operations.
//
// The save point (`Savepointpos`, `Savepointrot`) outlives the scene: a reloaded level restarts the
// coaster there when it is not zero.

#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

class Camfollow;

class UIcontrol : public pf::Component {
public:
    static void describe(pf::Describe<UIcontrol>& d);

    static inline pf::Handle<UIcontrol> Obj;
    // The last save point passed; all zero: none.
    static inline pf::Vec3 Savepointpos;
    static inline pf::Vec3 Savepointrot;

    // The ride controls appear this long after the level opens, or after a restart at a save point.
    static constexpr float k_controls_delay_seconds = 5;
    static constexpr float k_controls_delay_after_restart_seconds = 2;

    // Scene references.
    pf::Handle<pf::Camera> Cam;                // the HUD camera the pointer rays go through
    pf::Handle<pf::Object> Camplus, Camminus;  // zoom buttons, shown in camera view 3 only
    pf::Handle<pf::Object> Retrybtn;           // crash retry button, shown by the crash
    pf::Handle<pf::Object> Levelfailset;       // the level-fail screen
    pf::Handle<pf::Object> Horizontalset;      // junction steering
    pf::Handle<pf::Object> Verticalset;        // throttle and brake
    pf::Handle<pf::Object> Controlset;         // the remaining in-ride controls
    pf::Handle<pf::Object> Soundmanager;       // holds the music source
    pf::Handle<pf::Object> Pauseset;           // the pause panel
    pf::Handle<pf::Object> Pausebtn;
    pf::Handle<pf::Object> Quitpage;
    pf::Handle<pf::Object> Retrybg;         // full-screen backdrop faded out at a (re)start
    pf::Handle<pf::Object> pausesetcanvas;  // the pause panel's canvas
    pf::Handle<pf::TextMesh> Timertext;
    pf::Handle<pf::AudioClip> Playbg;     // music
    pf::Handle<pf::AudioClip> Levelfail;  // fail jingle
    pf::Handle<pf::Image> Soundbtn;       // the sound switch's face
    pf::Handle<pf::Texture> Mutetex, Unmutetex;
    std::vector<pf::Handle<pf::AudioClip>> Screamsounds, Crashsounds;
    std::vector<int> Totalleveltarget;    // finish stations per level
    std::vector<float> Totaltimervalues;  // time limit per level, seconds
    pf::Handle<pf::Object> Savepointtext;

    // Working state.
    int Leveltarget = 0;       // finish stations that complete this level
    int Checkleveltarget = 0;  // finish stations reached so far
    float Timervalue = 60;     // seconds left
    float Min = 0, Sec = 0;
    std::string niceTime;
    std::vector<pf::Handle<pf::AudioSource>> Allaudio;
    bool Isintro = false;
    bool Islevelcomplete = false;
    pf::Handle<Camfollow> _camref;
    std::optional<pf::RaycastHit> hit;  // the last pointer hit (valid in its frame only)
    pf::Ray ray;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    // Flow.
    void Initialcontrols();
    void Settimer();
    void Stoptimer();
    void Showlevelfailnow();
    void Savepointreached() {}

    // Sound.
    void Soundstatus(int Number, bool Status);
    void Muteall();
    void Unmuteall();
    void Muteallwithoutex();

    // Quit page.
    void Showquit();
    void Hidequit();
    void Quitpagefunc();

    // 3D buttons.
    void Clickcontrol();
    void Clickcontrol1();

    // Interface buttons.
    void Levelfailhomeclicked();
    void Levelfailretryclicked();
    // The fail screen's button that keeps the ride as a replay; says where on `replay_note`.
    void save_replay();
    pf::Handle<pf::Text> replay_note;
    void Pausehomeclicked();
    void Pauseretryclicked();
    void PauseResuemclicked();
    void Pausesoundclicke();
    void JumpLevel() {}
    void Hidegplus() {}
    void watchvideoRewardclicked() {}

    // Forgets the save point, so the next level start is a fresh one.
    static void clear_save_point();

private:
    void pause_ride();
    void resume_ride();
    void toggle_sound();
    void quit_level();
    void next_camera_view();
    void show_ride_controls(bool shown);
    void set_tutorial_hints(bool on);
    bool tutorial_is_waiting() const;
    bool pointer_hits(pf::Vec2 screen);
    void read_keys();
};
