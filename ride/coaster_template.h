#pragma once
// The coaster templates of the resource store. A train is built in code around the rail profile of
// the track: for each car a holder "Cart<n>" with the car body (a base body carrying `Engineref`),
// four wheel balls named "Sphere..." seated in the rail grooves and jointed to the body, and,
// for trailers, the coupling body "Joint<n>" that links the car to the one in front with two ball
// joints. The lead car body carries the camera anchors "Requirecampos", "Camview2" and
// "Pickposition", the engine, brake, wind and crash sound sources and the wind particles; the
// train's root carries `Engine` and the orbit anchor "Rotatecampos (1)".
//
// The wheels ride on top of the rails; none runs under them, so none is a down wheel ("down" in its
// name), which leaving the track takes away: a train that lands back on the rails rolls on its wheels.
//
// The train's root stands on the track line below the middle of the lead car, facing along the
// track; the trailers follow behind it along -z.
//
// A computer train ("Computertrain1", for `AIengine`) has the same cars, wheels and couplings, with
// no seats, sounds or camera anchors, all on the computer trains' layer; every one of its bodies
// carries an `AIcollisioncheck`, the lead car the trigger box "Trackcheck" with `AItriggercheck`, and
// the root its start volume "Start" (tag "AIstarttrigger"), which scene data moves to where the
// player's train passes.

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace game::coaster {

constexpr float k_car_spacing = 2.8f;  // car centre to car centre
constexpr float k_car_mass = 150;

struct Shape {
    std::vector<int> seats = {4, 4, 4, 4, 4};  // seat markers per car; the count of cars
    int nooftrailers = 5;
    float speed = 50;
    float maxspeed = 20;
    float car_mass = k_car_mass;  // each car body
    pf::Color lead_color{0.85f, 0.15f, 0.12f};
    pf::Color trailer_color{0.15f, 0.35f, 0.85f};
    pf::Color trim_color{0.95f, 0.8f, 0.1f};  // the lead car's front bar
};

// The seats of the cars a train keeps: its first `nooftrailers` cars.
int capacity(const Shape& shape);

// The player's coasters, "Mainengine1" first: the starter and then ever faster trains. A hard coaster
// leaves the rails in the test level's sharpest curve when it is driven there at its cap.
struct Coaster {
    Shape shape;
    bool hard = false;
};
constexpr int k_coaster_count = 15;
const std::vector<Coaster>& coasters();
constexpr float k_wheel_mass = 15;
constexpr float k_coupling_mass = 20;

struct ComputerShape {
    int cars = 4;
    int nooftrailers = 4;
    float speed = 50;
    float maxspeed = 20;
};

// Fills a fresh template root with a whole train.
void build_train(pf::Object& root, const Shape& shape);
void build_computer_train(pf::Object& root, const ComputerShape& shape);
// The look of a train and nothing else (no bodies, joints or components), centred on the root: the
// cars it keeps with their seats, wheels and colours, for showing it in the garage.
void build_model(pf::Object& root, const Shape& shape);
// Registers "Mainengine1".."Mainengine15", their garage models "Garagemodel1".."Garagemodel15" and
// "Computertrain1" with the current world's store. The trains' sound sources play the store's
// "Coaster..." clips, looked up when a train is built.
void register_coaster_templates();

}  // namespace game::coaster
