#include "content/levels/level_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

namespace game::levels {

using pf::Vec3;
using track::Layout;
using track::Path;
using track::Segment;
using track::SegmentKind;

namespace {

constexpr int k_max_attempts = 60;  // layouts drawn for one recipe before it is refused
constexpr float k_check_step = 4;   // metres between the points a clearance check looks at
constexpr float k_straight_after_bend = 25;
constexpr float k_self_clearance = 30;   // the line from any part of itself more than
constexpr float k_self_skip = 100;       // this far along it
constexpr float k_spur_clearance = 9;    // a spur from any other part of the main line
constexpr float k_wagon_clearance = 7;   // a wagon's run from the line away from its crossing
constexpr float k_prop_clearance = 11;   // a prop from any track, beyond its own size
constexpr float k_prop_band = 70;        // props stand at most this far from the main line
constexpr float k_camera_corridor = 15;  // props keep this far from the line at the spawn's fly-in

// A small generator of its own (SplitMix64), so that the layout depends on the seed alone.
class Draw {
public:
    explicit Draw(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float uniform(float low, float high) {
        return low +
               (high - low) * static_cast<float>(static_cast<double>(next() >> 11) / 9007199254740992.0);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

enum class Block { Curve, Crest, Dip, Junction, Wagon, Station };

struct Item {
    Block kind = Block::Curve;
    float value = 0;  // radius or height
    int index = 0;    // into the recipe's junctions
};

std::string text(double d) {
    char out[32];
    std::snprintf(out, sizeof out, "%g", d);
    return out;
}

// The recipe's features in drawn order, with the intermediate stations spread among them.
std::vector<Item> order_features(const Recipe& r, Draw& draw) {
    std::vector<Item> features;
    for (float radius : r.curves) features.push_back({Block::Curve, radius});
    for (float h : r.crests) features.push_back({Block::Crest, h});
    for (float h : r.dips) features.push_back({Block::Dip, h});
    for (size_t i = 0; i < r.junctions.size(); ++i)
        features.push_back({Block::Junction, k_junction_radius, static_cast<int>(i)});
    for (int i = 0; i < r.trains; ++i) features.push_back({Block::Wagon});
    for (size_t i = features.size(); i > 1; --i) std::swap(features[i - 1], features[draw.below(int(i))]);
    std::vector<Item> out;
    const size_t legs = static_cast<size_t>(r.stations);
    size_t next_station = 1;
    for (size_t i = 0; i <= features.size(); ++i) {
        while (next_station < legs && i == (features.size() * next_station + legs / 2) / legs) {
            out.push_back({Block::Station});
            ++next_station;
        }
        if (i < features.size()) out.push_back(features[i]);
    }
    return out;
}

// A curve of the main line: its angle is drawn at once, its side when the walk reaches it.
Segment curve(float radius, Draw& draw) {
    Segment s;
    s.kind = SegmentKind::Right;
    s.radius = radius;
    s.angle = 40 + 5 * static_cast<float>(draw.below(11));  // 40..90
    return s;
}

Segment straight(float length) {
    Segment s;
    s.kind = SegmentKind::Straight;
    s.length = length;
    return s;
}

Segment bump(SegmentKind kind, float length, float height) {
    Segment s;
    s.kind = kind;
    s.length = length;
    s.height = height;
    return s;
}

float ground_length(const Segment& s) {
    if (s.kind == SegmentKind::Left || s.kind == SegmentKind::Right)
        return s.radius * s.angle * pf::k_deg_to_rad;
    return s.length;
}

float crest_length(float height) { return std::max(50.0f, 9 * height); }
constexpr float k_dip_length = 50;

// What one drawn layout holds before its distances are known.
struct Draft {
    Layout main;
    std::vector<int> gap_segments;   // each straight between features, as a segment index (0-based)
    std::vector<Item> items;         // the feature after each gap
    std::vector<int> item_segments;  // the feature's first segment
};

// A walk across the ground plan, in metres (x, z) and degrees of heading, that chooses the turns.
struct Walk {
    float x = 0, z = 0, heading = 0;

    float from_middle() const { return std::hypot(x, z); }
    void ahead(float length) {
        x += length * std::sin(heading * pf::k_deg_to_rad);
        z += length * std::cos(heading * pf::k_deg_to_rad);
    }
    // Along a curve of `radius` turning by `angle` degrees, to the right when positive.
    void turn(float radius, float angle) {
        const float side = angle > 0 ? 1.0f : -1.0f;
        const float h = heading * pf::k_deg_to_rad, g = (heading + angle) * pf::k_deg_to_rad;
        const float cx = x + side * radius * std::cos(h), cz = z - side * radius * std::sin(h);
        x = cx - side * radius * std::cos(g);
        z = cz + side * radius * std::sin(g);
        heading += angle;
    }
};

bool is_curve(const Segment& s) { return s.kind == SegmentKind::Left || s.kind == SegmentKind::Right; }

float wrap(float degrees) { return std::remainder(degrees, 360.0f); }

// The line winds around the middle of the world, anticlockwise seen from above, on a ring that
// narrows from `outer` at the start by k_lap_spacing with each lap, so it passes inside its start.
struct Ring {
    float outer = 0;
    // The heading that leads back onto the ring from `w`, `along` metres down the line.
    float heading_at(const Walk& w, float along) const {
        const float r = std::max(1.0f, w.from_middle());
        const float target = outer - k_lap_spacing * along / (2 * pf::k_pi * outer);
        const float pull = std::clamp((r - target) / 60, -1.0f, 1.0f);
        const float dx = -w.z / r - pull * w.x / r, dz = w.x / r - pull * w.z / r;
        return std::atan2(dx, dz) * pf::k_rad_to_deg;
    }
};

// Builds the segment list of one layout. The straights between features share what the features
// leave of `length`; each starts with a bend that turns the line back toward its ring, and each
// curve turns to the side that leaves the line nearer the ring's heading.
std::string draft_layout(const Recipe& r, Draw& draw, Draft& out) {
    out = Draft{};
    out.items = order_features(r, draw);
    out.items.push_back({Block::Station});  // the last station
    std::vector<Segment> bodies;            // one segment per item
    std::vector<float> gap_floor;
    float fixed = k_start_straight + k_end_straight;
    for (const Item& it : out.items) {
        switch (it.kind) {
            case Block::Curve:
            case Block::Junction:
                bodies.push_back(curve(it.value, draw));
                break;
            case Block::Crest:
                bodies.push_back(bump(SegmentKind::Crest, crest_length(it.value), it.value));
                break;
            case Block::Dip:
                bodies.push_back(bump(SegmentKind::Dip, k_dip_length, it.value));
                break;
            case Block::Wagon:
                bodies.push_back(straight(k_wagon_straight));
                break;
            case Block::Station:
                bodies.push_back(straight(k_station_length));
                break;
        }
        fixed += ground_length(bodies.back());
        // A wagon's start volume lies in the straight before its crossing.
        const float wagon_floor = k_wagon_trigger - k_wagon_straight / 2 + 10;
        gap_floor.push_back(it.kind == Block::Wagon      ? wagon_floor
                            : it.kind == Block::Junction ? k_approach_gap
                                                         : k_min_gap);
    }
    float floors = 0;
    for (float f : gap_floor) floors += f;
    const float spare = r.length - fixed - floors;
    if (spare < 0)
        return "\"length\" of " + text(r.length) +
               " m is too short for the recipe's stations and features, " + "which need " +
               text(std::ceil(fixed + floors)) + " m";
    std::vector<float> gaps;
    float total = 0;
    for (size_t i = 0; i < out.items.size(); ++i) total += gaps.emplace_back(draw.uniform(0.5f, 1.5f));
    for (size_t i = 0; i < gaps.size(); ++i)
        gaps[i] = std::round((gap_floor[i] + spare * gaps[i] / total) * 10) / 10;
    Ring ring;
    ring.outer = std::clamp(r.length / (2 * pf::k_pi) + 40, k_min_ring, k_max_ring);
    Walk walk;
    walk.z = -ring.outer;
    walk.heading = 90;
    out.main.start = {walk.x, k_line_height, walk.z};
    out.main.heading = walk.heading;
    out.main.segments.push_back(straight(k_start_straight));
    walk.ahead(k_start_straight);
    float along = k_start_straight;
    for (size_t i = 0; i < out.items.size(); ++i) {
        // The bend leaves a straight of at least k_straight_after_bend (twice that before a junction or
        // a wagon's crossing).
        const float room = gaps[i] - k_straight_after_bend * (gap_floor[i] > k_min_gap ? 2 : 1);
        const float wanted = wrap(ring.heading_at(walk, along + gaps[i]) - walk.heading);
        const float most = room / k_bend_radius * pf::k_rad_to_deg;
        const float bend = std::clamp(wanted, -most, most);
        if (std::abs(bend) >= 1) {
            Segment b = curve(k_bend_radius, draw);
            b.kind = bend > 0 ? SegmentKind::Right : SegmentKind::Left;
            b.angle = std::round(std::abs(bend));
            out.main.segments.push_back(b);
            walk.turn(b.radius, bend > 0 ? b.angle : -b.angle);
            out.gap_segments.push_back(static_cast<int>(out.main.segments.size()));
            out.main.segments.push_back(straight(std::round((gaps[i] - ground_length(b)) * 10) / 10));
            walk.ahead(out.main.segments.back().length);
        } else {
            out.gap_segments.push_back(static_cast<int>(out.main.segments.size()));
            out.main.segments.push_back(straight(gaps[i]));
            walk.ahead(gaps[i]);
        }
        along += gaps[i];
        Segment body = bodies[i];
        if (is_curve(body)) {
            float best = 1e30f;
            bool right = true;
            for (float side : {1.0f, -1.0f}) {
                Walk w = walk;
                w.turn(body.radius, side * body.angle);
                const float off = std::abs(wrap(ring.heading_at(w, along + ground_length(body)) - w.heading));
                const float score = off + draw.uniform(0, 10);
                if (score < best) best = score, right = side > 0;
            }
            body.kind = right ? SegmentKind::Right : SegmentKind::Left;
            walk.turn(body.radius, right ? body.angle : -body.angle);
        } else {
            walk.ahead(ground_length(body));
        }
        along += ground_length(body);
        out.item_segments.push_back(static_cast<int>(out.main.segments.size()));
        out.main.segments.push_back(body);
    }
    out.main.segments.push_back(straight(k_end_straight));
    return {};
}

// Points every few metres along a path, with their distances.
struct Point {
    Vec3 position;
    float distance;
};

std::vector<Point> points_of(const Path& path) {
    std::vector<Point> out;
    for (float d = 0; d < path.length(); d += k_check_step) out.push_back({path.position_at(d), d});
    out.push_back({path.position_at(path.length()), path.length()});
    return out;
}

float flat_distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

float nearest(const std::vector<Point>& points, Vec3 p, float skip_from, float skip_to) {
    float best = 1e9f;
    for (const Point& q : points)
        if (q.distance < skip_from || q.distance > skip_to)
            best = std::min(best, flat_distance(p, q.position));
    return best;
}

// Whether two points of the line more than k_self_skip apart along it come within k_self_clearance
// across the ground. The points are binned in square cells a little wider than the clearance, so
// each point is measured only against the points of its own and the eight cells around it.
bool comes_near_itself(const std::vector<Point>& line) {
    constexpr float k_cell = k_self_clearance + 1;
    auto cell_of = [](Vec3 p) {
        return std::pair{static_cast<int>(std::floor(p.x / k_cell)),
                         static_cast<int>(std::floor(p.z / k_cell))};
    };
    std::map<std::pair<int, int>, std::vector<const Point*>> cells;
    for (const Point& p : line) cells[cell_of(p.position)].push_back(&p);
    for (const Point& p : line) {
        const float skip_from = p.distance - k_self_skip, skip_to = p.distance + k_self_skip;
        const auto [cx, cz] = cell_of(p.position);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto found = cells.find({cx + dx, cz + dz});
                if (found == cells.end()) continue;
                for (const Point* q : found->second)
                    if ((q->distance < skip_from || q->distance > skip_to) &&
                        flat_distance(p.position, q->position) < k_self_clearance)
                        return true;
            }
    }
    return false;
}

float heading_of(Vec3 forward) { return std::atan2(forward.x, forward.z) * pf::k_rad_to_deg; }

Vec3 flat(Vec3 v) { return Vec3{v.x, 0, v.z}.normalized(); }
Vec3 flat_right(const track::Sample& s) { return Vec3{s.forward.z, 0, -s.forward.x}.normalized(); }

// Fills the plan from a draft; false when a spur or a wagon comes too near the line.
bool place(const Recipe& r, const Draft& draft, Plan& out) {
    // Most drawn layouts leave the disc, a third of the way along on average: the line is built only
    // until one of the points the check below looks at lies outside.
    float next_check = 0;
    bool left_the_disc = false;
    const Path path(draft.main, [&](const Path& so_far) {
        for (; next_check < so_far.length(); next_check += k_check_step) {
            const Vec3 p = so_far.position_at(next_check);
            if (std::hypot(p.x, p.z) > k_fit_radius) return left_the_disc = true, false;
        }
        return true;
    });
    if (left_the_disc) return false;
    const std::vector<Point> line = points_of(path);
    // The build looked at every point before the line's end: the end is left.
    if (std::hypot(line.back().position.x, line.back().position.z) > k_fit_radius) return false;
    if (comes_near_itself(line)) return false;
    out.main = draft.main;
    out.length = path.length();
    out.stations.clear(), out.savepoints.clear(), out.junctions.clear(), out.wagons.clear();
    out.crests.clear(), out.dips.clear();
    int first_station = -1;
    for (size_t i = 0; i < draft.items.size(); ++i) {
        const Item& it = draft.items[i];
        const int seg = draft.item_segments[i];
        const float from = path.segment_start(seg), to = path.segment_start(seg + 1);
        switch (it.kind) {
            case Block::Station:
                if (first_station < 0) first_station = static_cast<int>(i);
                out.stations.push_back(from + k_station_finish);
                break;
            case Block::Crest:
                out.crests.push_back((from + to) / 2);
                break;
            case Block::Dip:
                out.dips.push_back((from + to) / 2);
                break;
            case Block::Wagon: {
                Wagon w{(from + to) / 2};
                const track::Sample c = path.at(w.crossing);
                for (float side : {-1.0f, 1.0f})
                    for (float reach = 3; reach <= k_wagon_reach + 2; reach += 1)
                        if (nearest(line, c.position + flat_right(c) * (side * reach), w.crossing - 12,
                                    w.crossing + 12) < k_wagon_clearance)
                            return false;
                w.camera = c.position + flat_right(c) * -26.0f + flat(c.forward) * -10.0f + Vec3{0, 9, 0};
                out.wagons.push_back(w);
                break;
            }
            case Block::Curve:
                break;
            case Block::Junction: {
                Junction j;
                j.piece = seg + 1;
                j.take = r.junctions[static_cast<size_t>(it.index)].take;
                j.end = r.junctions[static_cast<size_t>(it.index)].end;
                j.curve_right = draft.main.segments[static_cast<size_t>(seg)].kind == SegmentKind::Right;
                j.split = from;
                const track::Sample s = path.at(from);
                j.spur.start = s.position;
                j.spur.heading = heading_of(s.forward);
                j.spur.segments.push_back(
                    straight(j.end == Deadend::Obstacle ? k_spur_obstacle : k_spur_siding));
                const Path spur(j.spur);
                for (float d = 10; d <= spur.length(); d += k_check_step) {
                    const Vec3 p = spur.at(d).position;
                    if (nearest(line, p, from - 5, from + 60) < k_spur_clearance) return false;
                    if (std::hypot(p.x, p.z) > k_fit_radius) return false;
                }
                out.junctions.push_back(j);
                break;
            }
        }
    }
    // Save points sit in the straights of the first leg, evenly, since a retry counts stations anew.
    std::vector<int> gaps;
    for (int i = 0; i <= first_station; ++i) gaps.push_back(i);
    if (static_cast<int>(gaps.size()) < r.savepoints) return true;  // reported by plan_level
    for (int k = 0; k < r.savepoints; ++k) {
        const size_t pick =
            gaps.size() * static_cast<size_t>(2 * k + 1) / static_cast<size_t>(2 * r.savepoints);
        const int straight = draft.gap_segments[static_cast<size_t>(gaps[pick])];
        const float from = path.segment_start(straight), to = path.segment_start(straight + 1);
        out.savepoints.push_back(std::min(from + k_savepoint_into_gap, to - 3));
    }
    return true;
}

// Props on both sides of the line, as dense as the recipe asks, clear of every track and wagon.
}  // namespace

// Footprints as the scenery folder's README gives them.
const std::vector<Prop>& props_of(Style style) {
    static const std::vector<Prop> park = {{"Parktree", 2.0f}, {"Parktree", 2.0f}, {"Parktree", 2.0f},
                                           {"Bush", 1.3f},     {"Bush", 1.3f},     {"Parklamp", 0.3f},
                                           {"Bench", 1.0f}};
    static const std::vector<Prop> desert = {
        {"Cactus", 1.0f}, {"Cactus", 1.0f}, {"Rock", 1.8f}, {"Rock", 1.8f}};
    static const std::vector<Prop> snow = {
        {"Pine", 1.4f}, {"Pine", 1.4f}, {"Pine", 1.4f}, {"Snowrock", 1.8f}, {"Snowman", 0.6f}};
    static const std::vector<Prop> city = {{"Building", 8.8f},
                                           {"Building", 8.8f},
                                           {"Streetlamp", 1.7f},
                                           {"Streetlamp", 1.7f},
                                           {"Billboard", 3.8f}};
    switch (style) {
        case Style::Desert:
            return desert;
        case Style::Snow:
            return snow;
        case Style::City:
            return city;
        case Style::Park:
            break;
    }
    return park;
}

void plan_props(const Recipe& r, Plan& out) {
    const uint64_t seed = out.seed;
    out.props.clear();
    const Path path(out.main);
    const std::vector<Point> line = points_of(path);
    std::vector<std::vector<Point>> spurs;
    for (const Junction& j : out.junctions) spurs.push_back(points_of(Path(j.spur)));
    Draw draw(seed ^ 0x5CE9E5ull);
    const int wanted = static_cast<int>(std::round(r.scenery * out.length / 10));
    const std::vector<Prop>& kinds = props_of(r.style);
    for (int tries = 0; static_cast<int>(out.props.size()) < wanted && tries < wanted * 8; ++tries) {
        Prop p = kinds[static_cast<size_t>(draw.below(static_cast<int>(kinds.size())))];
        p.size = draw.uniform(0.85f, 1.15f);
        p.yaw = draw.uniform(0, 360);
        const float along = draw.uniform(0, out.length);
        const track::Sample s = path.at(along);
        const float side = draw.below(2) == 1 ? 1.0f : -1.0f;
        const float footprint = p.footprint * p.size;
        const float away = draw.uniform(k_prop_clearance + footprint, k_prop_band);
        p.position = s.position + flat_right(s) * (side * away);
        p.position.y = 0;
        const float keep = k_prop_clearance + footprint;
        if (std::hypot(p.position.x, p.position.z) + footprint > k_fit_radius) continue;
        if (nearest(line, p.position, 1, 0) < keep) continue;
        if (along < k_spawn + 40 && nearest(line, p.position, 1, 0) < k_camera_corridor + footprint) continue;
        bool clear = true;
        for (const auto& spur : spurs) clear = clear && nearest(spur, p.position, 1, 0) >= keep;
        for (const Wagon& w : out.wagons) {
            const track::Sample c = path.at(w.crossing);
            clear = clear && flat_distance(c.position, p.position) >= k_wagon_reach + keep &&
                    flat_distance(w.camera, p.position) >= keep;
        }
        if (clear) out.props.push_back(p);
    }
}

namespace {}  // namespace

float clearance(const Path& path, Vec3 point, float skip_from, float skip_to) {
    return nearest(points_of(path), point, skip_from, skip_to);
}

std::string plan_level(const Recipe& recipe, Plan& out) {
    for (int attempt = 0; attempt < k_max_attempts; ++attempt) {
        out = Plan{};
        const uint64_t seed =
            static_cast<uint64_t>(recipe.seed) * 1000003ull + static_cast<uint64_t>(attempt);
        Draw draw(seed);
        Draft draft;
        std::string why = draft_layout(recipe, draw, draft);
        if (!why.empty()) return why;
        if (!place(recipe, draft, out)) continue;
        if (static_cast<int>(out.savepoints.size()) < recipe.savepoints) {
            int room = 0;
            for (const Item& it : draft.items) {
                ++room;
                if (it.kind == Block::Station) break;
            }
            return "\"savepoints\": the level's first leg has room for " + std::to_string(room) +
                   " (save points lie before the first station), not " + std::to_string(recipe.savepoints);
        }
        out.seed = seed;
        out.attempts = attempt + 1;
        return {};
    }
    return "\"length\": no layout of this recipe stays within " + text(k_fit_radius) +
           " m of the middle of the world with its spurs clear of the line; shorten the track";
}

}  // namespace game::levels
