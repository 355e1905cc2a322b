/*
 * Turns the state of a world into JSON. dump_state gathers the clock, objects, scene, sections and
 * store into one JSON object; write_state prints it at once, while StateDumps::take adds a time
 * and keeps it in memory until write prints the list.
 */
#include "runtime/scene/state_dump.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/store.h"
#include "platform/world.h"
#include "runtime/scene/json_file.h"
#include "runtime/scene/json_value.h"
#include "runtime/scene/scene_flow.h"

namespace pf {

namespace {

using nlohmann::json;

json vec3(Vec3 v) { return json::array({v.x, v.y, v.z}); }

json dump_component(const Component& c) {
    json fields = json::object();
    for (const FieldDesc& f : c.type().fields) fields[f.name] = field_value_to_json(f, f.get(c));
    // nlohmann makes an object, not an array, of a braced list whose elements are all pairs
    // starting with a string.
    return {{"type", c.type().name}, {"enabled", c.enabled()}, {"fields", fields}};
}

json store_values(const Store& store) {
    json values = json::object();
    for (const auto& key : store.keys())
        values[key] = store.is_string(key) ? json(store.get_string(key)) : json(store.get_int(key));
    return values;
}

json dump_section(const DumpSection& section) {
    json values = json::object();
    // Values are keyed by name, so of two entries with the same name the later one stays.
    for (const auto& [name, value] : section.values) values[name] = value_to_json(value);
    return values;
}

json dump_object(const Object& o) {
    json components = json::array();
    for (const Component* c : o.components()) components.push_back(dump_component(*c));
    return {{"path", o.path()},
            {"name", o.name()},
            {"active", o.active_self()},
            {"active_in_hierarchy", o.active_in_hierarchy()},
            {"position", vec3(o.position())},
            {"rotation", vec3(o.euler_angles())},
            {"local_position", vec3(o.local_position())},
            {"local_scale", vec3(o.local_scale())},
            {"layer", o.layer()},
            {"tag", o.tag()},
            {"persistent", o.persistent()},
            {"components", components}};
}

// Flattens the tree, parent before children: A with child B, then root C, gives A, B, C. Nesting
// shows only in each "path".
void dump_tree(const Object& o, json& out) {
    out.push_back(dump_object(o));
    for (const Object* child : o.children()) dump_tree(*child, out);
}

json dump_state(const World& world, const Store* store, const std::vector<DumpSection>& sections) {
    json objects = json::array();
    for (const Object* r : world.roots()) dump_tree(*r, objects);
    const Clock& clock = world.clock();
    json out = {{"time", clock.time},
                {"unscaled_time", clock.unscaled_time},
                {"frame", clock.frame},
                {"time_scale", clock.time_scale},
                {"objects", objects}};
    // Without a SceneFlow system the "scene" key is left out, not written as null.
    if (const SceneFlow* flow = world.find_system<SceneFlow>())
        out["scene"] = {{"name", flow->active().name}, {"build_index", flow->active().build_index}};
    // Sections share the top level with the built-in keys: one named "time" replaces the clock's
    // time, and one named "store" is itself replaced below when a store is given.
    for (const DumpSection& section : sections) out[section.name] = dump_section(section);
    if (store) {
        out["store"] = {{"path", store->path().string()},
                        {"saving", store->is_saving()},
                        {"values", store_values(*store)}};
    }
    return out;
}

constexpr int k_indent = 2;

}  // namespace

void write_state(std::ostream& out, const World& world, const Store* store,
                 const std::vector<DumpSection>& sections) {
    out << dump_json(dump_state(world, store, sections), k_indent);
}

struct StateDumps::Pictures {
    // Starts as an array, so a run without pictures still writes a list rather than null.
    json list = json::array();
};

StateDumps::StateDumps() : pictures_(std::make_unique<Pictures>()) {}
// Defined here because unique_ptr needs the complete Pictures type to delete it.
StateDumps::~StateDumps() = default;

void StateDumps::take(const World& world, const Store* store, double at,
                      const std::vector<DumpSection>& sections) {
    json picture = dump_state(world, store, sections);
    // Set after the sections, so it wins over a section named "at".
    picture["at"] = at;
    pictures_->list.push_back(std::move(picture));
}

void StateDumps::write(std::ostream& out) const { out << dump_json(pictures_->list, k_indent); }

}  // namespace pf
