#pragma once
// System fonts found through fontconfig and rasterised with stb_truetype into one glyph atlas.
// A character missing from the asked family is taken from a font that has it (CJK included).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pf {

struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas, pixels
    float left = 0, top = 0;                  // bitmap offset from the pen, y up
    float advance = 0;
    bool found = false;  // false: no installed font has it (drawn as nothing)
};

struct FontFace;

// The glyph atlas is square; it starts at k_first_atlas_size and doubles when a glyph does not fit,
// keeping every glyph where it is, up to k_max_atlas_size: within a frame a glyph, once placed, is never
// moved or overwritten. Only when the largest atlas is full is it emptied, at the start of the next
// frame. The largest holds about 800 distinct CJK characters at 300 pixels, or 290 at the largest
// font size (k_max_font_size in platform/render.h); a frame that asks for more draws the rest as nothing.
class FontLibrary {
public:
    static constexpr int k_first_atlas_size = 2048;
    static constexpr int k_max_atlas_size = 8192;
    static FontLibrary& global();
    FontLibrary();
    ~FontLibrary();

    // Sizes outside 1..k_max_font_size are drawn at the nearest of them.
    const Glyph& glyph(const std::string& family, uint32_t codepoint, int pixel_size);
    float line_height(const std::string& family, int pixel_size);
    float ascent(const std::string& family, int pixel_size);
    // Path of the font file that draws this character for that family (empty: none).
    std::string font_file_for(const std::string& family, uint32_t codepoint);

    // One byte of coverage per pixel, atlas_size() pixels a row; glyph positions are in its pixels.
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    int atlas_size() const { return atlas_size_; }
    uint64_t atlas_version() const { return atlas_version_; }
    // Called as a frame starts to draw: empties an atlas that filled up during the last frame.
    void begin_frame();

private:
    FontFace* face(const std::string& path, int index);
    FontFace* primary(const std::string& family);
    FontFace* face_for(const std::string& family, uint32_t codepoint);
    bool place(int width, int height, int& x, int& y);
    void grow();
    void empty_atlas();

    std::unordered_map<std::string, std::unique_ptr<FontFace>> faces_;  // by "path#index"
    std::unordered_map<std::string, FontFace*> primaries_;              // by family
    std::unordered_map<std::string, FontFace*> fallbacks_;              // by family#codepoint
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int atlas_size_ = k_first_atlas_size;
    uint64_t atlas_version_ = 1;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;
    bool full_ = false;  // the largest atlas had no room for a glyph this frame
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> decode_utf8(const std::string& text);

}  // namespace pf
