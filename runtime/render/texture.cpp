/*
 * Gives CPU access to a texture's pixels, stored row after row as four bytes each, and copies a
 * material's settings into a new one with its own name.
 */
#include "platform/render.h"

namespace pf {

// Every byte starts at 255, which is opaque white. The width is widened before multiplying, so the
// product is not worked out in int.
Texture::Texture(std::string name, int width, int height)
    : Asset(std::move(name)),
      width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * height * 4, 255) {}

void Texture::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    float channels[4] = {c.r, c.g, c.b, c.a};
    // Rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, which reads back as about 0.502.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(clamp01(channels[i]) * 255.0f + 0.5f);
}

// Outside the picture a read gives transparent black, just as a write there does nothing.
Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::unique_ptr<Material> Material::clone(std::string name) const {
    auto m = std::make_unique<Material>(std::move(name));
    m->shader = shader;
    m->color = color;
    m->texture = texture;
    m->texture_offset = texture_offset;
    m->texture_scale = texture_scale;
    m->horizon_color = horizon_color;
    m->ground_color = ground_color;
    return m;
}

}  // namespace pf
