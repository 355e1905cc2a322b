// The game's sounds and pictures made in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/pictures.h"
#include "content/sounds.h"
#include "menus/menupage.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/synth.h"
#include "tests/support/scene_context.h"

namespace game {
namespace {

using GameAssetsTest = test_support::SceneTest;

// The largest magnitude in the clip, whatever its sign. A clip without samples gives 0 and so
// fails the audibility check.
float peak(const pf::AudioClip& clip) {
    float p = 0;
    for (float v : clip.samples()) p = std::max(p, std::abs(v));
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
        // A second clip is made and compared sample by sample with exact equality, so any noise in
        // a sound has to come from a fixed seed.
        EXPECT_EQ(make_game_sound(name)->samples(), clip->samples()) << name << " is the same every time";
    }
    // An unknown name gives a null clip, not a silent one, so a misspelt name can be noticed by
    // the caller.
    EXPECT_FALSE(make_game_sound("Nosuchsound"));
    EXPECT_FALSE(make_game_sound("engine")) << "clips are known by the names the game uses";
}

// The engine hum loops: its last sample runs on into its first as smoothly as any two neighbours.
TEST(GameSoundsTest, TheEngineHumLoopsWithoutAClick) {
    auto hum = make_game_sound("Coasterengine");
    ASSERT_TRUE(hum);
    const std::vector<float>& s = hum->samples();
    // The yardstick comes from the clip itself: the jump from the last sample to the first may be
    // no larger than the largest jump inside it, however loud the hum is.
    float largest_step = 0;
    for (size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
}

TEST(GamePicturesTest, TheSoundSwitchFacesShareTheSpeakerAndDifferBesideIt) {
    auto on = sound_switch_face("Mutetex", false), off = sound_switch_face("Unmutetex", true);
    ASSERT_EQ(on->width(), off->width());
    ASSERT_EQ(on->height(), off->height());
    int speaker_differs = 0, beside_differs = 0, red = 0, white_beside = 0;
    // The face is split at half its width: the speaker fills the left half, and the waves or the
    // cross stand in the right half.
    for (int y = 0; y < on->height(); ++y)
        for (int x = 0; x < on->width(); ++x) {
            pf::Color a = on->pixel(x, y), b = off->pixel(x, y);
            // Alpha and green are enough to tell the faces apart: white waves have a green above
            // 0.9, the red cross one below 0.3.
            bool differs = std::abs(a.a - b.a) > 0.1f || std::abs(a.g - b.g) > 0.1f;
            (x < on->width() / 2 ? speaker_differs : beside_differs) += differs;
            // Red is counted over the whole muted face, but white just in the right half, so that
            // a white speaker could not pass for the waves.
            red += b.a > 0.9f && b.r > 0.8f && b.g < 0.3f;
            white_beside += x >= on->width() / 2 && a.a > 0.9f && a.g > 0.9f;
        }
    EXPECT_EQ(speaker_differs, 0);
    EXPECT_GT(beside_differs, 50);
    EXPECT_GT(red, 20) << "the muted face has its red cross";
    EXPECT_GT(white_beside, 20) << "the sounding face has its waves";
}

// Counts pixels, not channels, that differ visibly. A channel that is off by 8 still counts as
// equal, one off by 9 does not. Both textures must have the same size, because `b` is read at the
// indices of `a`.
int differing_pixels(const pf::Texture& a, const pf::Texture& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels().size(); i += 4)
        for (size_t k = 0; k < 4; ++k)
            if (std::abs(int(a.pixels()[i + k]) - int(b.pixels()[i + k])) > 8) {
                ++n;
                // One differing channel settles the pixel; going on would count it up to four
                // times.
                break;
            }
    return n;
}

// Each sky is opaque, changes colour from the horizon up to the zenith, and looks unlike the others.
TEST(GamePicturesTest, ThemeSkiesRunFromHorizonToZenithAndDifferByTheme) {
    std::vector<std::unique_ptr<pf::Texture>> skies;
    for (int theme = 1; theme <= k_theme_count; ++theme)
        skies.push_back(theme_sky(theme_sky_name(theme), theme));
    for (auto& sky : skies) {
        EXPECT_EQ(sky->width(), 512);
        EXPECT_EQ(sky->height(), 256);
        for (int y = 0; y < sky->height(); y += 16)
            for (int x = 0; x < sky->width(); x += 16) ASSERT_GT(sky->pixel(x, y).a, 0.99f) << sky->name();
        // Rows run upwards: the last row is the zenith and the middle row, 128 of 256, the
        // horizon.
        pf::Color top = sky->pixel(sky->width() - 1, sky->height() - 1),
                  horizon = sky->pixel(sky->width() - 1, sky->height() / 2);
        EXPECT_GT(std::abs(top.r - horizon.r) + std::abs(top.g - horizon.g) + std::abs(top.b - horizon.b),
                  0.1f)
            << sky->name();
    }
    // Compares each pair once. More than 65536 of the 131072 pixels have to differ, so a shared
    // ground or sun alone cannot fail it.
    for (size_t i = 0; i < skies.size(); ++i)
        for (size_t j = i + 1; j < skies.size(); ++j)
            EXPECT_GT(differing_pixels(*skies[i], *skies[j]), 512 * 256 / 2) << i << " / " << j;
}

// The store makes each sky once, as a picture and as a sky material that shows it.
TEST_F(GameAssetsTest, ThemeSkiesAreSkyMaterialsOfTheirPictures) {
    pf::Resources& store = pf::resources();
    for (int theme = 1; theme <= k_theme_count; ++theme) {
        const std::string name = theme_sky_name(theme);
        EXPECT_EQ(name, "sky_theme" + std::to_string(theme));
        pf::Material* sky = store.find<pf::Material>(name);
        ASSERT_TRUE(sky) << name;
        EXPECT_EQ(sky->shader, pf::ShaderKind::Sky);
        ASSERT_TRUE(sky->texture) << name;
        // Material and texture share one name; the type asked for tells them apart.
        EXPECT_EQ(sky->texture.get(), store.find<pf::Texture>(name));
        // Asking again must give the same object, not a new copy.
        EXPECT_EQ(store.find<pf::Material>(name), sky);
        // Far things fade into the horizon colour: it is the picture's at the horizon, away from the sun.
        const pf::Texture& picture = *sky->texture;
        // Every eighth pixel of the horizon row is compared, 64 samples at a width of 512. Over
        // half must match, which leaves room for the glow around the sun.
        int matching = 0, samples = 0;
        for (int x = 0; x < picture.width(); x += 8, ++samples) {
            pf::Color h = picture.pixel(x, picture.height() / 2);
            float off = std::abs(h.r - sky->horizon_color.r) + std::abs(h.g - sky->horizon_color.g) +
                        std::abs(h.b - sky->horizon_color.b);
            matching += off < 0.1f;
        }
        EXPECT_GT(matching, samples / 2) << name;
    }
}

}  // namespace
}  // namespace game
