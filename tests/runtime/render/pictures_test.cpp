// Pictures drawn in code: sizes, content, a few shapes, and their registration by name.

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/world.h"
#include "runtime/render/procedural_pictures.h"
#include "tests/support/scene_context.h"

namespace pf::test {
namespace {

// Draws the built-in pictures by name and checks them by their pixels: size, share of clear and
// opaque area, and a few telling spots. The helpers below sort pixels by alpha, count the pixels
// in which two pictures differ, and make a picture while reporting a name that yields none. Most
// checks use wide thresholds instead of exact colours, so small changes of drawing pass. The last
// test goes through the resource store instead, where the pictures must be registered before they
// can be found.
struct Coverage {
    int opaque = 0, clear = 0, partial = 0;
};
Coverage coverage_of(const Texture& t) {
    Coverage c;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            float a = t.pixel(x, y).a;
            (a > 0.98f ? c.opaque : a < 0.02f ? c.clear : c.partial)++;
        }
    return c;
}

// Counts a pixel once however many of its four channels differ by more than 8. The loop runs over
// the first picture's data, so both must have the same size. Colour counts even where alpha is
// zero.
int differing_pixels(const Texture& a, const Texture& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels().size(); i += 4)
        for (size_t k = 0; k < 4; ++k)
            if (std::abs(int(a.pixels()[i + k]) - int(b.pixels()[i + k])) > 8) {
                ++n;
                break;
            }
    return n;
}

// The check does not stop the test, so a null pointer still reaches the caller; the loop over all
// names skips it.
std::unique_ptr<Texture> make(std::string_view name) {
    auto t = make_procedural_picture(name);
    EXPECT_TRUE(t) << name;
    return t;
}

using ProceduralPicturesTest = test_support::SceneTest;

TEST_F(ProceduralPicturesTest, EveryPictureHasItsSizeAndShowsSomething) {
    struct Size {
        std::string_view prefix;
        int width, height;
        int clear_share;  // at least 1 / clear_share of the pixels see-through; 0: opaque all over
    } sizes[] = {{"icon_", 128, 128, 5},    {"star_", 128, 128, 5},  {"lock", 128, 128, 5},
                 {"button_", 256, 96, 100}, {"arrows_", 128, 32, 5}, {"sky_", 512, 256, 0}};
    // Adding or removing a picture means changing this count, and a new name prefix also needs a
    // row in the table above.
    ASSERT_EQ(procedural_picture_names().size(), 22u);
    for (const std::string& name : procedural_picture_names()) {
        auto t = make(name);
        if (!t) continue;
        EXPECT_EQ(t->name(), name);
        const Size* size = nullptr;
        for (const Size& s : sizes)
            if (name.starts_with(s.prefix)) size = &s;
        ASSERT_TRUE(size) << name;
        EXPECT_EQ(t->width(), size->width) << name;
        EXPECT_EQ(t->height(), size->height) << name;
        Coverage c = coverage_of(*t);
        EXPECT_GT(c.opaque, t->width() * t->height() / 20) << name;
        // For a 128 by 128 icon more than 16384 / 5 = 3276 pixels must be clear; for a button,
        // whose clear part is small, 24576 / 100 = 245 are enough. A share of 0 takes the other
        // branch and is never divided by.
        if (size->clear_share) {
            EXPECT_GT(c.clear, t->width() * t->height() / size->clear_share) << name;
            EXPECT_GT(c.partial, 0) << name << " has hard edges";
        } else {
            EXPECT_EQ(c.opaque, t->width() * t->height()) << name;
        }
    }
    // A known prefix is not enough: the whole name has to match a picture.
    EXPECT_FALSE(make_procedural_picture("icon_nonsense"));
    EXPECT_FALSE(make_procedural_picture("nonsense"));
}

TEST_F(ProceduralPicturesTest, StarCentreFilledCornersClearAndEmptyStarDiffers) {
    auto filled = make("star_filled"), empty = make("star_empty");
    int w = filled->width(), h = filled->height();
    Color centre = filled->pixel(w / 2, h / 2);
    EXPECT_GT(centre.a, 0.98f);
    EXPECT_GT(centre.r, 0.8f);  // gold
    EXPECT_LT(centre.b, 0.5f);
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_LT(filled->pixel(x, y).a, 0.02f) << x << "," << y;
    // Between two tips, at the top left, the star leaves the picture clear.
    EXPECT_LT(filled->pixel(w / 5, h * 3 / 4).a, 0.02f);
    // The empty star's middle has to let the background through, unlike the filled one's.
    EXPECT_LT(empty->pixel(w / 2, h / 2).a, 0.8f);
    EXPECT_GT(differing_pixels(*filled, *empty), w * h / 5);
}

