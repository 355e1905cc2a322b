#pragma once
// Lays a string out into glyph quads, in pixels around an origin: lines are centred vertically on
// y = 0; left alignment starts at x = 0, centre centres on it, right ends at it.

#include <string>
#include <vector>

#include "platform/math.h"

namespace pf {

struct GlyphQuad {
    Vec2 min, max;        // pixels, y up
    Vec2 uv_min, uv_max;  // in the font atlas, pixels (the atlas grows, so they are not normalised)
};

std::vector<GlyphQuad> layout_text(const std::string& text, const std::string& family, int pixel_size,
                                   int alignment);

}  // namespace pf
