// The tutorial's hint pictures: arrows that say which way to move a control, a pointing finger, the
// round help button, and the two lesson pictures that show a control and the moves it takes.

#include "content/hint_pictures.h"

#include <cmath>
#include <functional>

#include "platform/render.h"

namespace game {

namespace {

using Shape = std::function<bool(float, float)>;

const pf::Color k_clear{1, 1, 1, 0};
const pf::Color k_outline{0.08f, 0.08f, 0.1f, 1};

// Fills the picture with `fill` where the shape is, and rings it with an outline `ring` pixels wide.
std::unique_ptr<pf::Texture> draw(std::string name, int w, int h, const Shape& shape, pf::Color fill,
                                  float ring = 3) {
    auto t = std::make_unique<pf::Texture>(std::move(name), w, h);
    const float diagonal = ring * 0.7071f;
    const float around[8][2] = {{ring, 0},
                                {-ring, 0},
                                {0, ring},
                                {0, -ring},
                                {diagonal, diagonal},
                                {-diagonal, diagonal},
                                {diagonal, -diagonal},
                                {-diagonal, -diagonal}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            pf::Color c = k_clear;
            if (shape(px, py)) {
                c = fill;
            } else {
                for (const auto& d : around)
                    if (shape(px + d[0], py + d[1])) c = k_outline;
            }
            t->set_pixel(x, y, c);
        }
    return t;
}

bool in_box(float x, float y, float x0, float y0, float x1, float y1) {
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

bool in_rounded_box(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = std::fmin(std::fmax(x, x0 + r), x1 - r), cy = std::fmin(std::fmax(y, y0 + r), y1 - r);
    return in_box(x, y, x0, y0, x1, y1) && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool in_circle(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// An arrow along +y in a box of `length` by `width` with its tail at the origin, centred on x = 0.
bool in_up_arrow(float x, float y, float length, float width) {
    const float head = length * 0.45f, shaft = width * 0.3f;
    if (y < 0 || y > length) return false;
    if (y < length - head) return std::fabs(x) <= shaft;
    return std::fabs(x) <= (length - y) / head * width / 2;
}

// An arrow in a `w` by `h` picture pointing one of four ways, with a margin for its outline.
Shape arrow(int w, int h, char way) {
    return [=](float x, float y) {
        const float m = 5;
        switch (way) {
            case 'u':
                return in_up_arrow(x - w / 2.0f, y - m, h - 2 * m, w - 2 * m);
            case 'd':
                return in_up_arrow(x - w / 2.0f, h - m - y, h - 2 * m, w - 2 * m);
            case 'r':
                return in_up_arrow(y - h / 2.0f, x - m, w - 2 * m, h - 2 * m);
            default:
                return in_up_arrow(y - h / 2.0f, w - m - x, w - 2 * m, h - 2 * m);
        }
    };
}

// A hand seen from its back with the index finger pointing up.
bool in_finger(float x, float y) {
    const bool finger = in_rounded_box(x, y, 22, 44, 38, 92, 8);
    const bool palm = in_rounded_box(x, y, 12, 6, 54, 54, 12);
    const bool thumb = in_rounded_box(x, y, 4, 22, 20, 46, 7);
    return finger || palm || thumb;
}

// Colours of the lesson pictures.
const pf::Color k_panel{0.1f, 0.12f, 0.18f, 0.85f};
const pf::Color k_track{0.35f, 0.37f, 0.42f, 1};
const pf::Color k_throttle{0.95f, 0.75f, 0.1f, 1};
const pf::Color k_steer{0.2f, 0.7f, 0.95f, 1};
const pf::Color k_go{0.3f, 0.85f, 0.35f, 1};
const pf::Color k_stop{0.95f, 0.3f, 0.2f, 1};

void put(pf::Texture& t, int x, int y, pf::Color c) {
    if (x >= 0 && y >= 0 && x < t.width() && y < t.height()) t.set_pixel(x, y, c);
}

// Paints a shape over what the picture holds, without an outline.
void paint(pf::Texture& t, const Shape& shape, pf::Color c) {
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (shape(x + 0.5f, y + 0.5f)) put(t, x, y, c);
}

// The throttle: its slot in the middle with the handle at the top, a green arrow up to drive on the
// left and a red arrow down to brake on the right.
std::unique_ptr<pf::Texture> throttle_lesson(std::string name) {
    const int w = 160, h = 200;
    auto t = draw(
        std::move(name), w, h, [=](float x, float y) { return in_rounded_box(x, y, 4, 4, w - 4, h - 4, 18); },
        k_panel);
    paint(
        *t, [](float x, float y) { return in_rounded_box(x, y, 70, 24, 90, 176, 8); }, k_track);
    paint(
        *t, [](float x, float y) { return in_rounded_box(x, y, 54, 140, 106, 170, 6); }, k_throttle);
    paint(
        *t, [](float x, float y) { return in_up_arrow(x - 30, y - 40, 120, 34); }, k_go);
    paint(
        *t, [](float x, float y) { return in_up_arrow(x - 130, 160 - y, 120, 34); }, k_stop);
    return t;
}

// The steer: its slot across the middle with the handle at rest, arrows to either side.
std::unique_ptr<pf::Texture> steer_lesson(std::string name) {
    const int w = 220, h = 140;
    auto t = draw(
        std::move(name), w, h, [=](float x, float y) { return in_rounded_box(x, y, 4, 4, w - 4, h - 4, 18); },
        k_panel);
    paint(
        *t, [](float x, float y) { return in_rounded_box(x, y, 30, 40, 190, 64, 10); }, k_track);
    paint(
        *t, [](float x, float y) { return in_rounded_box(x, y, 96, 28, 124, 76, 6); }, k_steer);
    paint(
        *t, [](float x, float y) { return in_up_arrow(y - 106, 100 - x, 80, 34); }, k_go);
    paint(
        *t, [](float x, float y) { return in_up_arrow(y - 106, x - 120, 80, 34); }, k_go);
    return t;
}

// One chevron pointing right, its tip at x 36, on the menu's dark blue; the strip repeats it.
bool in_chevron(float x, float y) {
    const float lean = std::fabs(y - 16) * 0.9f;
    return std::fabs(y - 16) < 13 && x > 24 - lean && x < 36 - lean;
}

}  // namespace

std::unique_ptr<pf::Texture> arrow_strip(std::string name) {
    auto t = std::make_unique<pf::Texture>(std::move(name), 48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            t->set_pixel(x, y,
                         in_chevron(x + 0.5f, y + 0.5f) ? pf::Color{1, 0.8f, 0.25f, 1}
                                                        : pf::Color{0.1f, 0.14f, 0.26f, 1});
    t->repeat = true;
    return t;
}

void register_hint_pictures(pf::Resources& store) {
    struct Arrow {
        const char* name;
        int w, h;
        char way;
        pf::Color fill;
    };
    static const Arrow arrows[] = {{"Hintarrowup", 96, 128, 'u', k_go},
                                   {"Hintarrowdown", 96, 128, 'd', k_stop},
                                   {"Hintarrowright", 128, 96, 'r', k_steer}};
    for (const Arrow& a : arrows)
        store.register_procedural(pf::Texture::asset_kind, a.name,
                                  [a] { return draw(a.name, a.w, a.h, arrow(a.w, a.h, a.way), a.fill); });
    store.register_procedural(pf::Texture::asset_kind, "Hintfinger", [] {
        return draw("Hintfinger", 64, 96, in_finger, {1, 0.85f, 0.7f, 1});
    });
    store.register_procedural(pf::Texture::asset_kind, "Hinthelp", [] {
        return draw("Hinthelp", 64, 64, [](float x, float y) { return in_circle(x, y, 32, 32, 27); },
                    {0.2f, 0.55f, 0.95f, 1});
    });
    store.register_procedural(pf::Texture::asset_kind, "Throttlelesson",
                              [] { return throttle_lesson("Throttlelesson"); });
    store.register_procedural(pf::Texture::asset_kind, "Steerlesson",
                              [] { return steer_lesson("Steerlesson"); });
    store.register_procedural(pf::Texture::asset_kind, "Arrowstrip",
                              [] { return arrow_strip("Arrowstrip"); });
    store.register_procedural(pf::Material::asset_kind, "Arrowstrip", [&store] {
        auto m = std::make_unique<pf::Material>("Arrowstrip");
        m->shader = pf::ShaderKind::Unlit;
        m->texture = pf::Handle<pf::Texture>(store.find<pf::Texture>("Arrowstrip"));
        m->texture_scale = {12, 1};
        return m;
    });
}

}  // namespace game
