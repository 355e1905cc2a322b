// The track's centre line: where straights, curves and bumps take it, the frames along it, and the
// look-ups by distance and by nearest point.

#include "content/track/track_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace game::track {
namespace {

using pf::Vec3;
using K = SegmentKind;

Layout layout_of(std::vector<Segment> segments, Vec3 start = {}, float heading = 0) {
    Layout l;
    l.start = start;
    l.heading = heading;
    l.segments = std::move(segments);
    return l;
}
Segment straight(float length) { return {K::Straight, length}; }
Segment curve(K side, float radius, float angle) { return {side, 0, radius, angle}; }
Segment bump(K kind, float length, float height) { return {kind, length, 0, 0, height}; }

// Plan heading of a direction in degrees: 0 along +z, 90 along +x.
float heading_of(Vec3 d) { return std::atan2(d.x, d.z) * pf::k_rad_to_deg; }
float wrap(float degrees) { return std::remainder(degrees, 360.0f); }

// The turn between the chords into and out of sample k, per metre.
float curvature_at(const Path& p, size_t k) {
    const auto& s = p.samples();
    const Vec3 in = s[k].position - s[k - 1].position, out = s[k + 1].position - s[k].position;
    const float turn = std::acos(std::clamp(pf::dot(in.normalized(), out.normalized()), -1.0f, 1.0f));
    return turn / (0.5f * (in.length() + out.length()));
}

void expect_near(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TrackPath, AStraightRunsAlongTheHeadingInPiecesOfAtMostTwentyMetres) {
    struct Case {
        float heading, length;
        Vec3 direction;
    };
    for (Case c : {Case{0, 60, {0, 0, 1}}, Case{90, 45, {1, 0, 0}}, Case{180, 10, {0, 0, -1}},
                   Case{-90, 100, {-1, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading);
        const Vec3 start{3, 4, -2};
        const Path p(layout_of({straight(c.length)}, start, c.heading));
        EXPECT_NEAR(p.length(), c.length, 1e-3f);
        expect_near(p.samples().front().position, start, 1e-5f);
        expect_near(p.samples().back().position, start + c.direction * c.length, 1e-3f);
        EXPECT_EQ(p.samples().size(), static_cast<size_t>(std::ceil(c.length / 20)) + 1);
        for (const Sample& s : p.samples()) {
            expect_near(s.forward, c.direction, 1e-5f);
            expect_near(s.up, Vec3::up(), 1e-5f);
            // The right of a track running along +z is +x.
            expect_near(s.right, pf::cross(Vec3::up(), c.direction), 1e-5f);
        }
    }
}

// A curve turns its side's way by its angle, entering and leaving with no curvature and reaching
// 1 / radius between its easements, in chords no longer than the curve step, each turning from the
// one before by at most the piece turn (tight curves in shorter chords).
TEST(TrackPath, ACurveTurnsByItsAngleThroughEasements) {
    struct Case {
        K side;
        float radius, angle;
    };
    for (Case c : {Case{K::Right, 35, 90}, Case{K::Left, 50, 45}, Case{K::Right, 20, 180},
                   Case{K::Left, 80, 60}, Case{K::Left, 15, 90}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.side == K::Right ? "right " : "left ") << c.radius << " " << c.angle);
        const Path p(layout_of({straight(20), curve(c.side, c.radius, c.angle), straight(20)}));
        const auto& s = p.samples();
        const float turn = c.side == K::Right ? c.angle : -c.angle;
        EXPECT_NEAR(wrap(heading_of(s.back().forward) - turn), 0, 0.5f);
        const float arc = c.radius * c.angle * pf::k_deg_to_rad;
        const float curve_length = p.segment_start(2) - p.segment_start(1);
        EXPECT_GT(curve_length, arc);              // the easements turn less per metre
        EXPECT_LT(curve_length, arc + 20 + 0.5f);  // and are at most 20 m in all
        float peak = 0;
        std::vector<float> in_curve;
        for (size_t k = 1; k + 1 < s.size(); ++k) {
            if (s[k].segment != 2) continue;
            EXPECT_LE(pf::distance(s[k].position, s[k - 1].position), 3.0f + 0.05f) << k;
            const Vec3 chord = (s[k].position - s[k - 1].position).normalized();
            const Vec3 next = (s[k + 1].position - s[k].position).normalized();
            EXPECT_LE(std::acos(std::min(1.0f, pf::dot(chord, next))) * pf::k_rad_to_deg,
                      game::track::k_max_piece_turn + 0.05f)
                << k;
            in_curve.push_back(curvature_at(p, k));
            peak = std::max(peak, in_curve.back());
            // Left curves bend toward -x of the track, right ones toward +x.
            const float side = pf::dot(s[k + 1].position - s[k].position, s[k - 1].right);
            if (in_curve.back() > 0.2f / c.radius) EXPECT_EQ(side > 0, c.side == K::Right) << k;
        }
        ASSERT_GE(in_curve.size(), 5u);
        EXPECT_NEAR(peak, 1 / c.radius, 0.04f / c.radius);
        EXPECT_LT(in_curve.front(), 0.5f / c.radius);  // eased in
        EXPECT_LT(in_curve.back(), 0.5f / c.radius);   // eased out
    }
}

// Crests and dips rise or fall by their height at their middle and end level at the start height;
// a ramp ends its height higher or lower. Lengths are along the ground, and all of them leave and meet
// the level gently: the chords next to the straights are far flatter than the steepest one.
TEST(TrackPath, BumpsRiseAndFallByTheirHeightAndMeetTheLevelSmoothly) {
    struct Case {
        K kind;
        float height;
        float middle, end;  // heights relative to the start
    };
    for (Case c : {Case{K::Crest, 8, 8, 0}, Case{K::Dip, 3, -3, 0}, Case{K::Ramp, -2, -1, -2},
                   Case{K::Ramp, 5, 2.5f, 5}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.height);
        const float length = 60, base = 4;
        const Path p(layout_of({straight(20), bump(c.kind, length, c.height), straight(20)}, {0, base, 0}));
        const auto& s = p.samples();
        EXPECT_NEAR(s.back().position.z, 20 + length + 20, 1e-3f);
        EXPECT_NEAR(s.back().position.y - base, c.end, 1e-3f);
        std::vector<float> slopes;
        bool middle_seen = false;
        for (size_t k = 1; k < s.size(); ++k) {
            if (s[k].segment != 2) continue;
            const Vec3 chord = s[k].position - s[k - 1].position;
            EXPECT_LE(chord.z, 2.5f + 1e-3f) << k;
            slopes.push_back(std::abs(chord.y / chord.z));
            if (std::abs(s[k].position.z - (20 + length / 2)) > 1e-3f) continue;
            EXPECT_NEAR(s[k].position.y - base, c.middle, 1e-3f);
            middle_seen = true;
        }
        EXPECT_TRUE(middle_seen);
        ASSERT_GE(slopes.size(), 3u);
        const float steepest = *std::max_element(slopes.begin(), slopes.end());
        EXPECT_LT(slopes.front(), 0.2f * steepest);
        EXPECT_LT(slopes.back(), 0.2f * steepest);
    }
}

// Along a whole ride the frame is orthonormal, its right stays level, and the line has no kink.
TEST(TrackPath, FramesAlongARideAreOrthonormalWithALevelRight) {
    const Path p(layout_of({straight(60), curve(K::Right, 35, 90), bump(K::Crest, 100, 8),
                            bump(K::Dip, 60, 3), curve(K::Left, 50, 45), bump(K::Ramp, 40, -2)},
                           {0, 4, 0}, 30));
    const auto& s = p.samples();
    for (size_t k = 0; k < s.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(s[k].forward.length(), 1, 1e-4f);
        EXPECT_NEAR(s[k].right.length(), 1, 1e-4f);
        EXPECT_NEAR(s[k].up.length(), 1, 1e-4f);
        EXPECT_NEAR(pf::dot(s[k].forward, s[k].right), 0, 1e-4f);
        EXPECT_NEAR(pf::dot(s[k].forward, s[k].up), 0, 1e-4f);
        EXPECT_NEAR(s[k].right.y, 0, 1e-5f);
        EXPECT_GT(s[k].up.y, 0.8f);
        if (k > 0)
            EXPECT_NEAR(s[k].distance - s[k - 1].distance, pf::distance(s[k].position, s[k - 1].position),
                        1e-3f);
        if (k > 0 && k + 1 < s.size()) EXPECT_LT(curvature_at(p, k), 1.05f / 35);
    }
}

TEST(TrackPath, SegmentsAreFoundByDistance) {
    const Path p(layout_of({straight(30), curve(K::Left, 40, 90), straight(25)}));
    EXPECT_EQ(p.segment_start(0), 0);
    EXPECT_NEAR(p.segment_start(1), 30, 1e-3f);
    EXPECT_EQ(p.segment_start(3), p.length());
    EXPECT_EQ(p.segment_start(99), p.length());  // past the end: the end
    EXPECT_NEAR(p.length() - p.segment_start(2), 25, 1e-3f);
    for (const Sample& s : p.samples()) {
        if (s.segment == 0) continue;  // the start
        EXPECT_GT(s.distance, p.segment_start(s.segment - 1)) << s.distance;
        EXPECT_LE(s.distance, p.segment_start(s.segment) + 1e-3f) << s.distance;
    }
    EXPECT_EQ(p.at(10).segment, 1);
    EXPECT_EQ(p.at(50).segment, 2);
    EXPECT_EQ(p.at(p.length() - 1).segment, 3);
}

// `at` interpolates between samples and clamps to the ends; `closest` finds the distance of a point
// beside, above or below the line.
TEST(TrackPath, LookUpsByDistanceAndByNearestPoint) {
    const Path p(layout_of({straight(60), curve(K::Right, 35, 90), bump(K::Crest, 100, 8), straight(30)},
                           {5, 2, 5}, 10));
    expect_near(p.at(-5).position, p.samples().front().position, 1e-5f);
    expect_near(p.at(p.length() + 5).position, p.samples().back().position, 1e-5f);
    EXPECT_NEAR(p.at(p.length() + 5).distance, p.length(), 1e-3f);
    expect_near(
        p.at(10).position,
        Vec3{5, 2, 5} + Vec3{std::sin(10 * pf::k_deg_to_rad), 0, std::cos(10 * pf::k_deg_to_rad)} * 10,
        1e-4f);
    struct Case {
        float distance, across, above;
    };
    for (Case c : {Case{5, 0, 0}, Case{20, 1, 0}, Case{75, -1, 0.3f}, Case{100, 0.6f, -0.2f},
                   Case{170, -0.6f, 0.5f}, Case{p.length() - 2, 1, 0}}) {
        SCOPED_TRACE(c.distance);
        const Sample at = p.at(c.distance);
        EXPECT_NEAR(at.distance, c.distance, 1e-4f);
        const Vec3 point = at.position + at.right * c.across + at.up * c.above;
        const Sample found = p.closest(point);
        EXPECT_NEAR(found.distance, c.distance, 0.1f);
        EXPECT_NEAR(pf::distance(found.position, at.position), 0, 0.1f);
    }
}

// A line stopped part way is the start of the whole line, point for point, and is asked after every
// segment it builds.
TEST(TrackPath, ALineStoppedPartWayIsTheStartOfTheWholeLine) {
    const Layout l = layout_of(
        {straight(60), curve(K::Right, 35, 90), bump(K::Crest, 100, 8), curve(K::Left, 20, 45), straight(30)},
        {5, 2, 5}, 10);
    const Path whole(l);
    for (int stop_after = 1; stop_after <= 5; ++stop_after) {
        SCOPED_TRACE(stop_after);
        int asked = 0;
        const Path part(l, [&](const Path&) { return ++asked < stop_after; });
        EXPECT_EQ(asked, stop_after);
        EXPECT_EQ(part.length(), whole.segment_start(stop_after));
        ASSERT_LE(part.samples().size(), whole.samples().size());
        for (size_t k = 0; k < part.samples().size(); ++k)
            ASSERT_EQ(part.samples()[k].position, whole.samples()[k].position) << k;
        for (float d = 0; d < part.length(); d += 4) {
            ASSERT_EQ(part.position_at(d), whole.position_at(d)) << d;
            ASSERT_EQ(whole.position_at(d), whole.at(d).position) << d;
        }
    }
}

TEST(TrackPath, SegmentWordsAreReadExactly) {
    struct Case {
        const char* word;
        bool known;
        K kind;
    };
    for (Case c : {Case{"straight", true, K::Straight}, Case{"left", true, K::Left},
                   Case{"right", true, K::Right}, Case{"crest", true, K::Crest}, Case{"dip", true, K::Dip},
                   Case{"ramp", true, K::Ramp}, Case{"Straight", false, K::Straight},
                   Case{"loop", false, K::Straight}, Case{"", false, K::Straight}}) {
        K kind = K::Straight;
        EXPECT_EQ(parse_segment_kind(c.word, kind), c.known) << c.word;
        if (c.known) EXPECT_EQ(kind, c.kind) << c.word;
    }
}

}  // namespace
}  // namespace game::track
