// A source's play state and time: what play, pause, stop, set_time, disabling and destruction leave.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio.h"
#include "runtime/audio/mixer.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

class PlayStateTest : public test_support::SceneTest {
protected:
    // A source on its own object with a two-second clip.
    AudioSource* source(bool active = true) {
        clips.push_back(std::make_unique<AudioClip>(
            "c", std::vector<float>(2 * AudioMixer::k_sample_rate, 0.5f), AudioMixer::k_sample_rate));
        Object* o = world.create_object("Source");
        o->set_active(active);
        AudioSource* s = o->add_component<AudioSource>();
        s->clip = clips.back().get();
        return s;
    }
    std::vector<std::unique_ptr<AudioClip>> clips;
};

TEST_F(PlayStateTest, WhatEachCallLeaves) {
    struct Case {
        const char* name;
        void (*act)(AudioSource& s, test_support::SceneContext& c);
        bool playing;
        float time;
    };
    const Case cases[] = {
        {"never played", [](AudioSource&, test_support::SceneContext&) {}, false, 0},
        {"playing", [](AudioSource& s, test_support::SceneContext& c) { s.play(), c.run(0.5f); }, true, 0.5f},
        {"paused", [](AudioSource& s, test_support::SceneContext& c) { s.play(), c.run(0.5f), s.pause(); },
         false, 0.5f},
        {"stopped", [](AudioSource& s, test_support::SceneContext& c) { s.play(), c.run(0.5f), s.stop(); },
         false, 0},
        {"played again",
         [](AudioSource& s, test_support::SceneContext& c) { s.play(), c.run(0.5f), s.play(); }, true, 0},
        {"time set", [](AudioSource& s, test_support::SceneContext&) { s.set_time(1.25f); }, false, 1.25f},
        {"disabled",
         [](AudioSource& s, test_support::SceneContext& c) { s.play(), c.run(0.5f), s.set_enabled(false); },
         false, 0},
        {"played to its end", [](AudioSource& s, test_support::SceneContext& c) { s.play(), c.run(2.5f); },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = source();
        c.act(*s, *this);
        EXPECT_EQ(s->is_playing(), c.playing);
        EXPECT_NEAR(s->time(), c.time, 0.02f);
        world.destroy_immediately(&s->object());
    }
}

// The state belongs to the source: one made after another was destroyed has never played, also
// where the destroyed one was playing on an object that never became active (so it was never stopped).
TEST_F(PlayStateTest, ANewSourceHasNotPlayed) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "on an active object" : "on an inactive object");
        for (int i = 0; i < 3; ++i) {
            AudioSource* s = source(active);
            EXPECT_FALSE(s->is_playing());
            EXPECT_EQ(s->time(), 0);
            s->play();
            s->set_time(0.25f);
            world.destroy_immediately(&s->object());
        }
    }
}

}  // namespace
}  // namespace pf
