#pragma once
// The player's train. One `Engine` on the train's root owns the whole chain of cars: it finds the
// cars, couplings, wheels and seats in its own hierarchy, keeps only `Nooftrailers` cars, and in every
// physics step turns the shared throttle `Controlsdrag::Dragvalue` into a push along each car's
// forward axis or into braking drag, capping each car's speed by raising its drag. Nothing guides the
// cars along the track: the wheels in the rail grooves and the couplings keep them there, or not.
//
// The hold: `Resetcart(true)` makes the base bodies kinematic so that the train stays where it is;
// `Resetcart(false)` lets it go. The train is held for its first 7 s whatever the throttle says: braking
// lets go of the track's holds, never of the start hold.

#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"

class Engineref;
class Helplevel;
class Controlsdrag;

class Engine : public pf::Component {
public:
    static void describe(pf::Describe<Engine>& d);

    // Drive strength: the throttle's target push per unit of mass is Speed x Dragvalue / 10.
    float Speed = 50;
    float Maxspeed = 20;  // speed cap per car, world units per second
    std::vector<pf::Handle<pf::RigidBody>> Myrigidbody;
    std::vector<pf::Handle<pf::RigidBody>> Totalrigids;
    std::vector<pf::Handle<pf::RigidBody>> Alljoints;
    std::vector<pf::Handle<pf::RigidBody>> AllBases;
    std::vector<pf::Handle<pf::RigidBody>> Allwheels;
    std::vector<pf::Handle<pf::Object>> Allpos;
    std::vector<pf::Handle<Engineref>> _engineref;
    static inline pf::Handle<Engine> Obj;
    pf::Handle<Controlsdrag> _controldrag;
    bool Iscrashed = false;
    bool Isstop = false;
    bool Isslowdown = false;
    int Jointcount = 0;
    int Pointcount = 1;
    bool Isbrake = false;
    float Enginespeed = 0;
    int Nooftrailers = 5;
    pf::Handle<pf::Object> Crashedpos;
    float Applyspeed = 0;
    float Secondsleft = 0;
    pf::Handle<pf::AudioSource> Enginesound;
    pf::Handle<pf::AudioSource> Brakesound;
    pf::Handle<pf::AudioSource> Airsound;
    pf::Handle<pf::AudioSource> Crashsound;
    std::vector<pf::Handle<pf::AudioClip>> Brakesoundclips;
    std::vector<pf::Handle<pf::AudioClip>> Airsoundclips;
    pf::Handle<pf::AudioClip> Crashsoundclip;
    pf::Handle<pf::AudioClip> Falloftracksoundclip;
    float Pitchvalue = 0;
    pf::Vec3 Direction;
    pf::Handle<Helplevel> _Helpref;
    pf::Handle<pf::Object> Triggerobj;
    pf::Handle<pf::ParticleEmitter> _Speedlinesparticle;
    pf::Handle<pf::Object> _Airparticle;
    static inline std::vector<pf::Vec3> Savepointpos;
    static inline std::vector<pf::Vec3> Savepointrot;

    // The train stands still this long after the level opens, whatever the throttle says.
    static constexpr float k_start_hold_seconds = 7;
    // The wind, brake and pass-by sounds play only above this speed.
    static constexpr float k_sound_speed = 10;

    void awake() override;
    void start() override;
    void fixed_update() override;
    void on_destroy() override;

    void Movecart();
    void Resetcart(bool Value);
    void Iskinematicfalse(float sec);
    void Accelarationsound();
    void Brakesoundfunc();
    void Airsoundfunc();
    void Muteallsounds();
    void Turnleft();
    void Turnright();

    // Crash and reset (engine_crash.cpp). A train crashes once; the crash ends the level.
    void Damagecart(bool Isdamage, int Camvalue);
    void DamagebyAI();
    void Blast();
    void Disablealljoints();
    void Disablealldownwheels();
    void Breakalljoints();
    void Setsavepointvalues();
    void Resetsavepointplayer();

private:
    void find_cars();
    void sort_bodies();
    void number_seats();
    void apply_tutorial_clamps();
    void drive_car(pf::RigidBody& car, float dt);
    void switch_speed_effects();
    void turn(int direction);
    pf::Sequence release_after(float sec);
    pf::Sequence blast_after_a_while();

    // Held since the level opened and not let go yet: braking does not end this hold.
    bool in_start_hold_ = false;
};
