#pragma once
// One passenger: a figure that stands beside the track in its idle cycle, walks to its seat on the
// train when its station comes, sits, cheers and screams while the train is fast, and flies off as
// loose bodies when the train crashes. Its seat (`Sitpos`) is given by the roster
// (`Charactercontrollernew`); it boards when the roster calls while the HUD's station count equals
// its `Picknumber`.
//
// Boarding takes `Sittime` seconds S: a walk to the approach point 2 units beside the seat (S - 1 s),
// a step onto the seat (1 s), a turn to the seat's facing (0.25 s) and the parenting to the seat.
// A fast boarding does all of it in about 0.2 s. The figure's bodies are kinematic and its colliders
// off until the crash; it lives on physics layer 14.

#include <array>
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"

class UIcontrol;
class Engine;

class Characteranim : public pf::Component {
public:
    enum class Side : int32_t { Left = 0, Right = 1 };
    friend constexpr std::array<pf::EnumName<Side>, 2> enum_names(Side) {
        return {{{Side::Left, "Left"}, {Side::Right, "Right"}}};
    }

    static void describe(pf::Describe<Characteranim>& d);

    bool Iswalk = false;             // false: never boards
    pf::Handle<pf::Object> Sitpos;   // the seat
    float Sittime = 3;               // boarding duration, seconds
    Side Positionside = Side::Left;  // the side of the seat it approaches from
    pf::Vec3 Leftvec;                // the approach point
    pf::Vec3 Forwardvec;             // the settle point behind the seat
    pf::Handle<pf::Object> Temp;     // marker at the approach point
    int Picknumber = 0;              // the station count at which it boards
    pf::Handle<UIcontrol> _UIref;
    pf::Handle<pf::Animator> _Anim;  // may be empty: the figure then moves without animation
    pf::Handle<Engine> _engineref;
    std::vector<pf::Handle<pf::AudioClip>> Screamsounds, Crashsounds;
    pf::Handle<pf::AudioSource> Thisaudio;
    std::vector<pf::Handle<pf::Texture>> Charactertex;
    pf::Handle<pf::MeshRenderer> Characterrender;
    std::vector<pf::Handle<pf::RigidBody>> Allrigids;
    std::vector<pf::Handle<pf::Collider>> Allcolliders;
    bool OnCart = false;

    void start() override;

    void Movecharacternow();
    void Walktoseat(bool Fastmovement);
    void Slowsit();
    void Fastsit();
    void Lookrotation();
    void Makeparent();
    void Makeposition();
    void Makesitdown();
    void Makesomejoy();
    void Checkenginespeed();
    void Idleanim();
    void Makeindividual();
    void Disablealljoints();
    void Enablealljoints();

private:
    struct Timing {
        float walk, step, step_delay, look_at, turn, turn_delay, parent_at, fade;
    };
    void board(const Timing& t);
    void set_up_voice();
};
