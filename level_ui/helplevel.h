#pragma once
// The tutorial controller of the two teaching levels: the lesson step and the hint objects that the
// HUD, the controls and the train read and advance. It holds data and runs no steps of its own.
// `Obj` is set when a tutorial level's controller wakes, and is absent in every other level, so "a
// tutorial exists" is `if (Helplevel::Obj)`.

#include "platform/component.h"

class Helplevel : public pf::Component {
public:
    static void describe(pf::Describe<Helplevel>& d);
    void awake() override;
    void on_destroy() override;

    static inline pf::Handle<Helplevel> Obj;

    // The `Levelnumber` of each tutorial level.
    static constexpr int k_throttle_lesson = 1;
    static constexpr int k_junction_lesson = 2;

    int Levelnumber = 0;                          // 1: the throttle lesson, 2: the junction lesson
    int Helpcount = 0;                            // the lesson step
    pf::Handle<pf::Object> Accelobj;              // "push the throttle up" hint (a sprite)
    pf::Handle<pf::Object> Deaccelobj;            // "pull the throttle down" hint (a sprite)
    pf::Handle<pf::Object> Turnobj;               // "steer at the junction" hint
    pf::Handle<pf::Object> Showtutorialcollider;  // tap target that replays the tutorial picture
    pf::Handle<pf::Object> Showtutimg;            // the tutorial picture
    pf::Handle<pf::Object> Horizontalset;         // the steer's grab collider object
    pf::Handle<pf::Object> Verticalset;           // the throttle's grab collider object
};
