/*
 * Takes one passenger from idling beside the track to its seat, through the ride, and into loose
 * bodies at a crash. The stages are chained by timed `invoke` calls, whose strings are the method
 * names registered in `describe`, with tweens moving the figure in between. Boarding runs from
 * `board` through `Makeparent` to `Makeposition` and `Makesitdown`; after that the speed check and
 * the cheer hand over to each other. `start` must come first, because it gathers the bodies and
 * colliders that `Enablealljoints` later releases.
 */
#include "camera_controls/characteranim.h"

#include <algorithm>
#include <string>

#include "level_ui/uicontrol.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "ride/engine.h"
#include "ride/physics_layers.h"

namespace {

constexpr float k_approach_distance = 2;
// Measured backwards along the seat's forward axis, whereas the approach distance is measured
// sideways.
constexpr float k_settle_distance = 0.75f;
constexpr float k_seat_drop = 0.35f;
constexpr float k_fresh_sit_time = 4;
constexpr float k_restart_sit_time = 0.1f;
constexpr float k_detach_delay = 2;
constexpr float k_push_strength = 10;
constexpr float k_push_radius = 5;

// The figure's parameter values for its animation controller.
constexpr int k_sitting_down = 4;
constexpr int k_seated = 5;
// A cheer is not final: `Makesitdown` sets the seated value again some seconds later.
constexpr int k_cheering = 6;

template <class T>
pf::Handle<T> pick(const std::vector<pf::Handle<T>>& list) {
    // An empty list gives an empty handle, so callers must accept having no clip or texture. The
    // draw below relies on `range` leaving out its upper bound; with one entry it has to return 0.
    if (list.empty()) return {};
    return list[pf::random::range(0, static_cast<int>(list.size()))];
}

pf::tween::Args linear_move(pf::Vec3 to, float time, float delay) {
    return {{"position", to}, {"time", time}, {"delay", delay}, {"easetype", "linear"}, {"islocal", false}};
}

// The body that carries the figure: the nearest one above it (a seated figure's car).
const pf::RigidBody* carrying_body(const pf::Object& figure) {
    // The search starts at the parent, so the figure's own bodies are not mistaken for the car.
    for (const pf::Object* o = figure.parent(); o; o = o->parent())
        if (const auto* rb = o->get_component<pf::RigidBody>()) return rb;
    return nullptr;
}

// The velocity of the point `at` moving with `body`.
pf::Vec3 point_velocity(const pf::RigidBody& body, pf::Vec3 at) {
    // The cross product adds the motion due to turning: in a car spinning at 1 rad/s, a point 2
    // units from the axis gains 2 units/s on top of the car's own velocity.
    return body.velocity() + pf::cross(body.angular_velocity(), at - body.position());
}

}  // namespace

void Characteranim::describe(pf::Describe<Characteranim>& d) {
    d.field("Iswalk", &Characteranim::Iswalk)
        .field("Sitpos", &Characteranim::Sitpos)
        .field("Sittime", &Characteranim::Sittime)
        .field("Positionside", &Characteranim::Positionside)
        .field("Leftvec", &Characteranim::Leftvec)
        .field("Forwardvec", &Characteranim::Forwardvec)
        .field("Temp", &Characteranim::Temp)
        .field("Picknumber", &Characteranim::Picknumber)
        .field("_UIref", &Characteranim::_UIref)
        .field("_Anim", &Characteranim::_Anim)
        .field("_engineref", &Characteranim::_engineref)
        .field("Screamsounds", &Characteranim::Screamsounds)
        .field("Crashsounds", &Characteranim::Crashsounds)
        .field("Thisaudio", &Characteranim::Thisaudio)
        .field("Charactertex", &Characteranim::Charactertex)
        .field("Characterrender", &Characteranim::Characterrender)
        .field("Allrigids", &Characteranim::Allrigids)
        .field("Allcolliders", &Characteranim::Allcolliders)
        .field("OnCart", &Characteranim::OnCart);
    d.method("Movecharacternow", &Characteranim::Movecharacternow)
        .method("Walktoseat", &Characteranim::Walktoseat)
        .method("Slowsit", &Characteranim::Slowsit)
        .method("Fastsit", &Characteranim::Fastsit)
        .method("Lookrotation", &Characteranim::Lookrotation)
        .method("Makeparent", &Characteranim::Makeparent)
        .method("Makeposition", &Characteranim::Makeposition)
        .method("Makesitdown", &Characteranim::Makesitdown)
        .method("Makesomejoy", &Characteranim::Makesomejoy)
        .method("Checkenginespeed", &Characteranim::Checkenginespeed)
        .method("Idleanim", &Characteranim::Idleanim)
        .method("Makeindividual", &Characteranim::Makeindividual)
        .method("Disablealljoints", &Characteranim::Disablealljoints)
        .method("Enablealljoints", &Characteranim::Enablealljoints);
}

