/*
 * Registers the passengers' shirt textures and their shared material as procedural assets, each as
 * a function that builds the asset. The textures are computed pixel by pixel from a small colour
 * table, so no image file is read for them.
 */
#include <cmath>
#include <memory>
#include <string>

#include "camera_controls/register.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace {

constexpr int k_skin_size = 32;

struct Skin {
    // Serves both as the texture's own name and as the name it is registered under.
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
            // Both bounds are exclusive, so the band covers rows 19 to 23, five of the 32.
            const bool band = y > 18 && y < 24;
            t->set_pixel(x, y, band ? s.stripe : s.base);
        }
    t->smooth = false;
    return t;
}

}  // namespace

namespace game {

void register_camera_controls_assets() {
    pf::Resources& store = pf::resources();
    // The lambda captures its Skin by value, so it does not depend on the loop's reference when it
    // is called later.
    for (const Skin& s : k_skins)
        store.register_procedural(pf::Texture::asset_kind, s.name, [s] { return shirt(s); });
    store.register_procedural(pf::Material::asset_kind, "Passengershirt", [] {
        auto m = std::make_unique<pf::Material>("Passengershirt");
        m->color = {1, 1, 1};
        return m;
    });
}

}  // namespace game
