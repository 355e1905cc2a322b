/*
 * Turns a string into positioned glyph quads. The text is split into lines, each line is measured
 * so that the alignment can fix its starting x, and a second walk places the glyphs. Both walks
 * ask the shared font library for the same family and size, so the measured width matches the
 * drawn one.
 */
#include "runtime/render/text_layout.h"

#include "runtime/render/font_library.h"

namespace pf {

namespace {
// Starts with one line, so empty text still gives one empty line. A trailing newline adds an empty
// line, which counts in the vertical centring.
std::vector<std::vector<uint32_t>> split_lines(const std::string& text) {
    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t c : decode_utf8(text)) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

float line_width(FontLibrary& fonts, const std::vector<uint32_t>& line, const std::string& family, int size) {
    float w = 0;
    for (uint32_t c : line) w += fonts.glyph(family, c, size).advance;
    return w;
}
}  // namespace

std::vector<GlyphQuad> layout_text(const std::string& text, const std::string& family, int pixel_size,
                                   int alignment) {
    std::vector<GlyphQuad> quads;
    if (pixel_size <= 0) return quads;
    FontLibrary& fonts = FontLibrary::global();
    auto lines = split_lines(text);
    float line_h = fonts.line_height(family, pixel_size);
    float ascent = fonts.ascent(family, pixel_size);
    // Half the block lies above y = 0: two lines of 20 pixels with an ascent of 15 give top 20 and
    // baselines at 5 and -15.
    float top = lines.size() * line_h * 0.5f;
    for (size_t i = 0; i < lines.size(); ++i) {
        float baseline = top - ascent - i * line_h;
        float width = line_width(fonts, lines[i], family, pixel_size);
        float x = alignment == 0 ? 0 : alignment == 1 ? -width * 0.5f : -width;
        for (uint32_t c : lines[i]) {
            const Glyph& g = fonts.glyph(family, c, pixel_size);
            // A glyph without a picture adds no quad, yet x still moves on by its advance.
            if (g.width > 0 && g.height > 0) {
                Vec2 lo{x + g.left, baseline + g.top - g.height};
                // The lower corner takes the larger atlas y: quads count y upwards, while a
                // glyph's top row has the smallest y in the atlas.
                quads.push_back({lo,
                                 lo + Vec2{float(g.width), float(g.height)},
                                 {float(g.x), float(g.y + g.height)},
                                 {float(g.x + g.width), float(g.y)}});
            }
            x += g.advance;
        }
    }
    return quads;
}

}  // namespace pf
