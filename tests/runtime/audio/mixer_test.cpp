// The mixer without a device: sums, pitch, volume, loops, distance and the headless play state.

#include "runtime/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

class MixerTest : public test_support::SceneTest {
protected:
    // A source on its own object playing a constant clip of `value` for `frames` samples.
    AudioSource* source(float value, int frames) {
        clips.push_back(
            std::make_unique<AudioClip>("c", std::vector<float>(frames, value), AudioMixer::k_sample_rate));
        AudioSource* s = world.create_object("Source")->add_component<AudioSource>();
        s->clip = clips.back().get();
        return s;
    }
    std::vector<float> mix(int frames) {
        std::vector<float> out(size_t(frames) * 2);
        world.system<AudioMixer>().render(out.data(), frames);
        return out;
    }
    // Output frames until the first silent one.
    static int sounding_frames(const std::vector<float>& stereo) {
        for (size_t i = 0; i < stereo.size() / 2; ++i)
            if (stereo[2 * i] == 0) return int(i);
        return int(stereo.size() / 2);
    }

    std::vector<std::unique_ptr<AudioClip>> clips;
};

TEST_F(MixerTest, TwoSourcesAdd) {
    source(0.25f, 100)->play();
    source(0.125f, 100)->play();
    auto out = mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.375f);
    EXPECT_FLOAT_EQ(out[1], 0.375f);
}

TEST_F(MixerTest, PitchScalesTheLengthOfAClip) {
    struct Case {
        float pitch;
        int expected_frames;
    };
    for (Case c : {Case{1, 1000}, Case{2, 500}, Case{0.5f, 2000}}) {
        AudioSource* s = source(0.5f, 1000);
        s->pitch = c.pitch;
        s->play();
        auto out = mix(3000);
        EXPECT_NEAR(sounding_frames(out), c.expected_frames, 2) << "pitch " << c.pitch;
        EXPECT_FALSE(s->is_playing());
        world.destroy_immediately(&s->object());
    }
}

TEST_F(MixerTest, VolumeZeroIsSilenceAndStoppedSourcesAreSilent) {
    AudioSource* quiet = source(0.5f, 100);
    quiet->set_volume(0);
    quiet->play();
    source(0.5f, 100);  // never played
    for (float v : mix(50)) EXPECT_EQ(v, 0);
    EXPECT_TRUE(quiet->is_playing());
}

TEST_F(MixerTest, LoopRepeatsUntilStopped) {
    AudioSource* s = source(0.5f, 100);
    s->loop = true;
    s->play();
    auto out = mix(1000);
    EXPECT_EQ(sounding_frames(out), 1000);
    EXPECT_TRUE(s->is_playing());
    s->stop();
    for (float v : mix(10)) EXPECT_EQ(v, 0);
}

TEST_F(MixerTest, PositionalSourceFadesBetweenMinAndMaxDistance) {
    struct Case {
        float distance, gain;
    };
    for (Case c : {Case{0, 1}, Case{5, 1}, Case{7.5f, 0.5f}, Case{10, 0}, Case{50, 0}})
        EXPECT_FLOAT_EQ(AudioMixer::distance_gain(c.distance, 5, 10), c.gain) << c.distance;

    world.create_object("Ears")->add_component<AudioListener>();
    AudioSource* s = source(1, 100);
    s->spatial_blend = 1;
    s->min_distance = 5;
    s->max_distance = 10;
    s->object().set_position({0, 0, 7.5f});
    s->play();
    EXPECT_FLOAT_EQ(mix(1)[0], 0.5f);
}

// A positional source is heard from the enabled listener that comes first in the hierarchy, whatever
// order the listeners were enabled in, and from the main camera when no listener is enabled.
TEST_F(MixerTest, TheFirstEnabledListenerInTheHierarchyHears) {
    AudioSource* s = source(1, 100);
    s->spatial_blend = 1;
    s->min_distance = 5;
    s->max_distance = 10;
    s->loop = true;
    s->play();
    Object* rig = world.create_object("Rig");
    Object* near_ears = world.create_object("Near", rig);
    near_ears->set_position({0, 0, 7.5f});
    Object* far_ears = world.create_object("Far");
    far_ears->set_position({0, 0, 20});
    Object* camera = world.create_object("Camera");
    camera->set_tag("MainCamera");
    camera->set_position({0, 0, 9});
    camera->add_component<Camera>();
    AudioListener* far_listener = far_ears->add_component<AudioListener>();
    AudioListener* near_listener = near_ears->add_component<AudioListener>();
    struct Case {
        const char* name;
        bool near_on, far_on;
        float gain;
    } cases[] = {{"both: the one first in the hierarchy", true, true, 0.5f},
                 {"the first one disabled", false, true, 0},
                 {"none enabled: the main camera", false, false, 0.2f},
                 {"the first one again", true, false, 0.5f}};
    for (const Case& c : cases) {
        near_listener->set_enabled(c.near_on);
        far_listener->set_enabled(c.far_on);
        EXPECT_FLOAT_EQ(mix(1)[0], c.gain) << c.name;
    }
}

