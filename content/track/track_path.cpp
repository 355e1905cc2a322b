/*
 * Turns a layout into a chain of samples and answers questions about it by distance or by nearest
 * point. The constructor walks the segments with a running position and heading, appends samples,
 * and computes their frames once at the end from neighbouring positions. Lookups then find the two
 * samples around a distance and interpolate between them. Distances are sums of the straight
 * pieces between samples, so a curve measures slightly less than its true arc.
 */
#include "content/track/track_path.h"

#include <algorithm>
#include <cmath>

namespace game::track {

using pf::Vec3;

namespace {

constexpr float k_straight_step = 20;  // long straights are cut so that no piece is huge
constexpr float k_max_easement = 20;   // metres over which a curve's curvature grows from zero

Vec3 heading_vector(float degrees) {
    float a = degrees * pf::k_deg_to_rad;
    return {std::sin(a), 0, std::cos(a)};
}

// Crests and dips use a full cosine wave and return to the base height; a ramp uses half a wave
// and ends at its full rise. All of them start and end level, so they join straights without a
// kink. A crest of length 100 and height 8 stands at 4 after 25 metres and at 8 after 50.
float bump_height(const Segment& s, float along) {
    float u = s.length > 0 ? along / s.length : 1;
    switch (s.kind) {
        case SegmentKind::Crest:
            return s.height * 0.5f * (1 - std::cos(2 * pf::k_pi * u));
        case SegmentKind::Dip:
            return -s.height * 0.5f * (1 - std::cos(2 * pf::k_pi * u));
        case SegmentKind::Ramp:
            return s.height * 0.5f * (1 - std::cos(pf::k_pi * u));
        default:
            return 0;
    }
}

// Curvature along a curve of `total` metres that eases in and out over `ease` metres at each end.
float eased_curvature(float along, float total, float ease, float radius) {
    float ramp = 1;
    // With an easement of 20 metres and radius 35, the curvature 10 metres in is half of 1/35.
    // Without an easement the curve has full curvature throughout.
    if (ease > 0) ramp = std::min({1.0f, along / ease, (total - along) / ease});
    return std::max(0.0f, ramp) / radius;
}

}  // namespace

bool parse_segment_kind(const std::string& word, SegmentKind& out) {
    static const std::pair<const char*, SegmentKind> k_words[] = {
        {"straight", SegmentKind::Straight}, {"left", SegmentKind::Left}, {"right", SegmentKind::Right},
        {"crest", SegmentKind::Crest},       {"dip", SegmentKind::Dip},   {"ramp", SegmentKind::Ramp}};
    // Matches the exact lower-case word; `out` is left untouched when nothing matches.
    for (const auto& [name, kind] : k_words)
        if (word == name) return out = kind, true;
    return false;
}

Path::Path(const Layout& layout) : Path(layout, nullptr) {}

// Frames are filled in after the loop, so `go_on` can rely on positions, distances and length but
// not on forward, right or up.
Path::Path(const Layout& layout, const std::function<bool(const Path&)>& go_on) {
    Vec3 plan = layout.start;  // position in plan; y is the running base height
    float heading = layout.heading;
    add(plan, 0);
    for (int index = 0; index < static_cast<int>(layout.segments.size()); ++index) {
        const Segment& s = layout.segments[index];
        segment_starts_.push_back(samples_.back().distance);
        // Samples number segments from 1, since 0 marks the first sample, whereas `segment_start`
        // counts from 0.
        const int segment = index + 1;
        if (s.kind == SegmentKind::Left || s.kind == SegmentKind::Right) {
            add_curve(s, layout.curve_step, plan, heading, segment);
            if (go_on && !go_on(*this)) break;
            continue;
        }
        const bool bump = s.kind != SegmentKind::Straight;
        const float step = bump ? layout.bump_step : k_straight_step;
        // Rounding up keeps each piece within the step: a crest of 100 metres at step 2.5 gets 40
        // pieces. At least one sample is added even for zero length.
        const int steps = std::max(1, static_cast<int>(std::ceil(s.length / step)));
        const Vec3 dir = heading_vector(heading);
        for (int k = 1; k <= steps; ++k) {
            float along = s.length * static_cast<float>(k) / steps;
            Vec3 p = plan + dir * along;
            p.y = plan.y + bump_height(s, along);
            add(p, segment);
        }
        // Carries a ramp's rise into the next segment as its base height.
        plan = samples_.back().position;
        if (go_on && !go_on(*this)) break;
    }
    // One extra entry marks the end of the last segment built, so segment i spans entries i and i
    // + 1.
    segment_starts_.push_back(samples_.back().distance);
    finish_frames();
}

// A curve enters and leaves through easements whose curvature grows linearly (clothoids), so that a
// car starts to turn gradually instead of being struck sideways where the curve begins.
void Path::add_curve(const Segment& s, float step, Vec3& plan, float& heading, int segment) {
    constexpr float k_substep = 0.05f;
    const float turn = s.kind == SegmentKind::Right ? 1.0f : -1.0f;
    const float angle = std::abs(s.angle) * pf::k_deg_to_rad;
    // The cap at half the plain arc keeps a circular middle in short curves. Right 35 by 90
    // degrees has an arc of 55 metres, so the easement is 20 and the total about 75. The radius
    // must be above zero, as it is divided by.
    const float ease = std::min(k_max_easement, s.radius * angle * 0.5f);
    // Tight curves are cut finer, so that no piece turns by more than k_max_piece_turn.
    step = std::min(step, s.radius * k_max_piece_turn * pf::k_deg_to_rad);
    // Each easement turns by ease / (2 radius); the circular middle turns by the rest.
    const float total = 2 * ease + (angle - ease / s.radius) * s.radius;
    const int substeps = std::max(1, static_cast<int>(std::ceil(total / k_substep)));
    const float ds = total / substeps;
    // Samples are a whole number of substeps apart. In that example 1500 substeps of about 0.05
    // metres and a step of 3 give one sample per 60 substeps, 25 in all.
    const int per_sample =
        static_cast<int>(std::clamp(std::round(step / ds), 1.0f, static_cast<float>(substeps)));
    float turned = 0;
    for (int k = 0; k < substeps; ++k) {
        float mid = (k + 0.5f) * ds;
        float dturn = eased_curvature(mid, total, ease, s.radius) * ds;
        // Uses the heading at the middle of the substep, which follows the bend more closely than
        // the heading at its start. The direction has no y part, so curves stay level.
        Vec3 dir = heading_vector(heading + turn * (turned + dturn * 0.5f) * pf::k_rad_to_deg);
        turned += dturn;
        plan += dir * ds;
        // The last substep always adds a sample, so the curve's end is on the line even if its
        // final piece is short.
        if ((k + 1) % per_sample == 0 || k + 1 == substeps) add(plan, segment);
    }
    // Adds the stated angle rather than the summed `turned`, so integration error does not build
    // up from curve to curve.
    heading += turn * s.angle;
}

void Path::add(Vec3 position, int segment) {
    Sample s;
    s.position = position;
    s.segment = segment;
    s.distance =
        samples_.empty() ? 0 : samples_.back().distance + pf::distance(samples_.back().position, position);
    samples_.push_back(s);
}

void Path::finish_frames() {
    const int n = static_cast<int>(samples_.size());
    for (int k = 0; k < n; ++k) {
        Vec3 a = samples_[std::max(0, k - 1)].position;
        Vec3 b = samples_[std::min(n - 1, k + 1)].position;
        Sample& s = samples_[k];
        s.forward = (b - a).normalized();
        // Built from world up, so the track never banks: right stays horizontal, and only up and
        // forward tilt on slopes.
        s.right = pf::cross(Vec3::up(), s.forward).normalized();
        s.up = pf::cross(s.forward, s.right);
    }
}

float Path::segment_start(int index) const {
    if (segment_starts_.empty()) return 0;
    index = std::clamp(index, 0, static_cast<int>(segment_starts_.size()) - 1);
    return segment_starts_[index];
}

Path::Between Path::between(float distance) const {
    distance = std::clamp(distance, 0.0f, length());
    // Finds the first sample strictly beyond the distance, which skips samples at equal distances.
    // With samples at 0, 20, 40 and 60, distance 50 gives after 3 and t 0.5, while 60 gives after
    // 4, which callers must treat as the last sample.
    auto it = std::upper_bound(samples_.begin(), samples_.end(), distance,
                               [](float d, const Sample& s) { return d < s.distance; });
    if (it == samples_.end()) return {samples_.size(), 0, distance};
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    float span = b.distance - a.distance;
    return {static_cast<size_t>(it - samples_.begin()), span > 0 ? (distance - a.distance) / span : 0,
            distance};
}

Sample Path::at(float distance) const {
    if (samples_.size() < 2) return samples_.empty() ? Sample{} : samples_.front();
    const Between at = between(distance);
    if (at.after == samples_.size()) return samples_.back();
    const Sample& b = samples_[at.after];
    const Sample& a = samples_[at.after - 1];
    Sample out = a;
    out.position = pf::lerp(a.position, b.position, at.t);
    out.forward = pf::lerp(a.forward, b.forward, at.t).normalized();
    out.right = pf::cross(Vec3::up(), out.forward).normalized();
    out.up = pf::cross(out.forward, out.right);
    out.distance = at.distance;
    // A piece belongs to the sample that ends it, so a distance exactly on a segment boundary
    // reports the following segment.
    out.segment = b.segment;
    return out;
}

Vec3 Path::position_at(float distance) const {
    if (samples_.size() < 2) return samples_.empty() ? Vec3{} : samples_.front().position;
    const Between at = between(distance);
    if (at.after == samples_.size()) return samples_.back().position;
    return pf::lerp(samples_[at.after - 1].position, samples_[at.after].position, at.t);
}

// Checks every piece, so the cost grows with the sample count. On a tie the piece nearest the
// start wins.
Sample Path::closest(Vec3 point) const {
    if (samples_.size() < 2) return samples_.empty() ? Sample{} : samples_.front();
    float best = pf::k_pi * 1e30f;
    float best_distance = 0;
    for (size_t k = 0; k + 1 < samples_.size(); ++k) {
        Vec3 a = samples_[k].position, b = samples_[k + 1].position;
        Vec3 ab = b - a;
        float len2 = ab.length_squared();
        float t = len2 > 0 ? pf::clamp01(pf::dot(point - a, ab) / len2) : 0;
        float d2 = (a + ab * t - point).length_squared();
        if (d2 < best) {
            best = d2;
            best_distance = samples_[k].distance + t * (samples_[k + 1].distance - samples_[k].distance);
        }
    }
    return at(best_distance);
}

}  // namespace game::track