// ---- before the first frame ----

void Characteranim::start() {
    if (UIcontrol::Obj) _UIref = UIcontrol::Obj;
    if (Engine::Obj) _engineref = Engine::Obj;
    Disablealljoints();
    Idleanim();
    object().set_layer(game::layers::k_passengers);
    set_up_voice();
    if (Characterrender && !Charactertex.empty())
        if (pf::Material* m = Characterrender->material(0)) m->texture = pick(Charactertex);
    // A zero save point stands for a fresh start. The long time leaves room for a visible walk;
    // see `Slowsit` for how it is divided.
    Sittime = UIcontrol::Savepointpos == pf::Vec3::zero() ? k_fresh_sit_time : k_restart_sit_time;
}

void Characteranim::set_up_voice() {
    auto* voice = object().get_component<pf::AudioSource>();
    if (!voice) voice = object().add_component<pf::AudioSource>();
    // With a HUD present its lists replace the figure's own, so they must be copied before a clip
    // is picked.
    if (_UIref) {
        Screamsounds = _UIref->Screamsounds;
        Crashsounds = _UIref->Crashsounds;
    }
    Thisaudio = voice;
    // One scream is drawn here and kept for the whole ride; only the crash swaps the clip.
    voice->clip = pick(Screamsounds);
    voice->play_on_awake = false;
    voice->min_distance = 5;
    voice->max_distance = 10;
    voice->spatial_blend = 1;
}

void Characteranim::Disablealljoints() {
    // Clearing first keeps a second call from listing the bodies twice. The order gathered matters
    // too: the first body is the one `Makeindividual` pushes.
    Allrigids.clear();
    Allcolliders.clear();
    for (pf::RigidBody* rb : object().get_components_in_children<pf::RigidBody>()) {
        rb->set_kinematic(true);
        Allrigids.emplace_back(rb);
    }
    for (pf::Collider* c : object().get_components_in_children<pf::Collider>()) {
        c->set_enabled(false);
        Allcolliders.emplace_back(c);
    }
}

void Characteranim::Idleanim() {
    // The draw gives 1 to 3, so the controller needs the triggers Idle1, Idle2 and Idle3. The
    // method then schedules itself again in 2 to 4 s, until `board` cancels it.
    if (_Anim) _Anim->set_trigger("Idle" + std::to_string(pf::random::range(1, 4)));
    invoke("Idleanim", static_cast<float>(pf::random::range(2, 5)));
}

// ---- boarding ----

void Characteranim::Movecharacternow() {
    // Without a HUD there is no station count to compare, so the figure stays where it is.
    if (_UIref && Picknumber == _UIref->Checkleveltarget) Walktoseat(false);
}

void Characteranim::Walktoseat(bool Fastmovement) {
    if (!Sitpos) return;
    pf::Object* marker = pf::create_object("Temp");
    Temp = marker;
    const float side = Positionside == Side::Right ? k_approach_distance : -k_approach_distance;
    // The offset follows the seat's own right axis, so the approach side turns with the train. For
    // a seat at x = 10 whose right is +x, Left gives x = 8 and Right gives x = 12.
    Leftvec = Sitpos->position() + Sitpos->right() * side;
    marker->set_position(Leftvec);
    if (!Iswalk) return;
    if (Fastmovement)
        Fastsit();
    else
        Slowsit();
}

void Characteranim::Slowsit() {
    const float s = Sittime;
    // With `Sittime` 4 the walk takes 3 s, the step runs from 3 to 4 s, the turn from 4 to 4.25 s,
    // and parenting follows at 4.25 s. Times under 1 s would make the walk negative, hence the
    // clamp to 0.
    const float walk = std::max(s - 1, 0.0f);
    board({walk, 1, walk, walk, 0.25f, s, s + 0.25f, 0.25f});
}

// The step and the turn both end at 0.2 s, and parenting at 0.21 s comes just after them.
// `Sittime` plays no part in these times.
void Characteranim::Fastsit() { board({0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.21f, 0.1f}); }

void Characteranim::board(const Timing& t) {
    // `Walktoseat` makes the marker, so a boarding started without it does nothing.
    if (!Temp || !Sitpos) return;
    pf::Object* self = &object();
    self->look_at(Temp->position());
    pf::tween::move_to(self, linear_move(Temp->position(), t.walk, 0));
    // The delay equals the walk time, so the two moves follow each other instead of pulling the
    // figure two ways at once.
    pf::tween::move_to(self, linear_move(Sitpos->position(), t.step, t.step_delay));
    invoke("Lookrotation", t.look_at);
    pf::tween::rotate_to(self, {{"rotation", Sitpos->euler_angles()},
                                {"time", t.turn},
                                {"delay", t.turn_delay},
                                {"easetype", "linear"},
                                {"islocal", true}});
    invoke("Makeparent", t.parent_at);
    if (_Anim) _Anim->cross_fade("Walk", t.fade);
    // The idle loop would otherwise keep firing its triggers into the walk and the seated poses.
    cancel_invoke("Idleanim");
}

