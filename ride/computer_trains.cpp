/*
 * Drives the computer trains and passes their contacts on to the player's train. `AIcontroller`
 * gathers both kinds of train beneath it and calls their `Drivestep`, which does nothing until
 * `Startnow` has set `Isstart`. The volume check never moves a car itself: it changes `Isstart` or
 * `Speedmultiplier`, and the next `Drivestep` acts on that. Contacts reach the player's train
 * through the handle taken from `Engine::Obj` at start.
 */
#include "ride/computer_trains.h"

#include <algorithm>

#include "platform/render.h"
#include "platform/time.h"
#include "ride/engine.h"
#include "ride/physics_layers.h"

namespace {

// Only the renderer is switched off; the object stays active, so its trigger volume still works.
// An empty handle or an object without a mesh is passed over.
void hide_mesh(const pf::Handle<pf::Object>& o) {
    if (!o) return;
    if (auto* r = o->get_component<pf::MeshRenderer>()) r->set_enabled(false);
}

// A driven train keeps to its own track: its cars pass through the player's track and the player's
// train through its track where the two cross, while the trains still touch each other.
void keep_to_own_tracks() {
    using namespace game::layers;
    // These settings belong to pairs of layers, not to one train, so each train's `awake` sets the
    // same values again without further effect.
    pf::physics::set_layer_collision(k_computer_train, k_track, false);
    pf::physics::set_layer_collision(k_train, k_computer_track, false);
    pf::physics::set_layer_collision(k_train_extra, k_computer_track, false);
}

}  // namespace

// ---- the physics-driven train ----

void AIengine::describe(pf::Describe<AIengine>& d) {
    d.field("Speed", &AIengine::Speed)
        .field("Maxspeed", &AIengine::Maxspeed)
        .field("Myrigidbody", &AIengine::Myrigidbody)
        .field("Totalrigids", &AIengine::Totalrigids)
        .field("Iscrashed", &AIengine::Iscrashed)
        .field("Isstop", &AIengine::Isstop)
        .field("Isstart", &AIengine::Isstart)
        .field("Jointcount", &AIengine::Jointcount)
        .field("Isbrake", &AIengine::Isbrake)
        .field("Enginespeed", &AIengine::Enginespeed)
        .field("Nooftrailers", &AIengine::Nooftrailers)
        .field("Triggerobj", &AIengine::Triggerobj)
        .field("Finishtriggerobj", &AIengine::Finishtriggerobj)
        .field("Isreverse", &AIengine::Isreverse)
        .field("Speedmultiplier", &AIengine::Speedmultiplier);
    d.method("Startnow", &AIengine::Startnow).method("Drivestep", &AIengine::Drivestep);
}

// Only the first `Nooftrailers` cars stay; the holders of the others are switched off.
void AIengine::awake() {
    keep_to_own_tracks();
    const int cars = static_cast<int>(Myrigidbody.size());
    // Clamped to the cars that exist, so a count of 5 on a four-car train becomes 4.
    if (Nooftrailers > cars) Nooftrailers = cars;
    for (int i = 0; i < cars; ++i) {
        if (!Myrigidbody[i]) continue;
        // The body's parent is the holder, which also carries the wheels and the coupling to the
        // car in front. With four cars and a count of 3, indices 0 to 2 stay and index 3 goes,
        // coupling included, so no joint is left pulling on the kept cars.
        if (pf::Object* holder = Myrigidbody[i]->object().parent()) holder->set_active(i <= Nooftrailers - 1);
    }
}

void AIengine::start() {
    hide_mesh(Triggerobj);
    hide_mesh(Finishtriggerobj);
}

void AIengine::Startnow() {
    // The volume works once: after the finish has cleared `Isstart`, passing the same place again
    // does not restart the train.
    if (Triggerobj) Triggerobj->set_active(false);
    Isstart = true;
}

void AIengine::Drivestep() {
    if (!Isstart) return;
    const int cars = std::min(Nooftrailers, static_cast<int>(Myrigidbody.size()));
    for (int i = 0; i < cars; ++i) {
        pf::RigidBody* car = Myrigidbody[i].get();
        if (!car) continue;
        // A length has no sign, so the cap holds in reverse as well.
        const float m = car->velocity().length();
        Enginespeed = m;
        // Multiplying by the mass makes `Speed` an acceleration: a car of 150 at `Speed` 50 gets a
        // force of 7500, and a heavier one gains speed just as fast. A multiplier of -1 pushes
        // against the car's forward axis.
        if (m < Maxspeed)
            car->add_force(car->forward() * (car->mass() * Speed * static_cast<float>(Speedmultiplier)));
        else
            car->set_drag(car->drag() + 1);
    }
}

// ---- the kinematic train ----

