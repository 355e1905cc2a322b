#pragma once
// Flag panels for the animation controllers of scenery figures: raise the flags of the moves wanted
// and the change flag, and the next frame writes them to the controller's parameters of the same
// names (1 raised, 0 not).

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/render.h"

// Five moves of which one stands: when several are raised, the first of idle, walk, run, sit,
// drive. All flags are lowered once written. `instance` is the first enabled one.
class CharacterAnimator : public pf::Component {
public:
    static void describe(pf::Describe<CharacterAnimator>& d);
    void on_enable() override;
    void on_disable() override;
    void update() override;

    static inline pf::Handle<CharacterAnimator> instance;

    bool idle = false, walk = false, run = false, sit = false, drive = false;
    bool changeState = false;
};

// Nineteen moves, written as they stand whenever `_changeState` is raised.
class CharacterAnimSelector : public pf::Component {
public:
    static void describe(pf::Describe<CharacterAnimSelector>& d);
    void start() override;
    void update() override;

    bool walkWithGun = false, climbingRope = false, dancing = false, sitting = false, psycoRun = false,
         talkingOnPhone = false, girlTalking = false, tellingSecret = false, sitOnRoad = false,
         yelling = false, hanging = false, run = false, walk = false, dead = false, idle = false,
         crouch = false, shoot = false, slowRun = false, NormalWalk = false;
    bool _changeState = false;

private:
    pf::Handle<pf::Animator> animator_;
    pf::Handle<pf::MeshRenderer> renderer_;
};
