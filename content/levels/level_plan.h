#pragma once
// The plan of a level: where its track runs and where everything along it stands, worked out from a
// recipe. The same recipe always gives the same plan; nothing here touches a scene.
//
// The main line starts with a straight that holds the spawn point and the start platform, then runs
// through the recipe's features in an order drawn from the seed, with straights between them, and
// ends with the last station. Its heading never turns more than 90 degrees away from the start, so
// the line always moves on and never meets itself; spurs and wagons are checked to keep clear of it,
// and props are placed only where they do.
//
// A junction is a curve of the main line whose start is also the start of a straight spur: one of
// the two pieces shows, the other appears when the player steers to its side. A "Switch" junction
// shows the spur first, so the player must steer onto the curve; a "Stay" junction shows the curve and
// its spur lies on the other side. A station is a straight: its finish volume, then the platform
// where the train stops and passengers board, then the gate. A wagon crosses a straight from one
// side to the other once the train has passed its start volume 105 m before the crossing.

#include <cstdint>
#include <string>
#include <vector>

#include "content/levels/level_recipe.h"
#include "content/track/track_path.h"

namespace game::levels {

constexpr float k_line_height = 4;    // the main line above the ground, away from bumps
constexpr float k_fit_radius = 440;   // every track and prop of a level stays this near the middle
constexpr float k_lap_spacing = 110;  // the line's ring narrows by this much with each lap
constexpr float k_min_ring = 150;     // the ring's radius at the start, from the world's middle
constexpr float k_max_ring = 350;
constexpr float k_bend_radius = 90;       // the bends that lead the line along its ring
constexpr float k_spawn = 20;             // the spawn point, metres along the line
constexpr float k_start_straight = 70;    // the first straight, holding the spawn and the platform
constexpr float k_station_length = 100;   // a station's straight
constexpr float k_station_finish = 15;    // its finish volume, along the straight
constexpr float k_station_platform = 55;  // the middle of its platform, where the train stops
constexpr float k_end_straight = 40;      // after the last station
constexpr float k_min_gap = 30;           // the shortest straight between features
constexpr float k_approach_gap = 55;      // before a junction
constexpr float k_junction_radius = 40;
constexpr float k_wagon_straight = 60;
constexpr float k_wagon_trigger = 105;  // the wagon's start volume, metres before the crossing
constexpr float k_wagon_reach = 24;     // the wagon starts and stops this far to the side
constexpr float k_wagon_speed = 6;      // on the line from 3.6 s to 4.4 s after the start volume
constexpr float k_spur_obstacle = 45;   // a spur ending at a block: its length
constexpr float k_obstacle_at = 28;     // the block, along the spur
constexpr float k_spur_siding = 30;     // a siding: its length, then nothing
constexpr float k_savepoint_into_gap = 22;

struct Junction {
    int piece = 0;  // the main line's curve segment, counted from 1
    Way take = Way::Switch;
    Deadend end = Deadend::Obstacle;
    bool curve_right = false;  // the main line curves right here
    float split = 0;           // metres along the main line where the spur leaves
    track::Layout spur;
};

struct Wagon {
    float crossing = 0;  // metres along the main line
    pf::Vec3 camera;     // where the long view watches the crossing from
};

// A scenery prop: one of the scenery templates, with the radius its parts reach on the ground.
struct Prop {
    const char* name = "";
    float footprint = 0;  // metres, at size 1
    pf::Vec3 position;    // on the ground
    float yaw = 0;        // degrees
    float size = 1;       // scale of the template
};

// The props of a style, each as often as it appears in the list.
const std::vector<Prop>& props_of(Style style);

struct Plan {
    track::Layout main;
    float length = 0;               // of the main line
    std::vector<float> stations;    // finish volumes along the line; the last ends the level
    std::vector<float> savepoints;  // all before the first station: a retry counts its stations anew
    std::vector<Junction> junctions;
    std::vector<Wagon> wagons;
    std::vector<float> crests;  // their tops
    std::vector<float> dips;    // their bottoms
    std::vector<Prop> props;
    int attempts = 1;   // layouts drawn until one stayed inside the disc and clear of itself
    uint64_t seed = 0;  // the draw of the layout, which the props continue from
};

// Lays out `recipe`; returns what is wrong with the recipe (naming its field), or empty.
// Leaves `props` empty: props take longer, and only a level that opens needs them.
std::string plan_level(const Recipe& recipe, Plan& out);
// Places the props of a planned level.
void plan_props(const Recipe& recipe, Plan& out);

// The nearest distance from `point` to the samples of `path` whose distance along it lies outside
// [skip_from, skip_to], measured across the ground (x and z).
float clearance(const track::Path& path, pf::Vec3 point, float skip_from = 1, float skip_to = 0);

}  // namespace game::levels
