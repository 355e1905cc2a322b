// Star, lock and button faces and the scrolling-arrow strip.

#include <cmath>

#include "runtime/render/picture_painter.h"
#include "runtime/render/procedural_pictures.h"
#include "runtime/render/sdf.h"

namespace pf::pictures {

namespace {
constexpr Color k_gold{1.0f, 0.8f, 0.15f}, k_gold_edge{0.75f, 0.45f, 0.05f};
constexpr Color k_slot{0.3f, 0.3f, 0.35f, 0.55f}, k_slot_edge{0.2f, 0.2f, 0.24f};

Color shaded(Color c, float amount) { return {c.r * amount, c.g * amount, c.b * amount, c.a}; }
Color lighter(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
}  // namespace

// Filled: a gold star, lighter toward the top, with a darker rim. Empty: a dim slot with a rim,
// for stars not yet earned.
std::unique_ptr<Texture> star(std::string name, bool filled) {
    PicturePainter painter(std::move(name), 128, 128);
    auto corners = sdf::star_corners({0, -0.04f}, 0.94f, 0.42f, 5);
    auto shape = [&](Vec2 p) { return sdf::polygon(p, corners) - 0.03f; };
    float rim = 0.06f;
    if (filled) {
        painter.fill(shape, k_gold_edge);
        painter.fill([&](Vec2 p) { return shape(p) + rim; },
                     [](Vec2 p) { return lighter(k_gold, clamp01(p.y * 0.5f + 0.2f) * 0.5f); });
    } else {
        painter.fill([&](Vec2 p) { return shape(p) + rim; }, k_slot);
        painter.fill([&](Vec2 p) { return sdf::subtract(shape(p), shape(p) + rim); }, k_slot_edge);
    }
    auto texture = painter.finish();
    texture->repeat = false;
    return texture;
}

// A padlock: grey shackle over a gold body with a keyhole.
std::unique_ptr<Texture> lock(std::string name) {
    PicturePainter painter(std::move(name), 128, 128);
    const Color steel{0.72f, 0.74f, 0.78f}, steel_edge{0.35f, 0.36f, 0.4f};
    auto shackle = [](Vec2 p) {
        float bow = sdf::arc(p, {0, 0.28f}, 0.36f, 0.09f, k_pi * 0.5f, k_pi * 0.5f);
        float legs = sdf::unite(sdf::segment(p, {-0.36f, 0.28f}, {-0.36f, -0.05f}, 0.09f),
                                sdf::segment(p, {0.36f, 0.28f}, {0.36f, -0.05f}, 0.09f));
        return sdf::unite(bow, legs);
    };
    auto body = [](Vec2 p) { return sdf::rounded_box(p, {0, -0.38f}, {0.62f, 0.5f}, 0.12f); };
    auto keyhole = [](Vec2 p) {
        return sdf::unite(
            sdf::circle(p, {0, -0.28f}, 0.12f),
            sdf::polygon(p, {{-0.06f, -0.3f}, {0.06f, -0.3f}, {0.1f, -0.62f}, {-0.1f, -0.62f}}));
    };
    painter.fill([&](Vec2 p) { return shackle(p) - 0.03f; }, steel_edge);
    painter.fill(shackle, steel);
    painter.fill(body, k_gold_edge);
    painter.fill([&](Vec2 p) { return body(p) + 0.05f; },
                 [](Vec2 p) { return lighter(k_gold, clamp01(p.y * 0.6f + 0.5f) * 0.4f); });
    painter.fill(keyhole, Color{0.2f, 0.12f, 0.02f});
    auto texture = painter.finish();
    texture->repeat = false;
    return texture;
}

// A rounded rectangle, wider than tall: a darker rim, the body lighter toward the top, and a
// soft gloss over the upper half.
std::unique_ptr<Texture> button(std::string name, Color body) {
    PicturePainter painter(std::move(name), 256, 96);
    Vec2 half = painter.half_size();
    float radius = 0.45f, rim = 0.09f;
    auto face = [&](Vec2 p) { return sdf::rounded_box(p, {0, 0}, half - Vec2{0.02f, 0.02f}, radius); };
    painter.fill(face, shaded(body, 0.6f));
    painter.fill([&](Vec2 p) { return face(p) + rim; },
                 [&](Vec2 p) { return mix(shaded(body, 0.85f), lighter(body, 0.2f), p.y * 0.5f + 0.5f); });
    auto gloss = [&](Vec2 p) {
        Vec2 gloss_half{half.x - 0.2f, 0.22f};
        return sdf::rounded_box(p, {0, 0.4f}, gloss_half, 0.2f);
    };
    painter.fill(gloss, Color{1, 1, 1, 0.22f});
    auto texture = painter.finish();
    texture->repeat = false;
    return texture;
}

// Chevrons pointing along +u, four per strip, that tile seamlessly along u: scrolling the
// material's texture offset makes them run.
std::unique_ptr<Texture> scrolling_arrows(std::string name) {
    PicturePainter painter(std::move(name), 128, 32);
    float period = painter.half_size().x * 0.5f;  // four chevrons across the strip
    auto chevron = [period](Vec2 p) {
        float x = std::remainder(p.x, period);  // the nearest chevron, centred on 0
        Vec2 q{x, p.y};
        return sdf::unite(sdf::segment(q, {-0.45f, 0.62f}, {0.25f, 0}, 0.16f),
                          sdf::segment(q, {-0.45f, -0.62f}, {0.25f, 0}, 0.16f));
    };
    painter.fill([&](Vec2 p) { return chevron(p) - 0.08f; }, Color{0.1f, 0.1f, 0.1f, 0.5f});
    painter.fill(chevron, Color{1.0f, 0.85f, 0.1f});
    return painter.finish();
}

}  // namespace pf::pictures
