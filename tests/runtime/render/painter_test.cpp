// Pictures painted from signed distances: the shape space, smoothed edges, layering, and the
// distance functions themselves.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/picture_painter.h"
#include "platform/sdf.h"

namespace pf {
namespace {

// Checks painting and the distance functions against values that follow from plain geometry. A
// shape is a function giving a signed distance, negative inside, in a space centred on the
// picture. The painter turns that distance into coverage for each pixel and lays the colour over
// what earlier calls left, and finish hands over the picture whose pixels are then read. The
// blending and distance tests call their functions directly, without a painter, so they can fail
// separately from the painting.
TEST(PicturePainterTest, ShapeSpaceSpansTheShorterSideFromMinusOneToOneWithYUp) {
    PicturePainter painter("wide", 200, 100);
    // With 100 pixels on the shorter side a pixel is 2 / 100 = 0.02 wide, so the longer side
    // reaches 200 * 0.02 / 2 = 2 from the centre.
    EXPECT_FLOAT_EQ(painter.pixel(), 0.02f);
    EXPECT_FLOAT_EQ(painter.half_size().x, 2.0f);
    EXPECT_FLOAT_EQ(painter.half_size().y, 1.0f);
    // The upper half plane fills the rows of larger index (row 0 is the bottom of a texture).
    painter.fill([](Vec2 p) { return -p.y; }, Color{1, 0, 0, 1});
    // A small disc right of the centre, at x = 1.5: pixel column 175.
    painter.fill([](Vec2 p) { return sdf::circle(p, {1.5f, -0.5f}, 0.1f); }, Color{0, 0, 1, 1});
    auto picture = painter.finish();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->name(), "wide");
    EXPECT_EQ(picture->width(), 200);
    EXPECT_EQ(picture->height(), 100);
    EXPECT_GT(picture->pixel(10, 99).a, 0.99f);
    EXPECT_LT(picture->pixel(10, 0).a, 0.01f);
    // The disc's y of -0.5 falls in row (-0.5 + 1) / 0.02 = 25. Column 25, read next, mirrors
    // column 175, so a flipped x axis would fail both checks.
    EXPECT_GT(picture->pixel(175, 25).b, 0.99f);
    EXPECT_LT(picture->pixel(25, 25).a, 0.01f) << "the disc is on the right";
}

// Across a straight edge the coverage goes from full to none within one pixel, in proportion to
// how far the edge lies past the pixel's centre.
TEST(PicturePainterTest, EdgesAreSmoothedOverOnePixel) {
    PicturePainter painter("edge", 64, 64);
    const float px = painter.pixel();
    // The edge runs a quarter pixel right of the centre of column 40.
    const float edge = 40.75f * px - 1;
    painter.fill([edge](Vec2 p) { return p.x - edge; }, Color{1, 1, 1, 1});
    auto picture = painter.finish();
    // The centre of column 39 lies 1.25 pixels inside the edge and that of column 41 lies 0.75
    // pixels outside. Both are beyond the half pixel on either side where coverage changes, which
    // leaves column 40 as the one partial column.
    for (int x = 0; x < 64; ++x) {
        float a = picture->pixel(x, 10).a;
        if (x < 40) EXPECT_GT(a, 0.99f) << x;
        if (x > 40) EXPECT_LT(a, 0.01f) << x;
    }
    // The centre is a quarter pixel inside the edge, so coverage is 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(picture->pixel(40, 10).a, 0.75f, 0.01f);
}

TEST(PicturePainterTest, LaterFillsLieOverEarlierOnesAndCoverSetsEveryPixel) {
    // The painter is a temporary that ends with this statement; the finished picture outlives it.
    auto gradient = PicturePainter("gradient", 16, 16)
                        .cover([](float u, float v) {
                            return Color{u, v, 0, 1};
                        })
                        .finish();
    // Colours are taken at pixel centres: (0 + 0.5) / 16 = 0.031. Sampling at the pixel's corner
    // would give 0, which the tolerance of 0.01 rejects.
    EXPECT_NEAR(gradient->pixel(0, 0).r, 0.5f / 16, 0.01f);
    EXPECT_NEAR(gradient->pixel(15, 0).r, 15.5f / 16, 0.01f);
    EXPECT_NEAR(gradient->pixel(0, 15).g, 15.5f / 16, 0.01f);

    PicturePainter painter("layers", 16, 16);
    painter.cover([](float, float) { return Color{0, 0, 1, 1}; });
    // A distance of -1 is eight pixels deep here, so coverage is full and the colour's own alpha
    // does the blending: red 0.5, blue 1 * (1 - 0.5) = 0.5, alpha 0.5 + 1 * 0.5 = 1.
    painter.fill([](Vec2) { return -1.0f; }, Color{1, 0, 0, 0.5f});
    auto layered = painter.finish();
    Color c = layered->pixel(8, 8);
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 1.0f, 0.01f);
}

