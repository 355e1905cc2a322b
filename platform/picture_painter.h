#pragma once
// Paints shapes given by signed distance into a texture, smoothing each edge over one pixel.
// Shape space: y up, the picture's shorter side spans -1..1 and the centre is the origin.

#include <memory>
#include <string>

#include "platform/render.h"

namespace pf {

// A straight-alpha colour laid over another.
Color over(Color top, Color below);
Color mix(Color a, Color b, float t);

class PicturePainter {
public:
    // A new transparent picture.
    PicturePainter(std::string name, int width, int height);

    // Fills where `distance(p) < 0` with `color_at(p)`.
    template <class Distance, class ColorAt>
    PicturePainter& fill(Distance distance, ColorAt color_at) {
        for (int y = 0; y < texture_->height(); ++y)
            for (int x = 0; x < texture_->width(); ++x) {
                Vec2 p = point_of(x, y);
                float coverage = clamp01(0.5f - distance(p) / pixel_);
                if (coverage <= 0) continue;
                Color c = color_at(p);
                c.a *= coverage;
                texture_->set_pixel(x, y, over(c, texture_->pixel(x, y)));
            }
        return *this;
    }
    template <class Distance>
    PicturePainter& fill(Distance distance, Color color) {
        return fill(distance, [color](Vec2) { return color; });
    }
    // Sets every pixel to `color_at(u, v)`, u and v running 0..1 over the picture.
    template <class ColorAt>
    PicturePainter& cover(ColorAt color_at) {
        for (int y = 0; y < texture_->height(); ++y)
            for (int x = 0; x < texture_->width(); ++x)
                texture_->set_pixel(
                    x, y, color_at((x + 0.5f) / texture_->width(), (y + 0.5f) / texture_->height()));
        return *this;
    }

    float pixel() const { return pixel_; }    // one pixel in shape units
    Vec2 half_size() const { return half_; }  // the picture's half extents in shape units
    std::unique_ptr<Texture> finish() { return std::move(texture_); }

private:
    Vec2 point_of(int x, int y) const {
        return {(x + 0.5f) * pixel_ - half_.x, (y + 0.5f) * pixel_ - half_.y};
    }

    std::unique_ptr<Texture> texture_;
    float pixel_;
    Vec2 half_;
};

}  // namespace pf