TEST_F(ProceduralPicturesTest, IconsDifferWhereTheirMeaningDiffers) {
    struct Pair {
        const char *a, *b;
    } pairs[] = {
        {"icon_sound_on", "icon_sound_off"}, {"icon_play", "icon_pause"}, {"icon_plus", "icon_minus"}};
    for (const Pair& p : pairs)
        EXPECT_GT(differing_pixels(*make(p.a), *make(p.b)), 300) << p.a << " / " << p.b;
    // The muted speaker's cross sits right of the speaker, where the sound waves were.
    auto off = make("icon_sound_off"), on = make("icon_sound_on");
    // Counts pixels left of column 50 whose alpha differs between the two icons. Zero means the
    // speaker itself has the same shape in both, whatever its colour.
    int speaker = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 50; ++x) speaker += std::abs(off->pixel(x, y).a - on->pixel(x, y).a) > 0.05f;
    EXPECT_EQ(speaker, 0);
    // Plus and minus share the bar across; plus alone has the upright one.
    EXPECT_GT(make("icon_plus")->pixel(64, 100).a, 0.9f);
    // Row 100 is 36 rows above the centre, clear of the bar across; at (64, 64) the bar must be
    // there.
    EXPECT_LT(make("icon_minus")->pixel(64, 100).a, 0.05f);
    EXPECT_GT(make("icon_minus")->pixel(64, 64).a, 0.9f);
}

TEST_F(ProceduralPicturesTest, ButtonFaceHasRoundedCornersAndArrowsTile) {
    auto button = make("button_green");
    EXPECT_GT(button->pixel(128, 48).a, 0.98f);
    EXPECT_GT(button->pixel(128, 48).g, button->pixel(128, 48).r);
    EXPECT_LT(button->pixel(1, 1).a, 0.02f);
    EXPECT_GT(button->pixel(128, 2).a, 0.5f);  // the straight edge reaches the border
    // The threshold is 6144 pixels, a quarter of the 256 by 96 face, so a difference in a thin rim
    // alone would not do.
    EXPECT_GT(differing_pixels(*button, *make("button_red")), 128 * 48);
    // The strip repeats every quarter of its width, so scrolling it by texture offset shows no seam.
    auto arrows = make("arrows_scroll");
    // The period is 128 / 4 = 32 columns. Each column up to 95 is compared with the one 32 to its
    // right, so all quarters match and column 127 meets column 0 as column 31 meets column 32.
    int period = arrows->width() / 4, mismatches = 0;
    for (int y = 0; y < arrows->height(); ++y)
        for (int x = 0; x + period < arrows->width(); ++x)
            mismatches += std::abs(arrows->pixel(x, y).a - arrows->pixel(x + period, y).a) > 0.03f;
    EXPECT_EQ(mismatches, 0);
    // Scrolling moves texture coordinates past the edge, which shows the pattern again only if the
    // texture wraps.
    EXPECT_TRUE(arrows->repeat);
}

TEST_F(ProceduralPicturesTest, SkiesRunFromGroundThroughHorizonToZenithAndDifferByTheme) {
    std::vector<std::unique_ptr<Texture>> skies;
    for (const std::string& name : procedural_sky_names()) skies.push_back(make(name));
    ASSERT_EQ(skies.size(), 4u);
    for (auto& sky : skies) {
        // The last row is the zenith and the middle row the horizon; their three colour
        // differences are added up, so a change in a single channel can be enough.
        Color top = sky->pixel(sky->width() - 1, sky->height() - 1),
              horizon = sky->pixel(sky->width() - 1, sky->height() / 2);
        EXPECT_GT(std::abs(top.r - horizon.r) + std::abs(top.g - horizon.g) + std::abs(top.b - horizon.b),
                  0.1f)
            << sky->name();
    }
    // Every pair is compared once, and more than half of the 131072 pixels must differ.
    for (size_t i = 0; i < skies.size(); ++i)
        for (size_t j = i + 1; j < skies.size(); ++j)
            EXPECT_GT(differing_pixels(*skies[i], *skies[j]), 512 * 256 / 2) << i << " / " << j;
}

TEST_F(ProceduralPicturesTest, RegisteredInTheResourceStoreAndMadeOnce) {
    Resources& store = world.system<Resources>();
    register_procedural_pictures(store);
    for (const std::string& name : procedural_picture_names())
        EXPECT_TRUE(store.has_asset("texture", name)) << name;
    Texture* lock = store.find<Texture>("lock");
    ASSERT_TRUE(lock);
    // A second lookup must return the same object, not draw the picture again.
    EXPECT_EQ(store.find<Texture>("lock"), lock);
    Material* sky = store.find<Material>("sky_theme3");
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->shader, ShaderKind::Sky);
    // The sky's name stands for both a texture and a material, told apart by the type asked for.
    // The material must share the store's texture, not hold a copy of its own.
    EXPECT_EQ(sky->texture.get(), store.find<Texture>("sky_theme3"));
}

}  // namespace
}  // namespace pf::test