TEST(PicturePainterTest, OverAndMixBlendStraightAlphaColours) {
    // Half red over half blue has alpha 0.5 + 0.5 * 0.5 = 0.75, and dividing by it gives red 0.5 /
    // 0.75 = 2/3 and blue 0.25 / 0.75 = 1/3. In the last row that alpha is zero, and the result
    // must still be plain zeros, since a NaN would fail the comparison.
    struct Case {
        Color top, below, expected;
    } cases[] = {
        {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}},        // opaque covers
        {{1, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}},        // clear shows what is below
        {{1, 0, 0, 0.5f}, {0, 0, 0, 0}, {1, 0, 0, 0.5f}},  // over nothing keeps its own colour
        {{1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, {2.f / 3, 0, 1.f / 3, 0.75f}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Color got = over(c.top, c.below);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f);
    }
    // Each channel is interpolated by itself and not weighted by alpha: red reaches 0.25 although
    // the red colour is fully clear.
    Color m = mix({0, 1, 0, 1}, {1, 0, 0, 0}, 0.25f);
    EXPECT_FLOAT_EQ(m.r, 0.25f);
    EXPECT_FLOAT_EQ(m.g, 0.75f);
    EXPECT_FLOAT_EQ(m.a, 0.75f);
}

TEST(SignedDistanceTest, ShapesAreNegativeInsideAndMeasureTheGapOutside) {
    const std::vector<Vec2> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The box takes half its size, and rounding cuts into it: with radius 0.5 the corner circle is
    // centred at (0.5, 0.5), so (1, 1) lies sqrt(0.5) - 0.5 outside. Segment and arc widths are
    // half thicknesses. A segment of no length acts as a disc: 2 - 0.5 = 1.5. The arc's last two
    // numbers are its middle direction and the angle it reaches to either side, so from (-1, 0)
    // the nearest ends are (0, 1) and (0, -1).
    struct Case {
        const char* what;
        float distance, expected;
    } cases[] = {
        {"circle outside", sdf::circle({3, 4}, {0, 0}, 1), 4},
        {"circle inside", sdf::circle({0.5f, 0}, {0, 0}, 1), -0.5f},
        {"circle off centre", sdf::circle({2, 1}, {2, 3}, 1), 1},
        {"box side", sdf::rounded_box({2, 0}, {0, 0}, {1, 1}, 0), 1},
        {"box corner", sdf::rounded_box({2, 2}, {0, 0}, {1, 1}, 0), std::sqrt(2.0f)},
        {"box inside", sdf::rounded_box({0.5f, 0}, {0, 0}, {1, 1}, 0), -0.5f},
        {"rounded corner", sdf::rounded_box({1, 1}, {0, 0}, {1, 1}, 0.5f), std::sqrt(0.5f) - 0.5f},
        {"box off centre", sdf::rounded_box({5, 0}, {3, 0}, {1, 1}, 0), 1},
        {"segment side", sdf::segment({0, 1}, {-1, 0}, {1, 0}, 0.25f), 0.75f},
        {"segment round end", sdf::segment({2, 0}, {-1, 0}, {1, 0}, 0.25f), 0.75f},
        {"segment of no length", sdf::segment({0, 2}, {0, 0}, {0, 0}, 0.5f), 1.5f},
        {"polygon inside", sdf::polygon({0, 0}, square), -1},
        {"polygon near side", sdf::polygon({0.5f, 0}, square), -0.5f},
        {"polygon outside", sdf::polygon({3, 0}, square), 2},
        {"polygon corner", sdf::polygon({2, 2}, square), std::sqrt(2.0f)},
        // A ring of radius 1 open to the left: +x faces the middle of its quarter-turn halves.
        {"arc on the ring", sdf::arc({1, 0}, {0, 0}, 1, 0.1f, 0, k_pi / 2), -0.1f},
        {"arc centre", sdf::arc({0, 0}, {0, 0}, 1, 0.1f, 0, k_pi / 2), 0.9f},
        {"arc beyond the opening", sdf::arc({-1, 0}, {0, 0}, 1, 0.1f, 0, k_pi / 2), std::sqrt(2.0f) - 0.1f},
        {"full ring", sdf::arc({-1, 0}, {0, 0}, 1, 0.1f, 0, k_pi), -0.1f},
        {"unite", sdf::unite(0.5f, -0.25f), -0.25f},
        {"subtract", sdf::subtract(-1, -0.25f), 0.25f},
        {"subtract outside the cut", sdf::subtract(-1, 0.5f), -0.5f},
        {"intersect", sdf::intersect(-1, 0.5f), 0.5f},
        {"outline inside", sdf::outline(-1, 0.25f), 0.75f},
        {"outline on the edge", sdf::outline(0, 0.25f), -0.25f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.distance, c.expected, 1e-5f) << c.what;
}

TEST(SignedDistanceTest, StarCornersAlternateTipAndNotchWithTheFirstTipUp) {
    auto corners = sdf::star_corners({1, 2}, 1.0f, 0.4f, 5);
    ASSERT_EQ(corners.size(), 10u);
    EXPECT_NEAR(corners[0].x, 1, 1e-5f);
    EXPECT_NEAR(corners[0].y, 3, 1e-5f);
    // Even corners are tips at the outer radius, odd ones notches at the inner radius.
    for (size_t i = 0; i < corners.size(); ++i)
        EXPECT_NEAR((corners[i] - Vec2{1, 2}).length(), i % 2 ? 0.4f : 1.0f, 1e-5f) << i;
    // The notches are the outline's nearest points to the centre, which puts the distance near
    // -0.4.
    EXPECT_LT(sdf::polygon({1, 2}, corners), -0.25f) << "the centre is inside the star";
    // Straight down there is a notch at 0.4, so a point 0.9 down is past the outline.
    EXPECT_GT(sdf::polygon({1, 2 - 0.9f}, corners), 0) << "between the two lower tips is outside";
}

}  // namespace
}  // namespace pf
