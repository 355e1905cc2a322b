/*
 * Turns the arguments of a "Track" builder into rail and beam colliders, their meshes and named
 * marker objects under a target. read_layout checks the arguments and fills a Layout, and a Path
 * made from it supplies the samples by which pieces, ties, supports and markers are placed.
 * Failures travel up as message strings, and an empty string means success. Layout, ground and
 * layer are checked before build_track creates its first object. Positions are local to the
 * target.
 */
#include "content/track/track_builder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "content/track/rail_profile.h"
#include "content/track/track_mesh.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "ride/physics_layers.h"

namespace game::track {

using pf::Object;
using pf::Quat;
using pf::Value;
using pf::Vec3;

namespace {

constexpr float k_tie_spacing = 1.5f;
constexpr float k_support_spacing = 12;
const pf::Color k_rail_color{0.72f, 0.74f, 0.78f};
const pf::Color k_tie_color{0.45f, 0.30f, 0.18f};

// "%g" keeps up to six significant digits and drops trailing zeros, so 40 prints as "40" in a
// message.
std::string text(double d) {
    char out[32];
    std::snprintf(out, sizeof out, "%g", d);
    return out;
}

// Clears ok on a wrong type but never sets it, so a caller can pass one flag through several reads
// and test it once afterwards.
float number(const Value& v, bool& ok) {
    if (!v.is<int>() && !v.is<float>()) ok = false;
    return v.to_float();
}

// Returns an empty string on success, otherwise the reason. The list's size is checked before its
// numbers are read, which keeps the indexing in bounds. After a failure, out may be partly filled.
std::string read_segment(const Value& entry, Segment& out) {
    const auto* list = entry.as<Value::List>();
    if (!list || list->empty() || !(*list)[0].is<std::string>())
        return "each segment is a list such as [\"straight\", 40]";
    const std::string word = (*list)[0].to_string();
    if (!parse_segment_kind(word, out.kind)) return "unknown segment kind '" + word + "'";
    const bool curve = out.kind == SegmentKind::Left || out.kind == SegmentKind::Right;
    // The count includes the kind word: ["straight", 40] has 2 entries, and the other kinds add a
    // second number to make 3.
    const size_t wanted = out.kind == SegmentKind::Straight ? 2 : 3;
    if (list->size() != wanted)
        return "segment '" + word + "' takes " + std::to_string(wanted - 1) + " numbers";
    bool ok = true;
    float a = number((*list)[1], ok);
    float b = wanted == 3 ? number((*list)[2], ok) : 0;
    if (!ok) return "segment '" + word + "' takes numbers";
    if (curve) {
        out.radius = a;
        out.angle = b;
        if (a <= 0 || b <= 0) return "curve radius and angle must be positive";
        if (a < k_min_curve_radius || a > k_max_curve_radius)
            return "curve radius must be from " + text(k_min_curve_radius) + " to " +
                   text(k_max_curve_radius) + " m, not " + text(a);
        if (b > k_max_curve_angle)
            return "curve angle must be at most " + text(k_max_curve_angle) + " degrees";
    } else {
        out.length = a;
        out.height = b;
        if (a <= 0) return "segment length must be positive";
        if (a > k_max_segment_length)
            return "segment length must be at most " + text(k_max_segment_length) + " m, not " + text(a);
        // The limit is on the magnitude, so a negative height is accepted.
        if (std::abs(b) > k_max_bump_height)
            return "segment height must be within " + text(k_max_bump_height) + " m, not " + text(b);
    }
    return {};
}

// Metres along the ground a segment runs.
double ground_length(const Segment& s) {
    // A curve runs its arc, radius times angle in radians: radius 20 through 90 degrees is about
    // 31.4 m. For the other kinds any height is left out.
    if (s.kind == SegmentKind::Left || s.kind == SegmentKind::Right)
        return double(s.radius) * s.angle * pf::k_deg_to_rad;
    return s.length;
}

// A missing key is no error: the fallback comes back and ok stays as it was. A value that is not a
// list of three numbers clears ok.
Vec3 vec3_arg(const pf::scene::BuildArgs& args, const char* key, Vec3 fallback, bool& ok) {
    auto it = args.find(key);
    if (it == args.end()) return fallback;
    const auto* list = it->second.as<Value::List>();
    if (!list || list->size() != 3) return ok = false, fallback;
    Vec3 v;
    for (int i = 0; i < 3; ++i) v[i] = number((*list)[i], ok);
    return v;
}

// One name per distinct layout, so that reloading a level reuses its meshes.
std::string layout_key(const Layout& layout) {
    uint64_t h = 1469598103934665603ull;
    // Mixes in the float's exact bits. A Layout field left out of this hash would let two layouts
    // that differ only in it share a name, and piece_mesh would give the second one the first
    // one's mesh.
    auto mix = [&h](float f) {
        uint32_t bits;
        static_assert(sizeof bits == sizeof f);
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    mix(layout.start.x), mix(layout.start.y), mix(layout.start.z), mix(layout.heading);
    for (const Segment& s : layout.segments) {
        mix(static_cast<float>(s.kind)), mix(s.length), mix(s.radius), mix(s.angle), mix(s.height);
    }
    return std::to_string(h);
}

Object* child(Object& parent, const std::string& name, int layer) {
    Object* o = parent.world().create_object(name, &parent);
    o->set_layer(layer);
    return o;
}

void add_capsule(Object& piece, Vec3 a, Vec3 b, Vec3 up) {
    Object* o = child(piece, "Rail", layers::k_track);
    o->set_local_position((a + b) * 0.5f);
    o->set_local_rotation(Quat::look_rotation(b - a, up));
    auto* c = o->add_component<pf::CapsuleCollider>();
    c->set_direction(pf::Axis::Z);
    c->set_radius(k_tube_radius);
    // The height includes the round caps, so adding two radii puts the cap centres exactly on a
    // and b: ends 2 m apart give 2.16 m. The next capsule's cap then has the same centre at the
    // shared point.
    c->set_height(pf::distance(a, b) + 2 * k_tube_radius);
    c->set_friction(0);
}

void add_base(Object& piece, const Sample& a, const Sample& b) {
    Vec3 up = (a.up + b.up).normalized();
    Object* o = child(piece, "Base", layers::k_track);
    o->set_local_position((a.position + b.position) * 0.5f - up * k_base_drop);
    o->set_local_rotation(Quat::look_rotation(b.position - a.position, up));
    o->add_component<pf::BoxCollider>()->set_size(
        {k_base_width, k_base_thickness, pf::distance(a.position, b.position) + 0.02f});
}

pf::Mesh* piece_mesh(const std::string& name, const MeshBuilder& geometry) {
    auto& store = pf::resources();
    // A mesh already stored under this name is reused and the geometry passed in is ignored, so
    // the name must identify the shape.
    if (auto* existing = store.find<pf::Mesh>(name)) return existing;
    auto mesh = std::make_unique<pf::Mesh>(name);
    geometry.fill(*mesh);
    return static_cast<pf::Mesh*>(store.add_asset(std::move(mesh)));
}

void add_drawing(Object& piece, const std::string& name, const std::string& mesh_name,
                 const MeshBuilder& geometry, pf::Color color) {
    if (geometry.empty()) return;
    Object* o = child(piece, name, layers::k_track);
    auto* r = o->add_component<pf::MeshRenderer>();
    r->mesh = piece_mesh(mesh_name, geometry);
    r->color = color;
}

// The samples a segment spans: the last sample of the previous segment through its own last.
std::vector<Sample> span_of(const Path& path, int segment) {
    std::vector<Sample> out;
    const auto& all = path.samples();
    // Starts at 1 because a match also needs the sample before it. Sharing that sample makes
    // neighbouring pieces meet at the same point.
    for (size_t k = 1; k < all.size(); ++k)
        if (all[k].segment == segment) {
            if (out.empty()) out.push_back(all[k - 1]);
            out.push_back(all[k]);
        }
    return out;
}

void draw_ties_and_supports(MeshBuilder& ties, const Path& path, float from, float to, bool has_ground,
                            float ground) {
    // Starts at the first multiple of the spacing at or after from and stops short of to, so ties
    // keep an even rhythm across pieces and one on a boundary is drawn once. A piece from 40 to 70
    // gets ties at 40.5, 42 and on to 69, and supports at 48 and 60.
    for (float d = std::ceil(from / k_tie_spacing) * k_tie_spacing; d < to; d += k_tie_spacing) {
        // The tie's centre is 0.27 below the track line and its half height is 0.05, so its top
        // meets the beam's underside at 0.22.
        Sample s = path.at(d);
        ties.box(s.position - s.up * (k_base_drop + 0.1f), s.right, s.up, s.forward,
                 {k_base_width * 0.5f + 0.1f, 0.05f, 0.12f});
    }
    if (!has_ground) return;
    for (float d = std::ceil(from / k_support_spacing) * k_support_spacing; d < to; d += k_support_spacing) {
        Sample s = path.at(d);
        float top = s.position.y - k_base_drop - k_base_thickness * 0.5f;
        // Leaves out posts shorter than half a metre, which also covers track at or below the
        // ground, where the height would be negative.
        if (top - ground < 0.5f) continue;
        Vec3 centre{s.position.x, (top + ground) * 0.5f, s.position.z};
        // The heading is flattened so that the post stands upright even where the track climbs or
        // banks.
        Vec3 f = Vec3{s.forward.x, 0, s.forward.z}.normalized();
        ties.box(centre, pf::cross(Vec3::up(), f), Vec3::up(), f, {0.15f, (top - ground) * 0.5f, 0.15f});
    }
}

// Builds the colliders and drawings of one segment from the same samples, so what is seen matches
// what the wheels touch. Segments are numbered from 1.
void build_piece(Object& target, const Path& path, int segment, const std::string& key, bool has_ground,
                 float ground) {
    std::vector<Sample> span = span_of(path, segment);
    if (span.size() < 2) return;
    Object* piece = child(target, "Piece" + std::to_string(segment), layers::k_track);
    MeshBuilder rails, ties;
    std::vector<Vec3> ups;
    for (const Sample& s : span) ups.push_back(s.up);
    for (float side : {-1.0f, 1.0f})
        for (float groove : {-1.0f, 1.0f}) {
            // Gives four tube lines, at about -0.81, -0.39, 0.39 and 0.81 from the centre line:
            // two for each rail's groove.
            const float offset = side * k_rail_half_gauge + groove * k_groove_half_width;
            std::vector<Vec3> line;
            for (const Sample& s : span) line.push_back(s.position + s.right * offset);
            // Consecutive tube pieces share their end points: the physics joins them into one
            // smooth tube, so a wheel never catches on the start of the next piece.
            for (size_t k = 0; k + 1 < line.size(); ++k) add_capsule(*piece, line[k], line[k + 1], ups[k]);
            rails.tube(line, ups, k_tube_radius);
        }
    for (size_t k = 0; k + 1 < span.size(); ++k) {
        add_base(*piece, span[k], span[k + 1]);
        const Vec3 up = (span[k].up + span[k + 1].up).normalized();
        const Vec3 along = span[k + 1].position - span[k].position;
        ties.box((span[k].position + span[k + 1].position) * 0.5f - up * k_base_drop,
                 pf::cross(up, along.normalized()), up, along.normalized(),
                 {k_base_width * 0.5f, k_base_thickness * 0.5f, along.length() * 0.5f + 0.01f});
    }
    draw_ties_and_supports(ties, path, span.front().distance, span.back().distance, has_ground, ground);
    const std::string mesh_name = "Track " + key + " " + piece->name();
    add_drawing(*piece, "Rails", mesh_name + " Rails", rails, k_rail_color);
    add_drawing(*piece, "Ties", mesh_name + " Ties", ties, k_tie_color);
}

// Recurses because the colliders and renderers sit on child objects, each with a layer of its own.
void put_on_layer(Object& o, int layer) {
    o.set_layer(layer);
    for (Object* child : o.children()) put_on_layer(*child, layer);
}

std::string add_markers(Object& target, const Path& path, const pf::scene::BuildArgs& args) {
    auto it = args.find("markers");
    if (it == args.end()) return {};
    const auto* list = it->second.as<Value::List>();
    if (!list) return "\"markers\" must be a list of [name, distance]";
    for (const Value& entry : *list) {
        const auto* pair = entry.as<Value::List>();
        bool ok = pair && pair->size() == 2 && (*pair)[0].is<std::string>();
        // The number is read only once the pair's shape is known to be right, and reading it can
        // still clear ok.
        float d = ok ? number((*pair)[1], ok) : 0;
        if (!ok) return "each marker is [name, distance]";
        Sample s = path.at(d);
        Object* o = target.world().create_object((*pair)[0].to_string(), &target);
        o->set_local_position(s.position);
        o->set_local_rotation(Quat::look_rotation(s.forward, s.up));
    }
    return {};
}

}  // namespace

std::string read_layout(const pf::scene::BuildArgs& args, Layout& out) {
    bool ok = true;
    out.start = vec3_arg(args, "start", {}, ok);
    if (!ok) return "\"start\" must be [x, y, z]";
    for (int i = 0; i < 3; ++i)
        if (std::abs(out.start[i]) > k_max_track_coordinate)
            return "\"start\" must lie within " + text(k_max_track_coordinate) + " m of the origin";
    if (auto it = args.find("heading"); it != args.end()) {
        out.heading = number(it->second, ok);
        if (!ok) return "\"heading\" must be a number of degrees";
    }
    auto it = args.find("segments");
    const auto* list = it == args.end() ? nullptr : it->second.as<Value::List>();
    if (!list || list->empty()) return "\"segments\" must be a non-empty list";
    // Checked before the segments are read, so an oversized list is refused without parsing it.
    if (list->size() > static_cast<size_t>(k_max_segments))
        return "a track has at most " + std::to_string(k_max_segments) + " segments, not " +
               std::to_string(list->size());
    out.segments.clear();
    double length = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        Segment s;
        std::string why = read_segment((*list)[i], s);
        if (!why.empty()) return "segment " + std::to_string(i + 1) + ": " + why;
        out.segments.push_back(s);
        // Summed along the ground in double, then held against the limit for the whole track.
        length += ground_length(s);
    }
    if (length > k_max_track_length)
        return "the track runs " + text(length) + " m, more than the limit of " + text(k_max_track_length) +
               " m";
    return {};
}

void build_track(Object& target, const Layout& layout, const Ground& ground, int layer) {
    Path path(layout);
    const std::string key = layout_key(layout);
    // Remembers how many children the target already had, so the layer change below touches only
    // the new pieces.
    const size_t before = target.children().size();
    for (int segment = 1; segment <= static_cast<int>(layout.segments.size()); ++segment)
        build_piece(target, path, segment, key, ground.present, ground.height);
    // The pieces were created on k_track, so nothing needs moving for that layer.
    if (layer == game::layers::k_track) return;
    const std::vector<Object*> children = target.children();
    for (size_t i = before; i < children.size(); ++i) put_on_layer(*children[i], layer);
}

void register_track_builder() {
    pf::scene::register_builder("Track", [](Object& target, const pf::scene::BuildArgs& args) -> std::string {
        Layout layout;
        std::string why = read_layout(args, layout);
        if (!why.empty()) return why;
        Ground ground;
        if (auto it = args.find("ground"); it != args.end()) {
            bool ok = true;
            ground = {true, number(it->second, ok)};
            if (!ok || std::abs(ground.height) > k_max_track_coordinate) return "\"ground\" must be a height";
        }
        int layer = game::layers::k_track;
        if (auto it = args.find("layer"); it != args.end()) {
            const Value& v = it->second;
            // Only an integer value passes; a float such as 3.0 is refused.
            if (!v.is<int>() || v.to_int() < 0 || v.to_int() > 31)
                return "\"layer\" must be a whole number 0..31";
            layer = v.to_int();
        }
        build_track(target, layout, ground, layer);
        // Builds the path again from the same layout, so marker distances are measured along the
        // line the pieces follow. Markers are added after build_track's layer change and are not
        // part of it.
        return add_markers(target, Path(layout), args);
    });
}

}  // namespace game::track
