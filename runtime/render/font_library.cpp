/*
 * Finds installed fonts through fontconfig, loads them with stb_truetype and draws glyphs on
 * demand into one square, single-channel atlas. A glyph request picks a face that has the
 * character (the family's own font first, then a fallback), finds room in the atlas and remembers
 * the result. Fonts, fallbacks and glyphs are cached, failed font lookups included.
 * `atlas_version_` rises whenever the atlas's pixels or size change, so a copy of it can be kept
 * current. `begin_frame` must run before a frame asks for glyphs, as only there is an overfull
 * atlas emptied.
 */
#include "runtime/render/font_library.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/log.h"
#include "platform/render.h"

namespace pf {

// `info` points into `data`, so the bytes must stay unchanged as long as the face is used. Glyph
// index 0 is the font's "missing character" glyph, hence the test in `has`.
struct FontFace {
    std::string path;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool has(uint32_t codepoint) const {
        return stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint)) != 0;
    }
};

namespace {

// An empty path means no font was found. `index` picks one font inside a collection file.
struct Match {
    std::string path;
    int index = 0;
};

// Asks fontconfig for the best installed font of that family (and, when given, having that character).
Match match_font(const std::string& family, uint32_t codepoint) {
    // The family is parsed as a fontconfig pattern, so a colon in it starts a property instead of
    // being part of the name.
    FcPattern* pattern =
        FcNameParse(reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    if (!pattern) return {};
    FcCharSet* chars = nullptr;
    // The character is a wish and not a condition: fontconfig returns the closest font even if
    // that lacks it, so `face_for` checks the result again.
    if (codepoint) {
        chars = FcCharSetCreate();
        FcCharSetAddChar(chars, codepoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    }
    // Both substitutions have to be made before `FcFontMatch`, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    Match m;
    FcChar8* file = nullptr;
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to `found`, so it is copied before the pattern is destroyed.
        m.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
    }
    if (found) FcPatternDestroy(found);
    if (chars) FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return m;
}

uint64_t glyph_key(const FontFace* face, uint32_t codepoint, int size) {
    // The size stays below the codepoint's bits as long as it is under 2^20: 'A' at size 16 gives
    // (65 << 20) ^ 16 before the face is mixed in. The face's address serves as its identity, so a
    // face must not move while glyphs are cached.
    return (reinterpret_cast<uintptr_t>(face) * 1315423911u) ^ (uint64_t(codepoint) << 20) ^ uint64_t(size);
}

}  // namespace

FontLibrary& FontLibrary::global() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : atlas_(size_t(k_first_atlas_size) * k_first_atlas_size, 0) { FcInit(); }
// Defined here because destroying the owned faces needs the complete `FontFace`.
FontLibrary::~FontLibrary() = default;

FontFace* FontLibrary::face(const std::string& path, int index) {
    std::string key = path + "#" + std::to_string(index);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    auto f = std::make_unique<FontFace>();
    std::ifstream in(path, std::ios::binary);
    f->data.assign(std::istreambuf_iterator<char>(in), {});
    // An unreadable or empty file gets offset -1, so stb_truetype is not handed an empty buffer.
    int offset = f->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data.data(), index);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) {
        log_warning("font: cannot read " + path);
        f.reset();
    } else {
        f->path = path;
    }
    FontFace* raw = f.get();
    // A failed load is stored as null, so the file is neither read nor warned about again. The raw
    // pointer stays good when the map grows, since the face itself lives on the heap.
    faces_[key] = std::move(f);
    return raw;
}

FontFace* FontLibrary::primary(const std::string& family) {
    if (auto it = primaries_.find(family); it != primaries_.end()) return it->second;
    Match m = match_font(family, 0);
    FontFace* f = m.path.empty() ? nullptr : face(m.path, m.index);
    if (!f) log_warning("font: no installed font for family '" + family + "'");
    return primaries_[family] = f;
}

// A fallback is remembered per family and character, null included, so a character no font has
// costs one fontconfig search instead of one per request.
FontFace* FontLibrary::face_for(const std::string& family, uint32_t codepoint) {
    FontFace* p = primary(family);
    if (p && p->has(codepoint)) return p;
    std::string key = family + "#" + std::to_string(codepoint);
    if (auto it = fallbacks_.find(key); it != fallbacks_.end()) return it->second;
    Match m = match_font(family, codepoint);
    FontFace* f = m.path.empty() ? nullptr : face(m.path, m.index);
    return fallbacks_[key] = (f && f->has(codepoint)) ? f : nullptr;
}

std::string FontLibrary::font_file_for(const std::string& family, uint32_t codepoint) {
    FontFace* f = face_for(family, codepoint);
    return f ? f->path : std::string();
}

// Packs glyphs left to right on shelves as high as their tallest glyph, with a pixel free between
// neighbours. In an atlas 512 wide with `shelf_x_` at 500, a glyph 20 wide needs 521, so a new
// shelf is begun. After growing, the loop tries again; at the largest size it sets `full_` and
// fails, leaving `x` and `y` alone.
bool FontLibrary::place(int width, int height, int& x, int& y) {
    for (;;) {
        if (shelf_x_ + width + 1 > atlas_size_) {
            shelf_x_ = 0;
            shelf_y_ += shelf_height_ + 1;
            shelf_height_ = 0;
        }
        if (shelf_x_ + width + 1 <= atlas_size_ && shelf_y_ + height + 1 <= atlas_size_) break;
        if (atlas_size_ >= k_max_atlas_size) {
            full_ = true;
            return false;
        }
        grow();
    }
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += width + 1;
    shelf_height_ = std::max(shelf_height_, height);
    return true;
}

