/*
 * Blends colours with straight alpha and sets up a blank picture with its coordinate scale.
 */
#include "platform/picture_painter.h"

#include <algorithm>

namespace pf {

// Dividing by `a` undoes the alpha weighting: alpha 0.5 over 0.5 gives a = 0.75, with weights of
// 2/3 for `top` and 1/3 for `below`.
Color over(Color top, Color below) {
    float a = top.a + below.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto channel = [&](float t, float b) { return (t * top.a + b * below.a * (1 - top.a)) / a; };
    return {channel(top.r, below.r), channel(top.g, below.g), channel(top.b, below.b), a};
}

Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

PicturePainter::PicturePainter(std::string name, int width, int height)
    : texture_(std::make_unique<Texture>(std::move(name), width, height)) {
    std::fill(texture_->pixels().begin(), texture_->pixels().end(), uint8_t(0));
    // The shorter side spans 2 units: 128 x 32 gives pixel_ = 1/16 and half_ = (4, 1).
    pixel_ = 2.0f / float(std::max(1, std::min(width, height)));
    half_ = {width * pixel_ * 0.5f, height * pixel_ * 0.5f};
}

}  // namespace pf