// Headless, time still passes for sound: a one-second clip stops after a second of frames.
TEST_F(MixerTest, HeadlessSourcesKeepTheirPlayState) {
    AudioSource* s = source(0.5f, AudioMixer::k_sample_rate);
    s->play();
    run(0.5f);
    EXPECT_TRUE(s->is_playing());
    EXPECT_NEAR(s->time(), 0.5f, 0.05f);
    run(0.6f);
    EXPECT_FALSE(s->is_playing());
}

// Without a device nothing is mixed, yet every source stands where the mixed rendering leaves it:
// ended, wrapped or part-way, also when a render ends on the frame that passes the clip's end.
TEST_F(MixerTest, AdvancingMovesSourcesAsRenderingDoes) {
    struct Case {
        const char* name;
        float pitch;
        bool loop;
    };
    AudioMixer& mixer = world.system<AudioMixer>();
    for (Case c : {Case{"ends", 1.3f, false}, Case{"wraps", 0.7f, true}, Case{"held", 0, false}}) {
        AudioSource* mixed = source(0.5f, 997);
        AudioSource* advanced = source(0.5f, 997);
        for (AudioSource* s : {mixed, advanced}) {
            s->pitch = c.pitch;
            s->loop = c.loop;
            s->play();
        }
        // Each move is made with the other source held, so each source is moved one way only.
        auto alone = [&](AudioSource* moved, auto&& move) {
            AudioMixer::Voice& held = mixer.voice(moved == mixed ? *advanced : *mixed);
            const bool was_playing = held.playing;
            held.playing = false;
            move();
            held.playing = was_playing;
        };
        // At pitch 1.3 the clip's last sample is passed in frame 767, at 0.7 its end in frame 1425.
        for (int frames : {311, 455, 1, 1, 657, 2, 1000}) {
            std::vector<float> out(size_t(frames) * 2);
            alone(mixed, [&] { mixer.render(out.data(), frames); });
            alone(advanced, [&] { mixer.advance(frames); });
            EXPECT_EQ(mixed->is_playing(), advanced->is_playing()) << c.name << " after " << frames;
            EXPECT_EQ(mixer.voice(*mixed).cursor, mixer.voice(*advanced).cursor) << c.name;
        }
        EXPECT_EQ(mixed->is_playing(), c.loop || c.pitch == 0) << c.name;
        world.destroy_immediately(&mixed->object());
        world.destroy_immediately(&advanced->object());
    }
}

// A clip made from a recipe has its length at once. Played without a device to its end it is never
// rendered; mixed, it is rendered once and sounds as the same samples given ready-made.
TEST_F(MixerTest, ARecipeClipIsRenderedOnlyWhenMixed) {
    int renders = 0;
    const std::vector<float> wave = {0.5f, -0.25f, 0.125f, 0.75f};
    auto recipe = [&] {
        ++renders;
        std::vector<float> out;
        for (int i = 0; i < 1000; ++i) out.push_back(wave[i % 4]);
        return out;
    };
    AudioMixer& mixer = world.system<AudioMixer>();
    AudioClip lazy("lazy", 1000, recipe, AudioMixer::k_sample_rate);
    EXPECT_FLOAT_EQ(lazy.length(), 1000.0f / AudioMixer::k_sample_rate);
    AudioSource* s = world.create_object("Source")->add_component<AudioSource>();
    s->clip = &lazy;
    s->play();
    mixer.advance(600);
    EXPECT_NEAR(s->time(), 600.0f / AudioMixer::k_sample_rate, 1e-6f);
    mixer.advance(600);
    EXPECT_FALSE(s->is_playing()) << "it ends after its length";
    EXPECT_EQ(renders, 0);

    AudioClip ready("ready", recipe(), AudioMixer::k_sample_rate);
    renders = 0;
    AudioSource* reference = world.create_object("Reference")->add_component<AudioSource>();
    reference->clip = &ready;
    s->pitch = reference->pitch = 0.7f;
    // Past the clip's end at this pitch (1000 / 0.7 frames): the source stops there in both.
    std::vector<float> mixed(2 * 1500), alone(2 * 1500);
    s->play();
    mixer.render(mixed.data(), 1500);
    reference->play();
    mixer.render(alone.data(), 1500);
    EXPECT_EQ(mixed, alone);
    EXPECT_GT(*std::max_element(mixed.begin(), mixed.end()), 0.7f);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(lazy.samples().size(), 1000u);
}

}  // namespace
}  // namespace pf