// Doubles the atlas with every glyph kept in place; new shelves start below the old area.
void FontLibrary::grow() {
    const int old_size = atlas_size_;
    atlas_size_ *= 2;
    std::vector<uint8_t> bigger(size_t(atlas_size_) * atlas_size_, 0);
    // The row length changes, so rows are copied one at a time. Pixel positions of glyphs stay
    // valid, but texture coordinates divided by the old size do not.
    for (int row = 0; row < old_size; ++row)
        std::copy_n(&atlas_[size_t(row) * old_size], old_size, &bigger[size_t(row) * atlas_size_]);
    atlas_ = std::move(bigger);
    shelf_x_ = 0;
    shelf_y_ = old_size;
    shelf_height_ = 0;
    ++atlas_version_;
}

// Cached glyphs hold positions in the old atlas, so they go with it, and references returned by
// `glyph` end here. Loaded fonts are kept.
void FontLibrary::empty_atlas() {
    glyphs_.clear();
    atlas_size_ = k_first_atlas_size;
    atlas_.assign(size_t(atlas_size_) * atlas_size_, 0);
    shelf_x_ = shelf_y_ = shelf_height_ = 0;
    full_ = false;
    ++atlas_version_;
}

void FontLibrary::begin_frame() {
    // Waiting for the next frame keeps the positions already handed out in the current one valid.
    if (full_) empty_atlas();
}

const Glyph& FontLibrary::glyph(const std::string& family, uint32_t codepoint, int pixel_size) {
    static const Glyph missing;
    FontFace* f = face_for(family, codepoint);
    if (!f) return missing;
    // Clamped before the key is made, so all oversized requests share one cached glyph.
    pixel_size = std::clamp(pixel_size, 1, k_max_font_size);
    uint64_t key = glyph_key(f, codepoint, pixel_size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    float scale = stbtt_ScaleForPixelHeight(&f->info, float(pixel_size));
    int advance, bearing, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(&f->info, int(codepoint), &advance, &bearing);
    stbtt_GetCodepointBitmapBox(&f->info, int(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    g.found = true;
    g.advance = advance * scale;
    g.width = x1 - x0;
    g.height = y1 - y0;
    // The box is measured from the baseline with y pointing down. For y0 = -12 and y1 = 3 the
    // height is 15 and `top` is 12 above the baseline.
    g.left = float(x0);
    g.top = float(-y0);
    // A blank such as a space has an empty box: it takes no atlas room but is still cached for its
    // advance.
    if (g.width > 0 && g.height > 0) {
        if (!place(g.width, g.height, g.x, g.y)) {
            // No room this frame: the glyph takes its space but draws nothing, and is asked again later.
            static Glyph unplaced;
            // Not stored in `glyphs_`, so a later request tries again. The static is overwritten
            // by the next glyph without room, so a caller must use or copy the result before
            // asking for another.
            unplaced = g;
            unplaced.width = unplaced.height = 0;
            return unplaced;
        }
        // `atlas_` and `atlas_size_` have to be read after `place`, which may have replaced both
        // by growing.
        stbtt_MakeCodepointBitmap(&f->info, &atlas_[size_t(g.y) * atlas_size_ + g.x], g.width, g.height,
                                  atlas_size_, scale, scale, int(codepoint));
        ++atlas_version_;
    }
    return glyphs_[key] = g;
}

float FontLibrary::line_height(const std::string& family, int pixel_size) {
    FontFace* f = primary(family);
    if (!f) return float(pixel_size);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    // Descent is normally negative, so subtracting it adds to the height. With ascent 800, descent
    // -200 and gap 90 at 20 pixels, the scale is 20 / 1000 and the line is 1090 * 0.02 = 21.8
    // pixels high.
    return (ascent - descent + gap) * stbtt_ScaleForPixelHeight(&f->info, float(pixel_size));
}

float FontLibrary::ascent(const std::string& family, int pixel_size) {
    FontFace* f = primary(family);
    // Without a font, the baseline is put at four fifths of the size.
    if (!f) return pixel_size * 0.8f;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    return ascent * stbtt_ScaleForPixelHeight(&f->info, float(pixel_size));
}

// Malformed input does not stop the decoding: each byte that cannot start a good sequence becomes
// U+FFFD.
std::vector<uint32_t> decode_utf8(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The leading bits tell how many bytes follow; -1 marks a stray continuation byte or one
        // that starts no sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The last byte of the sequence must lie within the text. The added 1 keeps this test from
        // rejecting a single-byte character.
        if (extra < 0 || i + extra >= text.size() + (extra == 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three more
        // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(text[i + k]);
            if ((n >> 6) != 2) ok = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // A broken sequence skips only its first byte, so good characters behind it survive: E2 41
        // 42 gives U+FFFD, 'A', 'B'.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

}  // namespace pf
