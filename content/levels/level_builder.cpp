/*
 * Turns a level recipe into a template of game objects and hangs it in the scene when it is
 * wanted. The registered builder reads the recipe, plans the line, checks that the needed
 * templates exist and stores only a name in a `LevelRecipe`, whose `awake` later instances the
 * template of that name. Building the template runs `build_level`, which walks the plan and turns
 * distances along the main line into positions through one shared `track::Path`. The helpers place
 * everything in the root's space, and the track must be built before the junctions, which look up
 * its pieces by name.
 */
#include "content/levels/level_builder.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "autopilot/routehint.h"
#include "camera_controls/charactercontrollernew.h"
#include "camera_controls/instancecharacters.h"
#include "content/track/track_builder.h"
#include "platform/audio.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "ride/changetrack.h"
#include "ride/computer_trains.h"
#include "ride/instanceplayer.h"
#include "ride/physics_layers.h"

namespace game::levels {

using pf::Color;
using pf::Object;
using pf::Quat;
using pf::Vec3;

namespace {

constexpr float k_volume_lift = 1;           // trigger volumes stand this far above the line
// With platforms 3.8 m wide, their inner edges lie 3.3 - 1.9 = 1.4 m from the line.
constexpr float k_platform_half_gap = 3.3f;  // platform middles, either side of the line
constexpr float k_platform_width = 3.8f;
constexpr float k_platform_top = 0.85f;  // above the line
constexpr float k_start_platform = 17;   // the middle of the start platform along the line
const Color k_platform_color{0.62f, 0.6f, 0.56f};
const Color k_obstacle_color{0.8f, 0.1f, 0.1f};
const Color k_wagon_color{0.95f, 0.75f, 0.1f};

// Position and rotation are in the parent's space. Callers pass points of the path, so a holder
// such as "Passengers" or "Computertrains" must stay at the root's origin, unturned, or its
// children shift off the line.
Object* make(Object& parent, const std::string& name, Vec3 position, Quat rotation = Quat{}) {
    Object* o = parent.world().create_object(name, &parent);
    o->set_local_position(position);
    o->set_local_rotation(rotation);
    return o;
}

// Adds a renderer and no collider, so the masts, which use it directly, are not solid.
void draw(Object& o, pf::MeshShape shape, Color color) {
    auto* r = o.add_component<pf::MeshRenderer>();
    r->shape = shape;
    r->color = color;
}

// A solid box drawn as itself: position, rotation and size in the parent's space.
Object* block(Object& parent, const std::string& name, Vec3 position, Quat rotation, Vec3 size, Color color) {
    Object* o = make(parent, name, position, rotation);
    // The size is a scale here, so a child put under a block would be stretched with it.
    o->set_local_scale(size);
    o->add_component<pf::BoxCollider>();
    draw(*o, pf::MeshShape::Box, color);
    return o;
}

// A trigger box that draws nothing. Its size goes to the collider and the object keeps scale 1, so
// children such as "Campos" can be placed in plain metres.
Object* volume(Object& parent, const std::string& name, const std::string& tag, Vec3 position, Quat rotation,
               Vec3 size) {
    Object* o = make(parent, name, position, rotation);
    o->set_tag(tag);
    auto* c = o->add_component<pf::BoxCollider>();
    c->set_size(size);
    c->set_trigger(true);
    return o;
}

// Drops the slope, so that what is placed on a crest or dip stands upright and only turns with the
// line. The line must never run vertically, since nothing would be left to normalize.
Vec3 flat(Vec3 v) { return Vec3{v.x, 0, v.z}.normalized(); }
Quat facing(const track::Sample& s) { return Quat::look_rotation(flat(s.forward)); }
// For a line running along +z this gives +x; a negative factor therefore means the left side.
Vec3 right_of(const track::Sample& s) { return pf::cross(Vec3::up(), flat(s.forward)); }

// Platforms either side of the line, `length` long, centred `along` metres down it.
void platforms(Object& root, const track::Path& path, const std::string& name, float along, float length) {
    const track::Sample s = path.at(along);
    const float top = s.position.y + k_platform_top;
    for (float side : {-1.0f, 1.0f}) {
        Vec3 p = s.position + right_of(s) * (side * k_platform_half_gap);
        // The box is `top` high and centred at half that, so it reaches from the ground at y = 0
        // up to the platform surface.
        p.y = top / 2;
        block(root, name + (side < 0 ? "left" : "right"), p, facing(s), {k_platform_width, top, length},
              k_platform_color);
    }
}

// Passengers waiting beside the line `along` metres down it, to board at station `pick` (0: start).
void passengers(Object& roster, const track::Path& path, float along, int count, int pick, int& number) {
    pf::Object* spawn = pf::resources().find_template("Passenger");
    const float heading = std::atan2(flat(path.at(along).forward).x, flat(path.at(along).forward).z);
    for (int i = 0; i < count; ++i) {
        const bool left = i % 2 == 0;
        // Passengers stand 1.2 m apart from 2 m before `along`, on alternate sides: five of them
        // reach from -2 to +2.8 m. The sideways offset cycles through 3.2, 3.35 and 3.5 m to break
        // up the row.
        const track::Sample s = path.at(along - 2 + 1.2f * static_cast<float>(i));
        Vec3 p =
            s.position + right_of(s) * ((left ? -1.0f : 1.0f) * (3.2f + 0.15f * static_cast<float>(i % 3)));
        p.y = s.position.y + k_platform_top;
        // Left passengers turn 90 degrees from the line's heading and right ones 270, so both face
        // the line. `number` runs on across calls, which keeps the names unique in the roster.
        const float yaw = heading * pf::k_rad_to_deg + (left ? 90.0f : 270.0f);
        Object* o = make(roster, "Passenger" + std::to_string(++number), p, Quat::euler(0, yaw, 0));
        auto* c = o->add_component<Instancecharacters>();
        if (spawn) c->Spawntemplate = pf::resources().find<pf::TemplateAsset>("Passenger");
        c->Timevalue = 4;
        c->Picknumbervalue = pick;
        c->PositionsideInstance = left ? Instancecharacters::Side::Left : Instancecharacters::Side::Right;
    }
}

void stations(Object& root, const track::Path& path, const Plan& plan) {
    pf::Object* station = pf::resources().find_template("Station");
    for (size_t i = 0; i < plan.stations.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const track::Sample s = path.at(plan.stations[i]);
        if (station) {
            Object* o = root.world().instantiate(*station, &root);
            o->set_name("Station" + n);
            o->set_local_position(s.position);
            o->set_local_rotation(facing(s));
        }
        // A planned station distance is its finish point, `k_station_finish` into the station's
        // segment. Taking that off and adding `k_station_platform` gives the platform's middle;
        // `build_level` places the passengers by the same sum.
        platforms(root, path, "Platform" + n, plan.stations[i] + k_station_platform - k_station_finish, 30);
    }
}

// At each junction the main line's curve and a straight dead-end spur leave the same point. The
// curve is always the way on; the recipe's `take` decides which of the two is shown at first.
void junctions(Object& root, const Object& track, const track::Path& path, const Plan& plan) {
    for (size_t i = 0; i < plan.junctions.size(); ++i) {
        const Junction& j = plan.junctions[i];
        const std::string n = std::to_string(i + 1);
        Object* spur = make(root, "Spur" + n, {});
        spur->set_layer(layers::k_track);
        track::build_track(*spur, j.spur, {true, 0});
        // `piece` counts from 1 like the names of the track's children, so the main track must
        // already be built.
        Object* curve = track.find_child("Piece" + std::to_string(j.piece));
        Object* straight = spur->find_child("Piece1");
        if (j.end == Deadend::Obstacle) {
            const track::Sample at = track::Path(j.spur).at(k_obstacle_at);
            Object* o = block(root, "Obstacle" + n, at.position + Vec3::up() * 0.8f, facing(at), {3, 2, 1},
                              k_obstacle_color);
            o->set_tag("Obstacle");
        }
        // The volume is 18 m long and centred 12 m before the split, so it covers the stretch from
        // 21 to 3 m before it and ends ahead of the points.
        const track::Sample s = path.at(j.split - 12);
        Object* v = volume(root, "Junction" + n, "Changetrack", s.position + Vec3::up() * k_volume_lift,
                           facing(s), {5, 4, 18});
        auto* c = v->add_component<Changetrack>();
        // With `Switch` the dead end is shown and the curve hidden, so the player has to change
        // track; with `Stay` the curve is shown and changing leads onto the spur.
        const bool to_curve = j.take == Way::Switch;
        Object* shown = to_curve ? straight : curve;
        Object* hidden = to_curve ? curve : straight;
        c->Tracktobechanged = hidden;
        c->Tracktobechangebase = hidden ? hidden->find_child("Base") : nullptr;
        c->Tracktobedisappear = shown;
        c->Trackbasedisappear = shown ? shown->find_child("Base") : nullptr;
        // The hidden piece lies to this side of the shown one.
        const bool hidden_right = to_curve ? j.curve_right : !j.curve_right;
        c->Getdirection = hidden_right ? Changetrack::Directiontype::Right : Changetrack::Directiontype::Left;
        v->add_component<Routehint>()->take = to_curve ? Routehint::Way::Switch : Routehint::Way::Stay;
    }
}

void wagons(Object& root, const track::Path& path, const Plan& plan) {
    if (plan.wagons.empty()) return;
    Object* holder = make(root, "Computertrains", {});
    holder->add_component<AIcontroller>();
    for (size_t i = 0; i < plan.wagons.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const track::Sample c = path.at(plan.wagons[i].crossing);
        const Vec3 across = right_of(c);
        const Vec3 lift = Vec3::up() * 0.8f;
        const Quat travel = Quat::look_rotation(across * -1.0f);
        // The wagon starts on the right of the line and faces left, toward its end point the same
        // distance beyond the line.
        Object* wagon = make(*holder, "Wagon" + n, c.position + across * k_wagon_reach + lift, travel);
        Object* end = make(*holder, "Wagonend" + n, c.position - across * k_wagon_reach + lift);
        Object* cube = block(*wagon, "Cube", {}, Quat{}, {1.4f, 1.6f, 2.4f}, k_wagon_color);
        cube->set_tag("Obstacle");
        const track::Sample t = path.at(plan.wagons[i].crossing - k_wagon_trigger);
        // "Start" is a child of the wagon but belongs on the line, so its position and rotation
        // are taken back into the wagon's space. This works because the scale sits on "Cube" and
        // not on the wagon.
        const Quat back = travel.inverse();
        Object* start =
            volume(*wagon, "Start", "AIstarttrigger", back * (t.position + lift - wagon->local_position()),
                   back * facing(t), {4, 4, 1});
        auto* ai = wagon->add_component<AIengine2>();
        ai->Endpoint = end;
        ai->Triggerobj = start;
        ai->Speed = k_wagon_speed;
        // A view from the side while the wagon crosses, back behind the train after it.
        Object* look = volume(root, "Longview" + n, "Longview", t.position + Vec3::up() * k_volume_lift,
                              facing(t), {5, 4, 1});
        // The planned camera point is in the root's space, so it is converted to the volume's own.
        make(*look, "Campos",
             look->local_rotation().inverse() * (plan.wagons[i].camera - look->local_position()));
        const track::Sample after = path.at(plan.wagons[i].crossing + 25);
        volume(root, "Normalview" + n, "Normalview", after.position + Vec3::up() * k_volume_lift,
               facing(after), {5, 4, 1});
    }
}

void bump_volumes(Object& root, const track::Path& path, const Plan& plan) {
    for (size_t i = 0; i < plan.crests.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const track::Sample top = path.at(plan.crests[i]);
        Object* pass = volume(root, "Passobject" + n, "Passobject", top.position + Vec3::up() * k_volume_lift,
                              facing(top), {3, 6, 5});
        auto* sound = pass->add_component<pf::AudioSource>();
        sound->clip = pf::resources().find<pf::AudioClip>("Coasterwindup");
        Vec3 mast = top.position + right_of(top) * 6.0f;
        // The mast's height is fixed and does not follow the crest; only x and z come from the
        // line.
        Object* m = make(root, "Mast" + n, {mast.x, 5, mast.z});
        m->set_local_scale({0.6f, 10, 0.6f});
        draw(*m, pf::MeshShape::Cylinder, {0.9f, 0.9f, 0.95f});
        // A crest 50 m long begins about 25 m before its top, so this lies some 5 m ahead of it.
        // Crests higher than about 6.7 m are longer, and there the volume is already on the rise.
        const track::Sample rise = path.at(plan.crests[i] - 30);
        volume(root, "Crestview" + n, "Camviewchange1", rise.position + Vec3::up() * k_volume_lift,
               facing(rise), {5, 5, 1});
    }
    for (size_t i = 0; i < plan.dips.size(); ++i) {
        // Dips are 50 m long, so this point is about 5 m into the dip.
        const track::Sample s = path.at(plan.dips[i] - 20);
        volume(root, "Dipview" + std::to_string(i + 1), "Camviewchange2",
               s.position + Vec3::up() * k_volume_lift, facing(s), {5, 5, 1});
    }
}

void scenery(Object& root, const Plan& plan) {
    if (plan.props.empty()) return;
    Object* holder = make(root, "Scenery", {});
    for (size_t i = 0; i < plan.props.size(); ++i) {
        const Prop& p = plan.props[i];
        pf::Object* source = pf::resources().find_template(p.name);
        if (!source) continue;
        Object* o = root.world().instantiate(*source, holder);
        // The number is the prop's place in the plan, so a skipped prop leaves a gap in the names.
        o->set_name(std::string(p.name) + std::to_string(i + 1));
        o->set_local_position(p.position);
        o->set_local_rotation(Quat::euler(0, p.yaw, 0));
        o->set_local_scale({p.size, p.size, p.size});
    }
}

// One hash step in the manner of FNV-1a, but on all 32 bits of the float at once. It works on the
// bit pattern, so the result depends on exact values and on the order of the calls.
uint64_t mix(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

}  // namespace

void LevelRecipe::describe(pf::Describe<LevelRecipe>& d) { d.field("Content", &LevelRecipe::content); }

void LevelRecipe::awake() {
    // The instance made below is named "Content", so a second call finds it and adds nothing.
    if (object().find_child("Content")) return;
    Object* source = pf::resources().find_template(content);
    if (!source) {
        pf::log_warning("level content '" + content + "' is not known; the level stays empty");
        return;
    }
    world().instantiate(*source, &object())->set_name("Content");
}

void build_level(Object& root, const Plan& plan, const Recipe& recipe) {
    const track::Path path(plan.main);
    // The world draws the ground; a train that leaves the rails lands on this.
    Object* ground = make(root, "Ground", {0, -0.5f, 0});
    // The box is 1 m thick with its middle at -0.5, which puts its top at y = 0. It reaches 100 m
    // past the radius the line is kept within.
    ground->add_component<pf::BoxCollider>()->set_size({2 * k_fit_radius + 200, 1, 2 * k_fit_radius + 200});
    scenery(root, plan);
    Object* track = make(root, "Track", {});
    track->set_layer(layers::k_track);
    track::build_track(*track, plan.main, {true, 0});
    const track::Sample spawn = path.at(k_spawn);
    make(root, "Spawn", spawn.position, facing(spawn))->add_component<Instanceplayer>();
    platforms(root, path, "Platformstart", k_start_platform, 14);
    for (size_t i = 0; i < plan.savepoints.size(); ++i) {
        const track::Sample s = path.at(plan.savepoints[i]);
        volume(root, "Savepoint" + std::to_string(i + 1), "Savepoint", s.position, facing(s), {4, 4, 1});
    }
    stations(root, path, plan);
    junctions(root, *track, path, plan);
    wagons(root, path, plan);
    bump_volumes(root, path, plan);
    Object* roster = make(root, "Passengers", {});
    roster->add_component<Charactercontrollernew>();
    int number = 0;
    passengers(*roster, path, k_spawn, recipe.passengers, 0, number);
    // The last station gets no passengers. With three stations, those at the first two get picks 1
    // and 2. Writing `i + 1 <` keeps an empty list from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < plan.stations.size(); ++i)
        passengers(*roster, path, plan.stations[i] + k_station_platform - k_station_finish, recipe.passengers,
                   static_cast<int>(i + 1), number);
}

std::string content_name(const Recipe& r) {
    uint64_t h = 1469598103934665603ull;
    for (float f : {float(r.seed), r.length, float(r.stations), float(r.savepoints), float(r.trains),
                    float(r.passengers), r.scenery, float(static_cast<int>(r.style))})
        h = mix(h, f);
    for (const auto* list : {&r.curves, &r.crests, &r.dips}) {
        // Hashing each list's length first keeps the lists apart: one curve of 30 feeds in 1, 30,
        // 0, 0, while one crest of 30 feeds in 0, 1, 30, 0.
        h = mix(h, float(list->size()));
        for (float f : *list) h = mix(h, f);
    }
    for (const JunctionRecipe& j : r.junctions)
        h = mix(mix(h, float(static_cast<int>(j.take))), float(static_cast<int>(j.end)));
    char out[32];
    std::snprintf(out, sizeof out, "Level %016llx", static_cast<unsigned long long>(h));
    return out;
}

void register_level_builder() {
    // The returned text is the reason for a failure; an empty string means success. Nothing is
    // added to the target until every check has passed.
    pf::scene::register_builder("Level", [](Object& target, const pf::scene::BuildArgs& args) -> std::string {
        Recipe recipe;
        std::string why = read_recipe(args, recipe);
        if (!why.empty()) return why;
        Plan plan;
        why = plan_level(recipe, plan);
        if (!why.empty()) return why;
        const std::string name = content_name(recipe);
        pf::Resources& store = pf::resources();
        // The build steps quietly skip a missing template, so it is reported here instead.
        std::vector<std::string> parts = {"Station", "Passenger"};
        for (const Prop& p : props_of(recipe.style)) parts.push_back(p.name);
        for (const std::string& part : parts)
            if (!store.has_template(part)) return "a level needs the template '" + part + "'";
        // Levels with the same recipe share one template. The function captures recipe and plan by
        // value, because it can run after these locals are gone.
        if (!store.has_template(name))
            store.register_template(name, [recipe, plan](Object& root) {
                // The captured plan is const, so the props go into a copy. They are drawn from the
                // plan's seed and come out the same on each build.
                Plan with_props = plan;
                plan_props(recipe, with_props);
                build_level(root, with_props, recipe);
            });
        target.add_component<LevelRecipe>()->content = name;
        return {};
    });
}

}  // namespace game::levels
