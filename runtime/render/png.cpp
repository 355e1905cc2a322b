/*
 * Writes RGBA pixels to a PNG file and reports success as a bool. The define places the stb
 * writer's function bodies in this source, so no other may define it as well.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/window.h"

namespace pf {

bool write_png(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // Widening width first keeps the byte count from overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return false;
    // OpenGL rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace pf
