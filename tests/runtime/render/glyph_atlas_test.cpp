// The glyph atlas within one frame: every glyph asked for keeps its place and its picture until the
// frame ends, however many there are; the atlas is emptied only as a later frame starts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/render.h"
#include "runtime/render/font_library.h"

namespace pf {
namespace {

struct Placed {
    Glyph glyph;
    uint64_t checksum = 0;
};

uint64_t checksum(const FontLibrary& fonts, const Glyph& g) {
    uint64_t h = 1469598103934665603ull;
    for (int row = 0; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col)
            h = (h ^ fonts.atlas()[size_t(g.y + row) * fonts.atlas_size() + g.x + col]) * 1099511628211ull;
    return h;
}

// Asks for `count` distinct CJK characters at `size` in one frame and records where each went.
std::vector<Placed> ask(FontLibrary& fonts, int count, int size, uint32_t first = 0x4E00) {
    std::vector<Placed> placed;
    for (int i = 0; i < count; ++i) {
        const Glyph& g = fonts.glyph("", first + uint32_t(i), size);
        placed.push_back({g, g.width > 0 ? checksum(fonts, g) : 0});
    }
    return placed;
}

TEST(GlyphAtlas, EveryGlyphOfAFrameKeepsItsPlaceAndPicture) {
    if (FontLibrary::global().font_file_for("", 0x4E00).empty()) GTEST_SKIP() << "no CJK font installed";
    struct Case {
        int count, size;
    } cases[] = {{200, 300}, {400, 300}, {250, k_max_font_size}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " characters at " + std::to_string(c.size));
        FontLibrary fonts;
        std::vector<Placed> placed = ask(fonts, c.count, c.size);
        EXPECT_GT(fonts.atlas_size(), FontLibrary::k_first_atlas_size);  // it had to grow
        for (size_t i = 0; i < placed.size(); ++i) {
            const Glyph& g = placed[i].glyph;
            ASSERT_GT(g.width, 0) << "character " << i << " got no room";
            EXPECT_LE(g.x + g.width, fonts.atlas_size());
            EXPECT_LE(g.y + g.height, fonts.atlas_size());
            EXPECT_EQ(checksum(fonts, g), placed[i].checksum) << "character " << i << " was overwritten";
        }
        // No two glyphs share atlas pixels.
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const Glyph &a = placed[i].glyph, &b = placed[j].glyph;
                bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                             b.y + b.height <= a.y;
                ASSERT_TRUE(apart) << i << " and " << j << " overlap";
            }
    }
}

TEST(GlyphAtlas, AFullAtlasDrawsTheRestAsNothingAndIsEmptiedAsTheNextFrameStarts) {
    if (FontLibrary::global().font_file_for("", 0x4E00).empty()) GTEST_SKIP() << "no CJK font installed";
    FontLibrary fonts;
    std::vector<Placed> placed = ask(fonts, 350, k_max_font_size);
    EXPECT_EQ(fonts.atlas_size(), FontLibrary::k_max_atlas_size);
    size_t with_room = 0;
    while (with_room < placed.size() && placed[with_room].glyph.width > 0) ++with_room;
    ASSERT_LT(with_room, placed.size());
    for (size_t i = 0; i < with_room; ++i)
        EXPECT_EQ(checksum(fonts, placed[i].glyph), placed[i].checksum) << "character " << i;
    for (size_t i = with_room; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].glyph.width, 0) << "character " << i << " would draw another glyph's pixels";
        EXPECT_GT(placed[i].glyph.advance, 0);  // it still takes its space in the line
    }

    fonts.begin_frame();
    EXPECT_EQ(fonts.atlas_size(), FontLibrary::k_first_atlas_size);
    const Glyph& again = fonts.glyph("", 0x4E00 + uint32_t(placed.size() - 1), k_max_font_size);
    EXPECT_GT(again.width, 0);
    EXPECT_EQ(again.x, 0);
    EXPECT_EQ(again.y, 0);
}

TEST(GlyphAtlas, AFrameThatFitsLeavesTheAtlasAsItIs) {
    FontLibrary fonts;
    fonts.glyph("", 'A', 40);
    const Glyph second = fonts.glyph("", 'B', 40);
    ASSERT_GT(second.x, 0);
    fonts.begin_frame();
    const Glyph& same = fonts.glyph("", 'B', 40);  // kept where it was, not placed afresh at the corner
    EXPECT_EQ(same.x, second.x);
    EXPECT_EQ(same.y, second.y);
}

TEST(GlyphAtlas, FontSizesAreBounded) {
    FontLibrary fonts;
    struct Case {
        int asked, drawn;
    } cases[] = {{INT_MAX, k_max_font_size}, {k_max_font_size + 1, k_max_font_size}, {0, 1}, {-5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Glyph asked = fonts.glyph("", 'W', c.asked);
        Glyph drawn = fonts.glyph("", 'W', c.drawn);
        EXPECT_EQ(asked.width, drawn.width);
        EXPECT_EQ(asked.height, drawn.height);
        EXPECT_EQ(asked.x, drawn.x);  // the same glyph of the atlas
        EXPECT_EQ(asked.y, drawn.y);
    }
}

}  // namespace
}  // namespace pf
