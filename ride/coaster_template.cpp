/*
 * Builds the player's trains, the computer train and the garage models as object trees. The store
 * gets one builder per template name. A train builder makes its cars from front to back and hands
 * each finished body to the next car, whose coupling is jointed to it. Player and computer cars
 * share the code for bodies, wheels and couplings, so a change there reaches both. The helpers put
 * what they make on the player train's layer; the computer builder moves its whole tree to another
 * layer once the cars are complete.
 */
#include "ride/coaster_template.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/track/rail_profile.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "ride/checktrack.h"
#include "ride/computer_trains.h"
#include "ride/engine.h"
#include "ride/engineref.h"
#include "ride/physics_layers.h"
#include "ride/ride_telemetry.h"

namespace game::coaster {

using pf::Object;
using pf::Vec3;

namespace {

constexpr float k_body_lift = 0.25f;  // the car body's centre of mass above the wheel centres
// Width, height and length. With cars 2.8 apart, the length of 2.2 leaves a gap of 0.6 for the
// coupling.
const Vec3 k_body_size{1.0f, 0.5f, 2.2f};
const Vec3 k_body_offset{0, 0.2f, 0};  // the body's box above its centre of mass
// Axles sit this far before and behind the car's centre, inside the body's half length of 1.1.
constexpr float k_axle_offset = 0.75f;
const pf::Color k_wheel_color{0.2f, 0.2f, 0.2f};
const pf::Color k_chassis_color{0.24f, 0.24f, 0.27f};
const pf::Color k_seat_color{0.14f, 0.14f, 0.16f};
const pf::Color k_hub_color{0.55f, 0.55f, 0.58f};
// A computer train waiting for its start, or standing at its end, falls asleep and costs nothing
// until it is started or struck.
constexpr float k_computer_sleep_speed = 0.05f;
const pf::Color k_computer_lead_color{0.95f, 0.55f, 0.05f};
const pf::Color k_computer_trailer_color{0.35f, 0.35f, 0.38f};

pf::AudioClip* clip(const char* name) { return pf::resources().find<pf::AudioClip>(name); }

// Position and angles are local to `parent`. A computer train's parts start on the player train's
// layer too, until `put_on_layer` moves them.
Object* make(Object& parent, const std::string& name, Vec3 position, Vec3 euler = {}) {
    Object* o = parent.world().create_object(name, &parent);
    o->set_layer(layers::k_train);
    o->set_local_position(position);
    o->set_local_euler_angles(euler);
    return o;
}

// The mesh gets a child object of its own, so that its scale does not stretch the parent's
// colliders, joint anchors or other children. Sizes are scale factors of the mesh: the capsule is
// 2 units long unscaled, so a tub of 2.2 is passed as 1.1.
pf::MeshRenderer* draw(Object& parent, pf::MeshShape shape, Vec3 position, Vec3 size, pf::Color color,
                       Vec3 euler = {}) {
    Object* o = make(parent, "Model", position, euler);
    o->set_local_scale(size);
    auto* r = o->add_component<pf::MeshRenderer>();
    r->shape = shape;
    r->color = color;
    return r;
}

// The look of a car around its body's centre of mass: a low chassis, a rounded tub over it with a
// band in the trim colour, and on the lead car a rounded nose with two lamps. The tub fills the
// body's collision box.
void draw_car_body(Object& car, pf::Color body, pf::Color trim, bool lead) {
    const Vec3 centre = k_body_offset;
    // The chassis ends level with the collision box: 0.17 + 0.16 / 2 = 0.25 below the box's
    // centre, half of its height of 0.5.
    draw(car, pf::MeshShape::Box, centre + Vec3{0, -0.17f, 0}, {0.62f, 0.16f, 1.9f}, k_chassis_color);
    // A capsule on its side: 2.2 m long, 1 m wide, 0.56 m high; the riders sit in it.
    draw(car, pf::MeshShape::Capsule, centre + Vec3{0, 0.02f, 0}, {k_body_size.x, k_body_size.z / 2, 0.56f},
         body, {90, 0, 0});
    // The band is 1.02 wide against the tub's 1.0, so it stands out by 0.01 on each side instead
    // of vanishing inside the tub.
    draw(car, pf::MeshShape::Box, centre + Vec3{0, 0.06f, 0}, {1.02f, 0.07f, 1.5f}, trim);
    if (!lead) return;
    draw(car, pf::MeshShape::Sphere, centre + Vec3{0, 0.12f, 0.95f}, {0.92f, 0.42f, 0.6f}, trim);
    for (float x : {-0.28f, 0.28f}) {
        pf::MeshRenderer* lamp = draw(car, pf::MeshShape::Sphere, centre + Vec3{x, 0.12f, 1.22f},
                                      {0.16f, 0.12f, 0.08f}, {1, 1, 1});
        lamp->set_material(0, pf::Handle<pf::Material>(pf::resources().find<pf::Material>("Lampglow")));
    }
}

// A seat back behind each seat marker, rising out of the tub.
void draw_seats(Object& car, int count) {
    for (int s = 0; s < count; ++s) {
        const float x = (s % 2 == 0 ? -0.25f : 0.25f);
        // The integer division makes rows of two: seats 0 and 1 stand at z 0.5, seats 2 and 3 at
        // -0.3, seats 4 and 5 at -1.1. `add_seats` uses the same grid for its markers; change both
        // together, or the backs no longer stand behind the seats.
        const float z = 0.5f - 0.8f * static_cast<float>(s / 2);
        // Before the tilt the back spans y 0.36 to 0.80, so its foot is sunk below the collision
        // box's top at 0.45.
        draw(car, pf::MeshShape::Box, {x, 0.58f, z - 0.24f}, {0.38f, 0.44f, 0.07f}, k_seat_color,
             {-10, 0, 0});
    }
}

// A wheel standing on its axle across the track, with a lighter hub.
void draw_wheel(Object& parent, Vec3 position) {
    const float d = 2 * track::k_wheel_radius;
    draw(parent, pf::MeshShape::Cylinder, position, {d, 0.05f, d}, k_wheel_color, {0, 0, 90});
    // The hub is thicker than the wheel (0.065 against 0.05), so it shows on both faces; at equal
    // or smaller thickness the wheel would hide it.
    draw(parent, pf::MeshShape::Cylinder, position, {d * 0.45f, 0.065f, d * 0.45f}, k_hub_color, {0, 0, 90});
}

// `with` may be null: the brake, wind and crash sources start without a clip, and their clips are
// stored on the engine instead.
pf::AudioSource* sound(Object& parent, const std::string& name, pf::AudioClip* with, bool loop,
                       float volume) {
    auto* s = make(parent, name, {})->add_component<pf::AudioSource>();
    s->clip = with;
    s->loop = loop;
    s->set_volume(volume);
    return s;
}

pf::RigidBody* body(Object& o, float mass) {
    auto* rb = o.add_component<pf::RigidBody>();
    rb->set_mass(mass);
    return rb;
}

// The wheels are children of the holder, beside the car body and not under it, so only the joint
// ties them to the body. Switching the holder off still takes body, wheels and coupling away
// together.
void add_wheels(Object& holder, pf::RigidBody& car, int number) {
    const float seat = track::wheel_seat_height();
    const char* corners[] = {"FL", "FR", "RL", "RR"};
    for (int k = 0; k < 4; ++k) {
        // Bit by bit this follows `corners`: even k is left, odd k is right, and the first two are
        // in front. So k = 2 gives the left wheel at z -0.75, "RL".
        const float x = (k % 2 == 0 ? -1 : 1) * track::k_rail_half_gauge;
        const float z = (k < 2 ? 1 : -1) * k_axle_offset;
        Object* wheel =
            make(holder, std::string("Sphere") + corners[k] + std::to_string(number), {x, seat, z});
        body(*wheel, k_wheel_mass);
        auto* ball = wheel->add_component<pf::SphereCollider>();
        ball->set_radius(track::k_wheel_radius);
        // The balls neither grip nor brake on the rails. Drive comes from a force on the car body,
        // not from turning wheels.
        ball->set_friction(0);
        // The ball joint holds the wheel's centre in place on the body and leaves it free to turn.
        wheel->add_component<pf::BallJoint>()->set_connected_body(&car);
        draw_wheel(*wheel, {});
    }
}

// The coupling stands in the gap between this car and the one in front, jointed to both faces.
Object* add_coupling(Object& holder, pf::RigidBody& car, pf::RigidBody& front, int number) {
    // Measured from this car's centre: 2.8 / 2 = 1.4 forward.
    const float gap_middle = k_car_spacing * 0.5f;
    // Half the free gap: (2.8 - 2.2) / 2 = 0.3. The joints at 1.4 - 0.3 = 1.1 and 1.4 + 0.3 = 1.7
    // then lie on this car's front face and on the front car's rear face.
    const float half = (k_car_spacing - k_body_size.z) * 0.5f;
    // The coupling belongs to the holder of the rear car, so dropping cars from the back of the
    // train removes their couplings with them. It stands at the height of the bodies' origins, so
    // on level track it pulls without tipping the cars.
    Object* coupling = make(holder, "Joint" + std::to_string(number),
                            {0, track::wheel_seat_height() + k_body_lift, gap_middle});
    auto* rb = body(*coupling, k_coupling_mass);
    // Two ball joints leave the bar free to roll about the line between them; the drag damps that
    // spin.
    rb->set_angular_drag(1);
    // The box is 0.3 * 1.6 = 0.48 long in a gap of 0.6, which keeps 0.06 clear of each car's box
    // on straight track. The drawn bar fills the whole gap.
    coupling->add_component<pf::BoxCollider>()->set_size({0.12f, 0.12f, half * 1.6f});
    auto* back = coupling->add_component<pf::BallJoint>();
    back->set_connected_body(&car);
    back->set_anchor({0, 0, -half});
    auto* ahead = coupling->add_component<pf::BallJoint>();
    ahead->set_connected_body(&front);
    ahead->set_anchor({0, 0, half});
    draw(*coupling, pf::MeshShape::Box, {}, {0.12f, 0.12f, half * 2}, k_wheel_color);
    return coupling;
}

void add_seats(Object& car, int count, Engineref& ref) {
    // `add_lead_car_parts` finds this holder by its name, so the name must stay the same in both
    // places.
    Object* holder = make(car, "Positions", {0, 0.5f, 0});
    for (int s = 0; s < count; ++s) {
        const float x = (s % 2 == 0 ? -0.25f : 0.25f);
        const float z = 0.5f - 0.8f * static_cast<float>(s / 2);
        make(*holder, "Seat", {x, 0, z});
    }
    ref.Positions = holder;
}

// The off-track check rides in the middle of the car body, above the rails, looking down.
void add_track_check(Object& car) { make(car, "Checktrack", {})->add_component<Checktrack>(); }

// Call this after `add_seats`: the telemetry takes its seat from the "Positions" child, which must
// exist by then.
void add_lead_car_parts(Object& root, Object& car, Engine& engine, const Shape& shape) {
    make(car, "Requirecampos", {0, 2.6f, -7.5f}, {12, 0, 0});
    make(car, "Camview2", {0, 1.4f, 0.2f}, {5, 0, 0});
    make(car, "Pickposition", {7, 2.5f, 0}, {10, -90, 0});
    engine.Enginesound = sound(car, "Enginesound", clip("Coasterengine"), true, 0.7f);
    engine.Brakesound = sound(car, "Brakesound", nullptr, false, 0);
    engine.Airsound = sound(car, "Airsound", nullptr, false, 0.6f);
    engine.Crashsound = sound(car, "Crashsound", nullptr, false, 1);
    engine.Brakesoundclips = {clip("Coasterbrake1"), clip("Coasterbrake2")};
    engine.Airsoundclips = {clip("Coasterwindup"), clip("Coasterwindside")};
    engine.Crashsoundclip = clip("Coastercrash");
    engine.Falloftracksoundclip = clip("Coasterfall");
    // Turned by 180 degrees, so that its forward axis points to the rear of the train.
    Object* wind = make(car, "Airparticle", {0, 0.8f, -1.2f}, {0, 180, 0});
    auto* gust = wind->add_component<pf::ParticleEmitter>();
    gust->rate = 40, gust->speed = 8, gust->lifetime = 0.6f, gust->size = 0.08f;
    gust->color = {1, 1, 1, 0.6f};
    Object* lines = make(car, "Speedlines", {0, 1.2f, 2}, {0, 180, 0});
    engine._Speedlinesparticle = lines->add_component<pf::ParticleEmitter>();
    engine._Airparticle = wind;
    // Hangs on the root and not on the car, so the car body's pitching and rolling do not tilt it
    // through the hierarchy.
    make(root, "Rotatecampos (1)", {0, 5, 0});
    auto* telemetry = car.add_component<RideTelemetry>();
    // The first marker is the left front seat. A lead car with no seats leaves the telemetry's
    // `seat` as it was.
    if (Object* seats = car.find_child("Positions"); seats && !seats->children().empty())
        telemetry->seat = seats->children().front();
}

// Builds one car of the player's train and hands its body back through `out_body`, for the caller
// to pass as `front` of the next car. `shape.seats` must have an entry for `index`.
Object& add_car(Object& root, int index, const Shape& shape, Engine& engine, pf::RigidBody* front,
                pf::RigidBody*& out_body) {
    const int number = index + 1;
    // Cars line up behind the root: the third, index 2, stands at z -5.6.
    Object* holder = make(root, "Cart" + std::to_string(number), {0, 0, -k_car_spacing * index});
    const bool lead = index == 0;
    // The number is added to trailers only: the cars are "EngineBase", "TrailerBase2",
    // "TrailerBase3" and so on.
    Object* car = make(*holder, lead ? "EngineBase" : "TrailerBase" + std::to_string(number),
                       {0, track::wheel_seat_height() + k_body_lift, 0});
    auto* rb = body(*car, shape.car_mass);
    rb->set_interpolate(true);
    auto* box = car->add_component<pf::BoxCollider>();
    box->set_size(k_body_size);
    box->set_center(k_body_offset);
    auto* ref = car->add_component<Engineref>();
    ref->Isengine = lead;
    draw_car_body(*car, lead ? shape.lead_color : shape.trailer_color, shape.trim_color, lead);
    draw_seats(*car, shape.seats[index]);
    add_seats(*car, shape.seats[index], *ref);
    add_track_check(*car);
    add_wheels(*holder, *rb, number);
    // The lead car has no `front`, so it gets no coupling and its `Jointobject` stays unset.
    if (front) ref->Jointobject = add_coupling(*holder, *rb, *front, number);
    if (lead) add_lead_car_parts(root, *car, engine, shape);
    out_body = rb;
    return *holder;
}

// Goes through the whole subtree, because a layer set on a parent does not pass to its children.
void put_on_layer(Object& o, int layer) {
    o.set_layer(layer);
    for (Object* child : o.children()) put_on_layer(*child, layer);
}

// A computer car: the body, its wheels and, behind the lead car, its coupling; every body reports
// its contacts to an `AIcollisioncheck`.
pf::RigidBody* add_computer_car(Object& root, int index, pf::RigidBody* front) {
    const int number = index + 1;
    const bool lead = index == 0;
    Object* holder = make(root, "Cart" + std::to_string(number), {0, 0, -k_car_spacing * index});
    Object* car = make(*holder, lead ? "EngineBase" : "TrailerBase" + std::to_string(number),
                       {0, track::wheel_seat_height() + k_body_lift, 0});
    auto* rb = body(*car, k_car_mass);
    rb->set_interpolate(true);
    auto* box = car->add_component<pf::BoxCollider>();
    box->set_size(k_body_size);
    box->set_center(k_body_offset);
    draw_car_body(*car, lead ? k_computer_lead_color : k_computer_trailer_color, k_chassis_color, lead);
    add_wheels(*holder, *rb, number);
    if (front) add_coupling(*holder, *rb, *front, number);
    // Run this after the wheels and coupling are in place, or they would be passed over. It finds
    // five bodies in the lead car's holder and six in a trailer's.
    for (pf::RigidBody* part : holder->get_components_in_children<pf::RigidBody>(true)) {
        part->object().add_component<AIcollisioncheck>();
        part->set_sleep_speed(k_computer_sleep_speed);
    }
    return rb;
}

}  // namespace

void build_computer_train(Object& root, const ComputerShape& shape) {
    auto* ai = root.add_component<AIengine>();
    ai->Speed = shape.speed;
    ai->Maxspeed = shape.maxspeed;
    ai->Nooftrailers = shape.nooftrailers;
    pf::RigidBody* front = nullptr;
    for (int i = 0; i < shape.cars; ++i) {
        front = add_computer_car(root, i, front);
        // The order matters: `AIengine::awake` keeps cars from the start of this list and switches
        // off the rest.
        ai->Myrigidbody.emplace_back(front);
    }
    // `shape.cars` must be at least 1, since `front()` on an empty list is undefined.
    Object& lead = ai->Myrigidbody.front()->object();
    // The sensor has the size and place of the lead car's box, so it enters a volume just when
    // that body does. Being a trigger, it reports overlaps without pushing anything.
    Object* check = make(lead, "Trackcheck", k_body_offset);
    auto* sensor = check->add_component<pf::BoxCollider>();
    sensor->set_size(k_body_size);
    sensor->set_trigger(true);
    // The check rides on the lead car but the `AIengine` is on the root, so it is given the root
    // to look in.
    check->add_component<AItriggercheck>()->Parentobj = &root;
    // Must come after the last car part and before "Start" is created; otherwise parts would stay
    // on the player's layer or the start volume would join the train's.
    put_on_layer(root, layers::k_computer_train);
    // The start volume stands where the player's train passes: on no layer of the trains.
    Object* start = root.world().create_object("Start", &root);
    start->set_tag("AIstarttrigger");
    auto* volume = start->add_component<pf::BoxCollider>();
    volume->set_size({4, 4, 1});
    volume->set_trigger(true);
    // `AIengine::Startnow` switches this volume off when the train sets out.
    ai->Triggerobj = start;
}

void build_train(Object& root, const Shape& shape) {
    // The root comes from the store and not from `make`, so its layer is set here.
    root.set_layer(layers::k_train);
    auto* engine = root.add_component<Engine>();
    engine->Speed = shape.speed;
    engine->Maxspeed = shape.maxspeed;
    engine->Nooftrailers = shape.nooftrailers;
    pf::RigidBody* front = nullptr;
    // Every car in `seats` is built, even beyond `nooftrailers`; only `build_model` and `capacity`
    // stop at that count here.
    for (int i = 0; i < static_cast<int>(shape.seats.size()); ++i) {
        pf::RigidBody* car = nullptr;
        add_car(root, i, shape, *engine, front, car);
        front = car;
    }
}

int capacity(const Shape& shape) {
    int seats = 0;
    // The smaller count keeps the index inside `seats`. Six cars of 4 seats with `nooftrailers` 5
    // give 20 seats, not 24.
    const int kept = std::min(shape.nooftrailers, static_cast<int>(shape.seats.size()));
    for (int i = 0; i < kept; ++i) seats += shape.seats[i];
    return seats;
}

namespace {

// Speed, cap and mass are neighbouring floats, so swapped values compile without a warning sign:
// 50, 20, 150 means push 50, cap 20, mass 150.
Coaster coaster(std::vector<int> seats, int nooftrailers, float speed, float maxspeed, float car_mass,
                pf::Color lead, pf::Color trailer, pf::Color trim, bool hard = false) {
    Coaster c;
    c.shape.seats = std::move(seats);
    c.shape.nooftrailers = nooftrailers;
    c.shape.speed = speed;
    c.shape.maxspeed = maxspeed;
    c.shape.car_mass = car_mass;
    c.shape.lead_color = lead;
    c.shape.trailer_color = trailer;
    c.shape.trim_color = trim;
    c.hard = hard;
    return c;
}

}  // namespace

// Light starters carry many seats slowly; the later trains pull harder, run faster and grow heavier.
const std::vector<Coaster>& coasters() {
    // Built at the first call and kept until the program ends; the registered builders hold
    // references into it, so it must not change afterwards. The position sets the template number
    // (the first entry is "Mainengine1"), and there must be at least `k_coaster_count` entries.
    static const std::vector<Coaster> all = {
        coaster({4, 4, 4, 4, 4}, 5, 50, 20, 150, {0.85f, 0.15f, 0.12f}, {0.15f, 0.35f, 0.85f},
                {0.95f, 0.8f, 0.1f}),
        coaster({4, 4, 4, 4}, 4, 54, 20.5, 140, {0.1f, 0.6f, 0.2f}, {0.9f, 0.9f, 0.85f}, {0.95f, 0.8f, 0.1f}),
        coaster({4, 4, 4, 4, 4, 4}, 5, 58, 21, 150, {0.95f, 0.5f, 0.1f}, {0.3f, 0.2f, 0.5f}, {1, 1, 1}),
        coaster({6, 6, 6, 6}, 4, 62, 21.5, 160, {0.2f, 0.7f, 0.85f}, {0.95f, 0.95f, 0.95f},
                {0.9f, 0.2f, 0.2f}),
        coaster({4, 4, 4, 4, 4, 4}, 6, 66, 22, 155, {0.6f, 0.1f, 0.6f}, {0.95f, 0.75f, 0.1f},
                {0.1f, 0.1f, 0.1f}),
        coaster({2, 4, 4, 4}, 4, 70, 22.5, 130, {0.95f, 0.85f, 0.1f}, {0.1f, 0.1f, 0.1f},
                {0.95f, 0.2f, 0.1f}),
        coaster({4, 4, 4, 4, 4}, 5, 74, 23, 165, {0.1f, 0.2f, 0.6f}, {0.75f, 0.8f, 0.85f},
                {0.95f, 0.6f, 0.1f}),
        coaster({6, 6, 6, 6, 6}, 4, 78, 23.5, 175, {0.5f, 0.3f, 0.15f}, {0.85f, 0.7f, 0.45f},
                {0.2f, 0.8f, 0.3f}),
        coaster({4, 4, 4}, 3, 82, 24, 140, {0.9f, 0.9f, 0.9f}, {0.9f, 0.1f, 0.3f}, {0.1f, 0.4f, 0.9f}),
        coaster({4, 4, 4, 4, 4, 4, 4}, 6, 86, 24.5, 170, {0.05f, 0.05f, 0.05f}, {0.95f, 0.45f, 0.05f},
                {1, 1, 1}),
        coaster({2, 2, 2, 2}, 4, 90, 25, 125, {0.95f, 0.3f, 0.6f}, {0.4f, 0.9f, 0.9f}, {0.95f, 0.95f, 0.2f}),
        coaster({4, 4, 4, 4, 4}, 5, 95, 25.5, 180, {0.25f, 0.25f, 0.3f}, {0.7f, 0.1f, 0.1f},
                {0.9f, 0.9f, 0.9f}),
        coaster({6, 6, 6}, 3, 100, 28, 185, {0.1f, 0.5f, 0.45f}, {0.9f, 0.85f, 0.6f}, {0.95f, 0.3f, 0.05f},
                true),
        coaster({4, 4, 4, 4, 4, 4}, 6, 110, 32, 190, {0.8f, 0.65f, 0.2f}, {0.15f, 0.15f, 0.2f},
                {0.9f, 0.1f, 0.1f}, true),
        coaster({2, 4, 4, 4}, 4, 120, 36, 200, {0.7f, 0.05f, 0.05f}, {0.05f, 0.05f, 0.05f}, {1, 0.85f, 0.2f},
                true),
    };
    return all;
}

void build_model(Object& root, const Shape& shape) {
    const int kept = std::min(shape.nooftrailers, static_cast<int>(shape.seats.size()));
    // Centres the row on the root. Five cars give 2.8 * 4 / 2 = 5.6, so they stand at 5.6, 2.8, 0,
    // -2.8 and -5.6.
    const float middle = k_car_spacing * static_cast<float>(kept - 1) * 0.5f;
    for (int i = 0; i < kept; ++i) {
        Object* car = root.world().create_object("Car" + std::to_string(i + 1), &root);
        // The body's origin is 0.25 + 0.2 = 0.45 above the root; the wheels, drawn 0.25 lower,
        // have their centres at 0.2.
        car->set_local_position({0, k_body_lift + 0.2f, middle - k_car_spacing * static_cast<float>(i)});
        draw_car_body(*car, i == 0 ? shape.lead_color : shape.trailer_color, shape.trim_color, i == 0);
        draw_seats(*car, shape.seats[static_cast<size_t>(i)]);
        // Same four corners as in `add_wheels`, but drawn under the car itself, as there is no
        // body or joint to hold them.
        for (int k = 0; k < 4; ++k) {
            const float x = (k % 2 == 0 ? -1 : 1) * track::k_rail_half_gauge;
            const float z = (k < 2 ? 1 : -1) * k_axle_offset;
            draw_wheel(*car, {x, -k_body_lift, z});
        }
    }
}

void register_coaster_templates() {
    auto& store = pf::resources();
    for (int i = 0; i < k_coaster_count; ++i) {
        // The builder captures this reference and may run long after the loop; it stays valid
        // because the list in `coasters()` is static.
        const Shape& shape = coasters()[static_cast<size_t>(i)].shape;
        store.register_template("Garagemodel" + std::to_string(i + 1),
                                [&shape](Object& root) { build_model(root, shape); });
    }
    for (int i = 0; i < k_coaster_count; ++i) {
        const Shape& shape = coasters()[static_cast<size_t>(i)].shape;
        store.register_template("Mainengine" + std::to_string(i + 1),
                                [&shape](Object& root) { build_train(root, shape); });
    }
    store.register_template("Computertrain1",
                            [](Object& root) { build_computer_train(root, ComputerShape{}); });
}

}  // namespace game::coaster
