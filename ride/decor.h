#pragma once
// Decoration that runs by itself from the moment its object wakes or is shown: lamps that light one
// after another, props that spin or swing, objects turned a fixed amount every frame, a scrolling
// arrow texture and pulsing buttons. No other code calls them.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

// Lamp i lights `Blinktime[i]` seconds into each cycle and goes dark half a second later; a cycle
// lasts the last entry plus a quarter second.
class Blinks : public pf::Component {
public:
    static void describe(pf::Describe<Blinks>& d);
    void start() override;
    void Animnow();

    std::vector<pf::Handle<pf::Object>> Lights;
    std::vector<float> Blinktime;
    float delaytime = 0.1f;  // not read

    static constexpr float k_fade_time = 0.25f;
    static constexpr float k_lit_time = 0.5f;
};

// A spin of `speedamount` degrees every `speed` seconds about the local axis named `Axisname`, or,
// with `isloop`, a swing back and forth between that angle and the object's own rotation that starts
// at a random moment of its first run.
class Rotateobj : public pf::Component {
public:
    static void describe(pf::Describe<Rotateobj>& d);
    void start() override;
    void Addagain();
    void Isloopanim();

    std::string Axisname = "x";
    float speedamount = 0.1f;
    float speed = 1;
    std::string Loopstr = "************";  // not read
    bool isloop = false;
};

// Turns its object by the given degrees about its own axes every frame, so the speed follows the
// frame rate.
class objectRotation : public pf::Component {
public:
    static void describe(pf::Describe<objectRotation>& d);
    void update() override;

    float X_axsis = 0, Y_axsis = 0, Z_axsis = 0;
    static inline pf::Handle<objectRotation> mee;  // not set or read
};

// Scrolls the texture of one of its renderer's materials: vertically with `front`, else
// horizontally, `AnimationSpeed` texture units per second of game time.
class ArrowPanelAnimation : public pf::Component {
public:
    static void describe(pf::Describe<ArrowPanelAnimation>& d);
    void update() override;

    bool StartAnimation = true;  // not read
    float AnimationSpeed = 1;
    bool ToLeft = false;
    bool backward = false;
    bool front = false;
    float offset = 0;
    int indexValue = 0;
};

// Each time its object is shown, waits `delayTime` and then pulses the object for as long as it
// stays shown: a punch of its size, or with `isScaling` a grow and shrink. Hidden before the wait
// ends, it does not pulse.
class ButtonHighLightScript : public pf::Component {
public:
    static void describe(pf::Describe<ButtonHighLightScript>& d);
    void on_enable() override;
    void on_disable() override;

    float changeAmount = 0.1f;
    float totalTime = 0.25f;
    float delayTime = 0.25f;
    bool isScaling = false;

private:
    pf::Sequence pulse_after_wait();
};
