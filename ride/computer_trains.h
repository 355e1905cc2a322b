#pragma once
// Computer-driven trains. They wait until the player's lead car passes their start volume (tag
// "AIstarttrigger", a child of the train), then run on their own; any of them touching the player's
// train crashes it.
//
// - `AIengine`: a chain of rigid-body cars pushed every frame along each car's forward axis by
//   `Speed` per unit of mass, up to `Maxspeed` per car; a car at or over the cap gets one more unit of
//   drag for every such frame, and nothing takes it away again.
// - `AIengine2`: an object that slides in a straight line at `Speed` toward its end marker.
// - `AIcontroller`, above the level's computer trains, ticks them all once a frame after every update.
// - `AIcollisioncheck` sits on each body of a computer train; when the player's train touches one, the
//   player's train crashes.
// - `AItriggercheck`, riding with an `AIengine`, reacts to the volumes of that train's own track: its
//   end ("Finishtrigger" tag) stops the push, "AIrestart" reverses it and "AIstart" points it forward.
// - `Engine2` counts the waypoints (children of `Track`) that `Player` has come within 2 units of.

#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/physics.h"

class Engine;
class AIcollisioncheck;

class AIengine : public pf::Component {
public:
    static void describe(pf::Describe<AIengine>& d);

    float Speed = 50;
    float Maxspeed = 20;
    std::vector<pf::Handle<pf::RigidBody>> Myrigidbody;  // lead car first
    std::vector<pf::Handle<pf::RigidBody>> Totalrigids;
    bool Iscrashed = false;
    bool Isstop = false;
    bool Isstart = false;
    int Jointcount = 0;
    bool Isbrake = false;
    float Enginespeed = 0;
    int Nooftrailers = 5;
    pf::Handle<pf::Object> Triggerobj;
    pf::Handle<pf::Object> Finishtriggerobj;
    bool Isreverse = false;
    int Speedmultiplier = 1;

    void awake() override;
    void start() override;
    void Startnow();
    void Drivestep();
};

class AIengine2 : public pf::Component {
public:
    static void describe(pf::Describe<AIengine2>& d);

    bool Isstart = false;
    pf::Handle<pf::Object> Endpoint;
    pf::Handle<pf::Object> Triggerobj;
    float Speed = 2;
    pf::Vec3 Endpos;
    pf::Handle<AIcollisioncheck> _AIcollisionref;
    pf::Handle<Engine> _engineref;
    std::optional<pf::RaycastHit> hit;
    pf::Vec3 temppos;

    void start() override;
    void Startnow();
    void Drivestep();
};

class AIcontroller : public pf::Component {
public:
    static void describe(pf::Describe<AIcontroller>& d);

    std::vector<pf::Handle<AIengine>> _AIref;
    std::vector<pf::Handle<AIengine2>> _AIrefnormal;

    void start() override;
    void late_update() override;
};

class AIcollisioncheck : public pf::Component {
public:
    static void describe(pf::Describe<AIcollisioncheck>& d);

    pf::Handle<Engine> _engineref;
    pf::Vec3 pos;

    void start() override;
    void on_collision_enter(const pf::Collision& coll) override;
};

class AItriggercheck : public pf::Component {
public:
    static void describe(pf::Describe<AItriggercheck>& d);

    pf::Handle<pf::Object> Parentobj;

    void on_trigger_enter(pf::Collider& coll) override;
};

class Engine2 : public pf::Component {
public:
    static void describe(pf::Describe<Engine2>& d);

    pf::Handle<pf::Object> Track;
    pf::Handle<pf::Object> Player;
    std::vector<pf::Handle<pf::Object>> Points;
    float distance = 0;
    int Currentpoint = 0;

    void start() override;
    void update() override;
};
