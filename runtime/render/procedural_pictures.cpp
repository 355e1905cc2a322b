/*
 * Ties picture names to the painters that make them and enters both in the resource store. The
 * name list decides what is registered, while the lookup by name decides what is painted, so the
 * two must agree: a listed name the lookup doesn't know would give a null texture. Registering
 * only hands over closures, and the painting happens when one of them runs. A sky's material
 * closure asks the same store for the texture of the same name.
 */
#include "runtime/render/procedural_pictures.h"

#include "platform/resources.h"

namespace pf {

namespace {

struct ButtonColour {
    const char* name;
    Color body;
};
// A new button needs only a row here, since both the name list and the lookup walk this table.
constexpr ButtonColour k_button_colours[] = {{"button_green", {0.3f, 0.75f, 0.25f}},
                                             {"button_blue", {0.2f, 0.5f, 0.95f}},
                                             {"button_orange", {1.0f, 0.6f, 0.12f}},
                                             {"button_red", {0.9f, 0.22f, 0.2f}},
                                             {"button_grey", {0.6f, 0.62f, 0.66f}}};

// A new icon needs its name here and a case in shape_of, which supplies the outline.
const char* const k_icons[] = {"icon_sound_on", "icon_sound_off", "icon_pause", "icon_play", "icon_home",
                               "icon_retry",    "icon_camera",    "icon_plus",  "icon_minus"};

}  // namespace

const std::vector<std::string>& procedural_sky_names() {
    // Position gives the theme number, so the order matters.
    static const std::vector<std::string> names = {"sky_theme1", "sky_theme2", "sky_theme3", "sky_theme4"};
    return names;
}

const std::vector<std::string>& procedural_picture_names() {
    // Built once, on the first call; later calls return the same list.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n(std::begin(k_icons), std::end(k_icons));
        n.insert(n.end(), {"star_filled", "star_empty", "lock"});
        for (const ButtonColour& b : k_button_colours) n.push_back(b.name);
        n.push_back("arrows_scroll");
        n.insert(n.end(), procedural_sky_names().begin(), procedural_sky_names().end());
        return n;
    }();
    return names;
}

std::unique_ptr<Texture> make_procedural_picture(std::string_view name) {
    // An unknown name with this prefix ends here too, with the null that icon returns.
    if (name.starts_with("icon_")) return pictures::icon(name);
    if (name == "star_filled" || name == "star_empty")
        return pictures::star(std::string(name), name == "star_filled");
    if (name == "lock") return pictures::lock(std::string(name));
    if (name == "arrows_scroll") return pictures::scrolling_arrows(std::string(name));
    for (const ButtonColour& b : k_button_colours)
        if (name == b.name) return pictures::button(std::string(name), b.body);
    const auto& skies = procedural_sky_names();
    // Index 2, "sky_theme3", is painted as theme 3.
    for (size_t i = 0; i < skies.size(); ++i)
        if (name == skies[i]) return pictures::sky(std::string(name), int(i) + 1);
    return nullptr;
}

void register_procedural_pictures(Resources& store) {
    for (const std::string& name : procedural_picture_names())
        store.register_procedural(Texture::asset_kind, name,
                                  [name] { return make_procedural_picture(name); });
    // The closure keeps its own copy of the name but only a reference to the store, which must
    // therefore still exist when the closure runs.
    for (const std::string& name : procedural_sky_names())
        store.register_procedural(Material::asset_kind, name, [&store, name] {
            auto sky = std::make_unique<Material>(name);
            sky->shader = ShaderKind::Sky;
            sky->texture = Handle<Texture>(store.find<Texture>(name));
            return sky;
        });
}

}  // namespace pf
