// The building blocks of sounds made in code: noise, envelopes, notes and rendering.

#include "platform/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pf::synth {
namespace {

TEST(SynthTest, NoiseStaysInRangeAveragesNearZeroAndRepeatsFromEveryNewSource) {
    Noise a, b;
    double sum = 0;
    float low = 1, high = -1;
    for (int i = 0; i < 20000; ++i) {
        float v = a.next();
        ASSERT_EQ(v, b.next()) << "sample " << i;
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
    }
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_LT(low, -0.95f) << "the noise uses its whole range";
    EXPECT_GT(high, 0.95f);
    EXPECT_NEAR(sum / 20000, 0, 0.02);
}

// A low-passed noise changes by at most k times the gap to fresh noise per sample, so it moves
// less from sample to sample than the noise itself, and its value follows that rule exactly.
TEST(SynthTest, SmoothedNoiseMovesPartOfTheWayTowardFreshNoise) {
    Noise source, copy;
    Smoothed s;
    double raw_steps = 0, smooth_steps = 0;
    float previous_raw = 0, previous = 0;
    for (int i = 0; i < 5000; ++i) {
        float fresh = copy.next();
        float v = s.next(source, 0.1f);
        ASSERT_FLOAT_EQ(v, previous + (fresh - previous) * 0.1f) << "sample " << i;
        raw_steps += std::abs(fresh - previous_raw);
        smooth_steps += std::abs(v - previous);
        previous_raw = fresh;
        previous = v;
    }
    EXPECT_LT(smooth_steps, raw_steps / 4);
}

TEST(SynthTest, EnvelopeRisesOverTheAttackThenFallsToSilenceAtTheEnd) {
    struct Case {
        float t, attack, length, expected;
    } cases[] = {
        {0, 0.1f, 1, 0},          {0.05f, 0.1f, 1, 0.5f}, {0.1f, 0.1f, 1, 1},
        {0.55f, 0.1f, 1, 0.5f},   {1, 0.1f, 1, 0},        {1.5f, 0.1f, 1, 0},
        {0.3f, 0.2f, 1.2f, 0.9f}, {0.5f, 0.5f, 0.5f, 1},  // no fall time: full until the end, then silence
        {0.6f, 0.5f, 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(envelope(c.t, c.attack, c.length), c.expected, 1e-5f)
            << "t " << c.t << ", attack " << c.attack << ", length " << c.length;
}

TEST(SynthTest, NotesAreEqualTemperedAroundA440) {
    struct Case {
        float semitones, hz;
    } cases[] = {{0, 440}, {12, 880}, {-12, 220}, {-24, 110}, {3, 523.2511f}, {-9, 261.6256f}};
    for (const Case& c : cases) EXPECT_NEAR(note(c.semitones), c.hz, 0.01f) << c.semitones;
}

TEST(SynthTest, RenderSamplesTheShapeAtTheSampleRateWithItsOwnNoise) {
    std::vector<float> ramp = render(0.5f, [](float t, Noise&) { return t; });
    ASSERT_EQ(ramp.size(), size_t(k_sample_rate / 2));
    EXPECT_EQ(ramp[0], 0);
    EXPECT_FLOAT_EQ(ramp[441], 0.01f);
    EXPECT_FLOAT_EQ(ramp.back(), float(ramp.size() - 1) / k_sample_rate);

    // Each render starts a fresh noise source: two renders of a noisy shape are the same, and the
    // same as a new source read directly.
    auto noisy = [](float, Noise& n) { return n.next(); };
    std::vector<float> first = render(0.1f, noisy), second = render(0.1f, noisy);
    EXPECT_EQ(first, second);
    Noise direct;
    for (size_t i = 0; i < 100; ++i) ASSERT_EQ(first[i], direct.next()) << i;
}

}  // namespace
}  // namespace pf::synth