void AIengine2::describe(pf::Describe<AIengine2>& d) {
    d.field("Isstart", &AIengine2::Isstart)
        .field("Endpoint", &AIengine2::Endpoint)
        .field("Triggerobj", &AIengine2::Triggerobj)
        .field("Speed", &AIengine2::Speed)
        .field("Endpos", &AIengine2::Endpos)
        .field("_AIcollisionref", &AIengine2::_AIcollisionref)
        .field("_engineref", &AIengine2::_engineref)
        .field("temppos", &AIengine2::temppos);
    d.method("Startnow", &AIengine2::Startnow).method("Drivestep", &AIengine2::Drivestep);
}

void AIengine2::start() {
    // The end position is read once; moving the marker later does not change the goal.
    if (Endpoint) Endpos = Endpoint->position();
    hide_mesh(Triggerobj);
    if (Engine::Obj) _engineref = Engine::Obj;
    // Colliders of children with "Cube" anywhere in the name become triggers, which report
    // overlaps but do not push other bodies.
    for (pf::Object* child : object().children())
        if (child->name().find("Cube") != std::string::npos)
            if (auto* c = child->get_component<pf::Collider>()) c->set_trigger(true);
}

void AIengine2::Startnow() {
    if (Triggerobj) Triggerobj->set_active(false);
    Isstart = true;
}

void AIengine2::Drivestep() {
    if (!Isstart) return;
    // Scaling by the frame time keeps the pace independent of the frame rate: at `Speed` 2, a
    // frame of 0.02 s moves it 0.04 units.
    object().set_position(pf::move_towards(object().position(), Endpos, Speed * pf::time::delta()));
}

// ---- the ticker ----

void AIcontroller::describe(pf::Describe<AIcontroller>& d) {
    d.field("_AIref", &AIcontroller::_AIref).field("_AIrefnormal", &AIcontroller::_AIrefnormal);
}

// The lists are emptied first, so no train is listed twice and driven twice a frame. Trains added
// beneath this object later are not picked up.
void AIcontroller::start() {
    _AIref.clear();
    _AIrefnormal.clear();
    for (AIengine* e : object().get_components_in_children<AIengine>()) _AIref.emplace_back(e);
    for (AIengine2* e : object().get_components_in_children<AIengine2>()) _AIrefnormal.emplace_back(e);
}

void AIcontroller::late_update() {
    // Handles are tested every frame, because a train may be gone since `start`.
    for (const auto& e : _AIref)
        if (e) e->Drivestep();
    for (const auto& e : _AIrefnormal)
        if (e) e->Drivestep();
}

// ---- contacts and volumes ----

void AIcollisioncheck::describe(pf::Describe<AIcollisioncheck>& d) {
    d.field("_engineref", &AIcollisioncheck::_engineref).field("pos", &AIcollisioncheck::pos);
}

void AIcollisioncheck::start() {
    if (Engine::Obj) _engineref = Engine::Obj;
}

void AIcollisioncheck::on_collision_enter(const pf::Collision& coll) {
    if (!coll.object || !_engineref) return;
    const int layer = coll.object->layer();
    if (layer != game::layers::k_train && layer != game::layers::k_train_extra) return;
    Engine& train = *_engineref;
    // Once the train counts as crashed, further contacts neither damage it again nor move the
    // crash marker.
    if (train.Iscrashed) return;
    train.DamagebyAI();
    if (!coll.contacts.empty()) pos = coll.contacts.front().point;
    if (train.Crashedpos) train.Crashedpos->set_position(pos);
}

void AItriggercheck::describe(pf::Describe<AItriggercheck>& d) {
    d.field("Parentobj", &AItriggercheck::Parentobj);
}

void AItriggercheck::on_trigger_enter(pf::Collider& coll) {
    AIengine* train = Parentobj ? Parentobj->get_component<AIengine>() : nullptr;
    if (!train) return;
    const pf::Object& volume = coll.object();
    // This ends the push and the speed cap only; the cars roll on with the drag they have
    // gathered.
    if (volume.compare_tag("Finishtrigger")) train->Isstart = false;
    if (volume.name() == "AIrestart") train->Speedmultiplier = -1;
    if (volume.name() == "AIstart") train->Speedmultiplier = 1;
}

// ---- the waypoint counter ----

void Engine2::describe(pf::Describe<Engine2>& d) {
    d.field("Track", &Engine2::Track)
        .field("Player", &Engine2::Player)
        .field("Points", &Engine2::Points)
        .field("distance", &Engine2::distance)
        .field("Currentpoint", &Engine2::Currentpoint);
}

void Engine2::start() {
    Points.clear();
    // The order of the children is the order in which the waypoints must be reached.
    if (Track)
        for (pf::Object* p : Track->children()) Points.emplace_back(p);
}

// After the last waypoint the count stays at the number of waypoints.
void Engine2::update() {
    // This bounds test must come before the lookup below, which does not check its index.
    if (!Player || Currentpoint < 0 || Currentpoint >= static_cast<int>(Points.size())) return;
    const pf::Object* next = Points[Currentpoint].get();
    // Only the next waypoint is tested, one per frame: being near waypoint 3 while `Currentpoint`
    // is 1 counts nothing.
    if (next && (Player->position() - next->position()).length() < 2) ++Currentpoint;
}
