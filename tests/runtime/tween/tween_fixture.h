#pragma once
// The scene context at 60 frames a second, and components for the tween system to drive and call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween.h"
#include "platform/tween_targets.h"
#include "platform/world.h"
#include "runtime/tween/tween_system.h"
#include "tests/support/expect.h"
#include "tests/support/scene_context.h"

namespace pf::test {

using test_support::expect_near;
using test_support::expect_same_rotation;
using test_support::k_frame;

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

class TweenTest : public test_support::SceneTest {
protected:
    Object* make(const char* name = "thing") { return world.create_object(name); }
    TweenSystem& tweens() { return world.system<TweenSystem>(); }
};

}  // namespace pf::test
