#include "content/pictures.h"

#include <cmath>
#include <cstdint>

#include "content/hint_pictures.h"

namespace game {

namespace {

constexpr int k_face_size = 64;
const pf::Color k_clear{1, 1, 1, 0};
const pf::Color k_ink{1, 1, 1, 1};
const pf::Color k_cross{0.9f, 0.2f, 0.2f, 1};

// The speaker: a box with a cone opening to the right, on the left half of the picture.
bool in_speaker(float x, float y) {
    float dy = std::fabs(y - 32);
    if (x >= 10 && x < 20) return dy < 8;
    if (x >= 20 && x < 32) return dy < 8 + (x - 20) * 1.2f;
    return false;
}

// Two arcs of sound waves to the right of the speaker.
bool in_waves(float x, float y) {
    float dx = x - 30, dy = y - 32;
    if (dx <= 4) return false;
    float r = std::sqrt(dx * dx + dy * dy);
    bool near_arc = std::fabs(r - 14) < 2 || std::fabs(r - 24) < 2;
    return near_arc && std::fabs(dy) < dx * 1.1f;
}

bool in_cross(float x, float y) {
    float dx = x - 46, dy = y - 32;
    if (std::fabs(dx) > 11 || std::fabs(dy) > 11) return false;
    return std::fabs(dx - dy) < 3 || std::fabs(dx + dy) < 3;
}

constexpr int k_skin_size = 32;

struct Skin {
    const char* name;
    pf::Color base, stripe;
};
// Shirts: a colour with a band of another across the chest.
const Skin k_skins[] = {{"Passengershirt1", {0.9f, 0.25f, 0.2f}, {1, 1, 1}},
                        {"Passengershirt2", {0.2f, 0.45f, 0.9f}, {1, 0.85f, 0.2f}},
                        {"Passengershirt3", {0.25f, 0.7f, 0.3f}, {0.1f, 0.1f, 0.1f}},
                        {"Passengershirt4", {0.95f, 0.6f, 0.1f}, {0.5f, 0.2f, 0.6f}}};

std::unique_ptr<pf::Texture> shirt(const Skin& s) {
    auto t = std::make_unique<pf::Texture>(s.name, k_skin_size, k_skin_size);
    for (int y = 0; y < k_skin_size; ++y)
        for (int x = 0; x < k_skin_size; ++x) {
            const bool band = y > 18 && y < 24;
            t->set_pixel(x, y, band ? s.stripe : s.base);
        }
    t->smooth = false;
    return t;
}

// A five-pointed star filling the picture, point up: inside when the polar radius is under the
// star outline's radius at that angle.
bool in_star(float x, float y, float size) {
    const float pi = 3.14159265f;
    float dx = x - size / 2, dy = y - size / 2;
    float r = std::sqrt(dx * dx + dy * dy);
    float angle = std::atan2(dx, dy);  // 0 straight up
    float sector = 2 * pi / 5;
    float a = std::fabs(std::fmod(angle + 2 * pi + sector / 2, sector) - sector / 2);
    float outer = size * 0.48f, inner = outer * 0.4f;
    // The outline between an outer point (a = 0) and an inner corner (a = sector / 2) is straight.
    float t = a / (sector / 2);
    float edge = outer * inner / (inner * (1 - t) + outer * t);
    return r < edge;
}

// A steady pseudo-random value in 0..1 for a cell of a picture.
float cell_hash(int x, int y) {
    uint32_t h = uint32_t(x) * 2246822519u + uint32_t(y) * 3266489917u + 374761393u;
    h = (h ^ (h >> 15)) * 668265263u;
    return float(h ^ (h >> 13)) / 4294967295.0f;
}

// A facade at night: four columns and ten floors of windows in a dark wall, about two in three lit
// in warm or cold light, the rest dark glass.
std::unique_ptr<pf::Texture> window_facade(std::string name) {
    constexpr int columns = 4, floors = 10, cell = 16;
    auto t = std::make_unique<pf::Texture>(std::move(name), columns * cell, floors * cell);
    const pf::Color wall{0.13f, 0.14f, 0.2f, 1}, glass{0.05f, 0.07f, 0.12f, 1};
    const pf::Color warm{1.0f, 0.85f, 0.5f, 1}, cold{0.75f, 0.85f, 1.0f, 1};
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            const int cx = x / cell, cy = y / cell, px = x % cell, py = y % cell;
            const bool window = px >= 3 && px < 13 && py >= 4 && py < 13;
            const float h = cell_hash(cx, cy);
            t->set_pixel(x, y, !window ? wall : h < 0.35f ? glass : h < 0.8f ? warm : cold);
        }
    t->smooth = false;
    return t;
}

// A bright poster: stripes of colour behind a big disc.
std::unique_ptr<pf::Texture> poster(std::string name) {
    constexpr int w = 64, h = 32;
    auto t = std::make_unique<pf::Texture>(std::move(name), w, h);
    const pf::Color stripes[] = {{0.95f, 0.2f, 0.45f, 1}, {0.2f, 0.6f, 0.95f, 1}, {0.98f, 0.8f, 0.15f, 1}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x + 0.5f - w * 0.65f, dy = y + 0.5f - h * 0.5f;
            const bool disc = dx * dx + dy * dy < 10.0f * 10.0f;
            t->set_pixel(x, y, disc ? pf::Color{1, 1, 1, 1} : stripes[(x + y / 2) / 12 % 3]);
        }
    return t;
}

std::unique_ptr<pf::Material> unlit(const std::string& name, pf::Color color, pf::Texture* picture) {
    auto m = std::make_unique<pf::Material>(name);
    m->shader = pf::ShaderKind::Unlit;
    m->color = color;
    m->texture = pf::Handle<pf::Texture>(picture);
    return m;
}

// A background of the world-space menu: one colour at the top fading into another at the bottom.
std::unique_ptr<pf::Texture> backdrop(const char* name, pf::Color top, pf::Color bottom) {
    constexpr int w = 64, h = 36;
    auto t = std::make_unique<pf::Texture>(name, w, h);
    for (int y = 0; y < h; ++y) {
        const float f = static_cast<float>(y) / (h - 1);
        const pf::Color c{bottom.r + (top.r - bottom.r) * f, bottom.g + (top.g - bottom.g) * f,
                          bottom.b + (top.b - bottom.b) * f, 1};
        for (int x = 0; x < w; ++x) t->set_pixel(x, y, c);
    }
    return t;
}

}  // namespace

