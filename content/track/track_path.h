#pragma once
// The centre line of a coaster track, built from a compact list of segments: straights, left and
// right curves of a given radius and angle (entered and left through easements of growing
// curvature), crests and dips (smooth vertical bumps), and ramps.
// The rails are straight tube pieces between samples, which the physics joins into smooth tubes;
// curves are sampled every few metres, close enough that the drawn pieces stay within a few
// centimetres of the smooth rail the wheels run on. Each sample carries the track's frame (forward along the
// track, right across it, up).

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace game::track {

// Limits of a layout, far beyond any real track, so that no layout makes work without bound.
constexpr int k_max_segments = 1000;
constexpr float k_max_segment_length = 10000;  // metres, for straights, crests, dips and ramps
constexpr float k_max_bump_height = 1000;      // metres, up or down
constexpr float k_min_curve_radius = 1;        // metres
constexpr float k_max_curve_radius = 10000;
constexpr float k_max_curve_angle = 3600;       // degrees: ten full turns
constexpr float k_max_track_length = 20000;     // metres along the ground, all segments together
constexpr float k_max_track_coordinate = 1e6f;  // metres from the origin for the start and the ground
// The most a curve's straight piece turns, in degrees: a curve whose `curve_step` pieces would turn
// more is cut into shorter ones. The sharper the pieces meet, the deeper a loaded wheel is worked into
// its groove: at 1 g through a 15-20 m curve of 3 m pieces (9-11 degrees) a wheel sinks until it
// wedges between its two tubes and is thrown out, and the car with it.
constexpr float k_max_piece_turn = 5;

enum class SegmentKind { Straight, Left, Right, Crest, Dip, Ramp };

struct Segment {
    SegmentKind kind = SegmentKind::Straight;
    float length = 0;  // straights, crests, dips and ramps: metres along the ground
    float radius = 0;  // curves
    float angle = 0;   // curves, degrees
    float height = 0;  // crests (up), dips (down), ramps (signed rise)
};

struct Sample {
    pf::Vec3 position;
    pf::Vec3 forward;
    pf::Vec3 right;
    pf::Vec3 up;
    float distance = 0;  // along the line from the start
    int segment = 0;     // the segment this sample ends (the first sample: 0)
};

struct Layout {
    pf::Vec3 start;
    float heading = 0;       // degrees about +y; 0 runs along +z, 90 along +x
    float curve_step = 3;    // longest straight piece in curves, metres (3 cm off the arc at radius 35)
    float bump_step = 2.5f;  // longest straight piece in crests, dips and ramps
    std::vector<Segment> segments;
};

class Path {
public:
    explicit Path(const Layout& layout);
    // Builds the line segment by segment, asking `go_on` after each whether to build the rest; a line
    // it stops is left as far as it got.
    Path(const Layout& layout, const std::function<bool(const Path& so_far)>& go_on);

    const std::vector<Sample>& samples() const { return samples_; }
    float length() const { return samples_.empty() ? 0 : samples_.back().distance; }
    // The frame at a distance along the line (clamped to the ends), interpolated between samples.
    Sample at(float distance) const;
    // The position of `at(distance)`: the same point, without the frame.
    pf::Vec3 position_at(float distance) const;
    // The nearest point of the line to `point`, as a frame at that point.
    Sample closest(pf::Vec3 point) const;
    // Distance along the line of the start of segment `index` (the line's length for the end).
    float segment_start(int index) const;

private:
    // The sample after `distance` (clamped to the ends) and how far towards it from the one before.
    struct Between {
        size_t after;
        float t;
        float distance;
    };
    Between between(float distance) const;
    void add(pf::Vec3 position, int segment);
    void add_curve(const Segment& s, float step, pf::Vec3& plan, float& heading, int segment);
    void finish_frames();

    std::vector<Sample> samples_;
    std::vector<float> segment_starts_;
};

// Parses "straight", "left", "right", "crest", "dip", "ramp"; false for anything else.
bool parse_segment_kind(const std::string& word, SegmentKind& out);

}  // namespace game::track
