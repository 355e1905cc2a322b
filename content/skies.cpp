// The theme skies: a panorama per theme, u once around the horizon, v from straight down (0)
// through the horizon (0.5) to straight up (1), the way the sky pass samples it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "content/pictures.h"
#include "menus/menupage.h"
#include "platform/picture_painter.h"

namespace game {

namespace {

struct SkyLook {
    pf::Color ground, horizon, zenith, sun;
    float sun_u, sun_v, sun_glow;  // where the sun stands and how far its glow spreads
    bool stars;
};

// 1 a clear day over the park, 2 sunset over the desert, 3 a snowy overcast, 4 night over the city.
constexpr std::array<SkyLook, 4> k_looks = {{
    {{0.36f, 0.42f, 0.3f},
     {0.78f, 0.88f, 1.0f},
     {0.2f, 0.45f, 0.9f},
     {1, 0.97f, 0.85f},
     0.3f,
     0.78f,
     0.05f,
     false},
    {{0.3f, 0.2f, 0.22f},
     {1.0f, 0.6f, 0.3f},
     {0.28f, 0.2f, 0.5f},
     {1, 0.75f, 0.4f},
     0.6f,
     0.53f,
     0.12f,
     false},
    {{0.85f, 0.88f, 0.92f},
     {0.86f, 0.88f, 0.9f},
     {0.55f, 0.62f, 0.72f},
     {0.45f, 0.45f, 0.42f},
     0.45f,
     0.7f,
     0.15f,
     false},
    {{0.04f, 0.05f, 0.08f},
     {0.12f, 0.16f, 0.3f},
     {0.01f, 0.02f, 0.08f},
     {0.85f, 0.9f, 1},
     0.15f,
     0.8f,
     0.015f,
     true},
}};
static_assert(k_looks.size() == k_theme_count);

// A steady pseudo-random value in 0..1 for a pixel, for star fields.
float hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h ^ (h >> 16)) / 4294967295.0f;
}

pf::Color add(pf::Color a, pf::Color b, float t) { return {a.r + b.r * t, a.g + b.g * t, a.b + b.b * t, 1}; }

}  // namespace

std::unique_ptr<pf::Texture> theme_sky(std::string name, int theme) {
    const SkyLook& look = k_looks[std::clamp(theme, 1, k_theme_count) - 1];
    constexpr int width = 512, height = 256;
    pf::PicturePainter painter(std::move(name), width, height);
    painter.cover([&](float u, float v) {
        float height_above = (v - 0.5f) * 2;  // -1 straight down .. 1 straight up
        pf::Color c = height_above >= 0 ? pf::mix(look.horizon, look.zenith, std::pow(height_above, 0.6f))
                                        : pf::mix(look.horizon, look.ground, std::pow(-height_above, 0.35f));
        // The sun: a bright disc and a glow around it, by angular distance on the panorama.
        float du = std::remainder(u - look.sun_u, 1.0f) * 2 * std::cos((look.sun_v - 0.5f) * pf::k_pi);
        float dv = v - look.sun_v;
        float from_sun = std::sqrt(du * du + dv * dv);
        float glow = std::exp(-from_sun / look.sun_glow) * 0.6f;
        float disc = pf::clamp01((0.02f - from_sun) / 0.004f);
        c = add(c, look.sun, glow);
        c = pf::mix(c, look.sun, disc);
        if (look.stars && height_above > 0.1f) {
            float twinkle = hash(int(u * width), int(v * height));
            if (twinkle > 0.995f) c = pf::mix(c, {1, 1, 1}, (twinkle - 0.995f) / 0.005f);
        }
        c.a = 1;
        return c;
    });
    return painter.finish();
}

std::string theme_sky_name(int theme) { return "sky_theme" + std::to_string(theme); }

void register_theme_skies(pf::Resources& store) {
    for (int theme = 1; theme <= k_theme_count; ++theme) {
        const std::string name = theme_sky_name(theme);
        store.register_procedural(pf::Texture::asset_kind, name,
                                  [name, theme] { return theme_sky(name, theme); });
        store.register_procedural(pf::Material::asset_kind, name, [&store, name, theme] {
            auto sky = std::make_unique<pf::Material>(name);
            sky->shader = pf::ShaderKind::Sky;
            sky->texture = pf::Handle<pf::Texture>(store.find<pf::Texture>(name));
            // Distance fades into the panorama's own horizon, so far things meet the sky without a seam.
            const SkyLook& look = k_looks[static_cast<size_t>(theme - 1)];
            sky->horizon_color = look.horizon;
            sky->ground_color = look.ground;
            return sky;
        });
    }
}

}  // namespace game
