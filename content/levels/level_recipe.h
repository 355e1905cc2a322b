#pragma once
// A level recipe: the few numbers that describe a level, which the level plan expands into a whole
// track with its stations, junctions, hazards and scenery. Theme scenes hold one recipe per level:
//
//   "build": {"builder": "Level", "seed": 7, "length": 900, "stations": 2, "savepoints": 2,
//             "curves": [60, 40], "crests": [6], "dips": [2.5],
//             "junctions": [["Switch", "obstacle"], ["Stay", "siding"]], "trains": 1,
//             "passengers": 3, "scenery": 0.6, "style": "park"}
//
// `length` is the main line in metres; `stations` the finish stations, the last of which ends the
// level; `curves` the radii of the plain curves in metres (tighter ones throw a fast train off);
// `crests` and `dips` their heights in metres; each junction names the branch that keeps the train
// on its course ("Switch": steer onto the branch piece, "Stay": keep the through piece) and how the
// wrong branch ends ("obstacle": a block across it, "siding": a short spur that runs out); `trains`
// the computer wagons that cross the line once the train comes near; `passengers` those waiting at
// the start and at each intermediate station; `scenery` the props per 10 m of track (0 to 3);
// `style` the props' kind: "park", "desert", "snow" or "city".

#include <string>
#include <vector>

#include "platform/scene.h"

namespace game::levels {

enum class Way { Stay, Switch };
enum class Deadend { Obstacle, Siding };
enum class Style { Park, Desert, Snow, City };

struct JunctionRecipe {
    Way take = Way::Switch;
    Deadend end = Deadend::Obstacle;
};

struct Recipe {
    int seed = 1;
    float length = 600;
    int stations = 1;
    int savepoints = 0;
    std::vector<float> curves;
    std::vector<float> crests;
    std::vector<float> dips;
    std::vector<JunctionRecipe> junctions;
    int trains = 0;
    int passengers = 2;
    float scenery = 0.5f;
    Style style = Style::Park;
};

// Limits of a recipe: the plan lays out any recipe within them.
constexpr float k_min_length = 300;
constexpr float k_max_length = 4000;
constexpr int k_max_stations = 6;
constexpr int k_max_savepoints = 8;
constexpr int k_max_features = 24;  // curves, crests, dips, junctions and trains together
constexpr float k_min_radius = 15;
constexpr float k_max_radius = 200;
constexpr float k_max_crest = 12;
constexpr float k_max_dip = 3;  // the line runs 4 m above the ground
constexpr int k_max_passengers = 4;
constexpr float k_max_scenery = 3;

// Reads the builder arguments into a recipe; returns what is wrong, naming the field, or empty.
std::string read_recipe(const pf::scene::BuildArgs& args, Recipe& out);

}  // namespace game::levels
