// The game's sounds and pictures made in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/pictures.h"
#include "content/sounds.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/synth.h"

namespace game {
namespace {

float peak(const pf::AudioClip& clip) {
    float p = 0;
    for (float v : clip.samples) p = std::max(p, std::abs(v));
    return p;
}

TEST(GameSoundsTest, EveryNamedSoundIsAnAudibleClipOfThatName) {
    ASSERT_FALSE(game_sound_names().empty());
    for (const std::string& name : game_sound_names()) {
        auto clip = make_game_sound(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->sample_rate, pf::synth::k_sample_rate) << name;
        EXPECT_GT(clip->length(), 0.05f) << name;
        EXPECT_GT(peak(*clip), 0.05f) << name;
        EXPECT_LE(peak(*clip), 1.0f) << name;
        EXPECT_EQ(make_game_sound(name)->samples, clip->samples) << name << " is the same every time";
    }
    EXPECT_FALSE(make_game_sound("Nosuchsound"));
    EXPECT_FALSE(make_game_sound("engine")) << "clips are known by the names the game uses";
}

// The engine hum loops: its last sample runs on into its first as smoothly as any two neighbours.
TEST(GameSoundsTest, TheEngineHumLoopsWithoutAClick) {
    auto hum = make_game_sound("Coasterengine");
    ASSERT_TRUE(hum);
    const std::vector<float>& s = hum->samples;
    float largest_step = 0;
    for (size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
}

TEST(GamePicturesTest, TheSoundSwitchFacesShareTheSpeakerAndDifferBesideIt) {
    auto on = sound_switch_face("Mutetex", false), off = sound_switch_face("Unmutetex", true);
    ASSERT_EQ(on->width(), off->width());
    ASSERT_EQ(on->height(), off->height());
    int speaker_differs = 0, beside_differs = 0, red = 0, white_beside = 0;
    for (int y = 0; y < on->height(); ++y)
        for (int x = 0; x < on->width(); ++x) {
            pf::Color a = on->pixel(x, y), b = off->pixel(x, y);
            bool differs = std::abs(a.a - b.a) > 0.1f || std::abs(a.g - b.g) > 0.1f;
            (x < on->width() / 2 ? speaker_differs : beside_differs) += differs;
            red += b.a > 0.9f && b.r > 0.8f && b.g < 0.3f;
            white_beside += x >= on->width() / 2 && a.a > 0.9f && a.g > 0.9f;
        }
    EXPECT_EQ(speaker_differs, 0);
    EXPECT_GT(beside_differs, 50);
    EXPECT_GT(red, 20) << "the muted face has its red cross";
    EXPECT_GT(white_beside, 20) << "the sounding face has its waves";
}

}  // namespace
}  // namespace game
