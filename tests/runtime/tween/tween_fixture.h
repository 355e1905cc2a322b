#pragma once
// A world stepped at 60 frames a second, and components for the tween engine to drive and call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/tween/tween_engine.h"
#include "platform/tween.h"
#include "platform/tween_targets.h"
#include "platform/world.h"

namespace pf::test {

inline constexpr float k_frame = 1.0f / 60.0f;

// Stands in for a renderer, image or text.
class FakeAlpha : public Component, public AlphaTarget {
public:
    float level = 1;
    float alpha() const override { return level; }
    void set_alpha(float a) override { level = a; }
};

// Stands in for an audio source.
class FakeVolume : public Component, public VolumeTarget {
public:
    float level = 0.5f;
    float volume() const override { return level; }
    void set_volume(float v) override { level = v; }
};

// Records the calls that tweens make to it by name.
class Receiver : public Component {
public:
    std::vector<float> values;  // arguments of "Took"
    int done = 0;               // calls of "Done"

    void Took(float v) { values.push_back(v); }
    void Done() { ++done; }
    static void describe(Describe<Receiver>& d) {
        d.method("Took", &Receiver::Took).method("Done", &Receiver::Done);
    }
};

class TweenTest : public ::testing::Test {
protected:
    World world;

    void run(float seconds) { world.simulate(seconds, k_frame); }
    Object* make(const char* name = "thing") { return world.create_object(name); }
    TweenEngine& engine() { return world.system<TweenEngine>(); }
};

inline void expect_near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation (q and -q are the same).
inline void expect_same_rotation(Quat actual, Quat expected) {
    EXPECT_GT(std::fabs(dot(actual, expected)), 0.99999f);
}

}  // namespace pf::test
