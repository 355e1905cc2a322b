#pragma once
// The tutorial of the two teaching levels: a small state machine of lesson steps. Each step mutes the
// game's sounds, shows one hint, lets exactly the control it teaches be grabbed and, except at the
// first hint of the throttle lesson, stops time until the player gives the right input; the controls
// (Controlsdrag) detect that input and move the step on, and track volumes (Engineref) open the later
// steps. `Obj` is set when a tutorial level's controller wakes, and is absent in every other level, so
// "a tutorial exists" is `if (Helplevel::Obj)`.
//
// A control is "enabled" when the collider that its ray grab looks for is enabled: the throttle's
// `Verticalset` (the handle) and the steer's `Horizontalset` (its track).

#include "platform/component.h"

class Helplevel : public pf::Component {
public:
    static void describe(pf::Describe<Helplevel>& d);
    void awake() override;
    void start() override;
    void on_destroy() override;

    static inline pf::Handle<Helplevel> Obj;

    // The `Levelnumber` of each tutorial level.
    static constexpr int k_throttle_lesson = 1;
    static constexpr int k_junction_lesson = 2;
    // The throttle lesson opens its first hint this long after it is prepared; the junction lesson is
    // prepared this long after the level starts.
    static constexpr float k_throttle_hint_delay = 8;
    static constexpr float k_junction_lesson_delay = 7;

    int Levelnumber = 0;                          // 1: the throttle lesson, 2: the junction lesson
    int Helpcount = 0;                            // the lesson step
    pf::Handle<pf::Object> Accelobj;              // "push the throttle up" hint (a sprite)
    pf::Handle<pf::Object> Deaccelobj;            // "pull the throttle down" hint (a sprite)
    pf::Handle<pf::Object> Turnobj;               // "steer at the junction" hint
    pf::Handle<pf::Object> Showtutorialcollider;  // tap target that replays the tutorial picture
    pf::Handle<pf::Object> Showtutimg;            // the tutorial picture
    pf::Handle<pf::Object> Horizontalset;         // the steer's grab collider object
    pf::Handle<pf::Object> Verticalset;           // the throttle's grab collider object

    void Level1help();
    void Level2help();
    void Starthelp();
    void Helpcount1(int tempHelpcount);
    void Helpcount2(int tempHelpcount);
    void Showtutimgnow();

private:
    void bind_hud_controls();
};

// The tap target: a pointer released over its collider, as seen through the HUD camera, replays the
// tutorial picture once.
class Showtutnow : public pf::Component {
public:
    static void describe(pf::Describe<Showtutnow>& d);
    void update() override;
};

// A finger that slides along one local axis to `Value` in `Speed` seconds and starts over, every time
// its object is shown; it runs on unscaled time, so it moves while the game is frozen.
class Fingeranim : public pf::Component {
public:
    static void describe(pf::Describe<Fingeranim>& d);
    void on_enable() override;

    std::string Axisname = "X";
    float Value = 0.5f;
    float Speed = 0.5f;
};