std::unique_ptr<pf::Texture> star_face(std::string name, bool earned) {
    auto face = std::make_unique<pf::Texture>(std::move(name), k_face_size, k_face_size);
    const pf::Color fill = earned ? pf::Color{1, 0.8f, 0.15f, 1} : pf::Color{0.35f, 0.35f, 0.4f, 1};
    for (int y = 0; y < k_face_size; ++y)
        for (int x = 0; x < k_face_size; ++x)
            face->set_pixel(x, y, in_star(x + 0.5f, y + 0.5f, k_face_size) ? fill : k_clear);
    return face;
}

std::unique_ptr<pf::Texture> sound_switch_face(std::string name, bool muted) {
    auto face = std::make_unique<pf::Texture>(std::move(name), k_face_size, k_face_size);
    for (int y = 0; y < k_face_size; ++y)
        for (int x = 0; x < k_face_size; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            pf::Color c = k_clear;
            if (in_speaker(px, py))
                c = k_ink;
            else if (muted && in_cross(px, py))
                c = k_cross;
            else if (!muted && in_waves(px, py))
                c = k_ink;
            face->set_pixel(x, y, c);
        }
    return face;
}

void register_game_pictures(pf::Resources& store) {
    register_theme_skies(store);
    register_hint_pictures(store);
    for (const Skin& s : k_skins)
        store.register_procedural(pf::Texture::asset_kind, s.name, [s] { return shirt(s); });
    store.register_procedural(pf::Material::asset_kind, "Passengershirt", [] {
        auto m = std::make_unique<pf::Material>("Passengershirt");
        m->color = {1, 1, 1};
        return m;
    });
    store.register_procedural(pf::Texture::asset_kind, "Mutetex",
                              [] { return sound_switch_face("Mutetex", false); });
    store.register_procedural(pf::Texture::asset_kind, "Unmutetex",
                              [] { return sound_switch_face("Unmutetex", true); });
    store.register_procedural(pf::Texture::asset_kind, "Menubg", [] {
        return backdrop("Menubg", {0.18f, 0.32f, 0.62f, 1}, {0.05f, 0.08f, 0.2f, 1});
    });
    store.register_procedural(pf::Texture::asset_kind, "Levelbg", [] {
        return backdrop("Levelbg", {0.2f, 0.55f, 0.35f, 1}, {0.05f, 0.15f, 0.1f, 1});
    });
    store.register_procedural(pf::Texture::asset_kind, "Completestar",
                              [] { return star_face("Completestar", true); });
    store.register_procedural(pf::Texture::asset_kind, "Incompletestar",
                              [] { return star_face("Incompletestar", false); });
    store.register_procedural(pf::Texture::asset_kind, "Windowlights",
                              [] { return window_facade("Windowlights"); });
    store.register_procedural(pf::Texture::asset_kind, "Billboardposter",
                              [] { return poster("Billboardposter"); });
    store.register_procedural(pf::Material::asset_kind, "Lampglow", [] {
        return unlit("Lampglow", {1, 1, 1}, nullptr);
    });
    for (const char* name : {"Windowlights", "Billboardposter"})
        store.register_procedural(pf::Material::asset_kind, name, [&store, n = std::string(name)] {
            return unlit(n, {1, 1, 1}, store.find<pf::Texture>(n));
        });
    // The facade repeated over the faces of larger buildings: a tower and a low block.
    struct Facade {
        const char* name;
        pf::Vec2 repeats;
    };
    for (Facade f : {Facade{"Windowtower", {2, 4}}, Facade{"Windowblock", {2, 1}}})
        store.register_procedural(pf::Material::asset_kind, f.name, [&store, f] {
            auto m = unlit(f.name, {1, 1, 1}, store.find<pf::Texture>("Windowlights"));
            m->texture_scale = f.repeats;
            return m;
        });
}

}  // namespace game