void Characteranim::Lookrotation() {
    if (Sitpos) object().look_at(Sitpos->position());
}

void Characteranim::Makeparent() {
    if (!Sitpos) return;
    object().set_parent(Sitpos.get(), true);
    // Scheduled before the animator check, so a figure without an animator is still placed on its
    // seat and marked as aboard.
    invoke("Makeposition", 0.1f);
    if (!_Anim) return;
    _Anim->set_integer("Animcount", k_sitting_down);
    Forwardvec = Sitpos->position() + Sitpos->forward() * -k_settle_distance;
    pf::tween::move_to(&object(), linear_move(Forwardvec, 0.05f, 0));
    // The drop waits 1 s, long after `Makeposition` has put the figure on the seat. Its target is
    // computed now: a seat at y = 3 gives 2.65.
    pf::tween::move_to(&object(), {{"y", Sitpos->position().y - k_seat_drop},
                                   {"time", 0.1f},
                                   {"delay", 1.0f},
                                   {"easetype", "linear"},
                                   {"islocal", false}});
    invoke("Makesitdown", 2);
}

void Characteranim::Makeposition() {
    if (!Sitpos) return;
    object().set_local_euler_angles(Sitpos->local_euler_angles());
    pf::tween::move_to(&object(), linear_move(Sitpos->position(), 0.01f, 0));
    // The seat is the parent by now, so a local y angle of 0 lines the figure up with the seat's
    // heading.
    pf::tween::rotate_to(
        &object(), {{"y", 0.0f}, {"time", 0.1f}, {"delay", 0.0f}, {"easetype", "linear"}, {"islocal", true}});
    // The roster releases only figures with this flag in a crash, so it is set once the seat is
    // reached and not when boarding begins.
    OnCart = true;
}

// ---- seated ----

void Characteranim::Makesitdown() {
    if (!_Anim) return;
    _Anim->set_integer("Animcount", k_seated);
    // Each return from a cheer comes through here and restarts the watch: the first check after 2
    // s, then one every second.
    invoke_repeating("Checkenginespeed", 2, 1);
}

void Characteranim::Checkenginespeed() {
    // A new threshold from 10 to 19 is drawn at each check, so figures on one train react at
    // different times. At speed 15 a draw of 12 passes, while 17 waits for the next check.
    const int threshold = pf::random::range(10, 20);
    if (!_engineref || !(_engineref->Enginespeed > static_cast<float>(threshold))) return;
    invoke("Makesomejoy", static_cast<float>(pf::random::range(2, 5)));
    // Stopping the watch keeps further checks from queueing more cheers while one is pending.
    cancel_invoke("Checkenginespeed");
}

void Characteranim::Makesomejoy() {
    if (_Anim) _Anim->set_integer("Animcount", k_cheering);
    invoke("Makesitdown", static_cast<float>(pf::random::range(4, 8)));
    if (Thisaudio && !Thisaudio->is_playing()) Thisaudio->play();
}

// ---- the crash ----

void Characteranim::Enablealljoints() {
    if (_Anim) {
        // With the animator gone, no animation poses the bodies against the physics. The
        // detachment is scheduled only in this branch.
        pf::destroy(_Anim.get());
        invoke("Makeindividual", k_detach_delay);
    }
    // Seated, the figure moves with its car; let go, it keeps that motion and flies on as the car stops.
    const pf::RigidBody* car = carrying_body(object());
    for (const auto& rb : Allrigids)
        if (rb) {
            // The body is freed before it is given a velocity, since a kinematic body is not
            // driven by one.
            rb->set_kinematic(false);
            rb->set_interpolate(true);
            // Each body gets the velocity of its own position, so in a turning car the limbs start
            // with slightly different motions.
            if (car) rb->set_velocity(point_velocity(*car, rb->position()));
        }
    for (const auto& c : Allcolliders)
        if (c) c->set_enabled(true);
    // A scream already playing is left to finish, and the crash sound is then skipped.
    if (!Thisaudio || Thisaudio->is_playing()) return;
    Thisaudio->clip = pick(Crashsounds);
    Thisaudio->play();
}

void Characteranim::Makeindividual() {
    // This has to come after `Enablealljoints` has read the car's velocity, because the car is
    // found through the parent link cut here.
    object().set_parent(nullptr, true);
    if (!Allrigids.empty() && Allrigids.front())
        Allrigids.front()->add_explosion_force(k_push_strength, object().position(), k_push_radius);
}
