/*
 * Turns the menu's choice into a running level: one content switched on, one sky set, and further
 * templates placed at markers. `Enablelevel` and `Enableskybox` both pass `Menupage::LevelIndex`
 * through `entry_or_first`, so their lists must keep the same order for a level to get its own
 * sky. `Instancelevel` does not look at the index and acts on its own fields.
 */
#include "ride/level_instancing.h"

#include <string>

#include "menus/menupage.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// `index` when it names an entry of a list of `size` entries, else 0 (with a warning naming `what`).
int entry_or_first(int index, size_t size, const std::string& what) {
    // The sign is tested before the cast to an unsigned type. With 5 entries, 4 is kept, while 5
    // and -1 both give 0.
    if (index >= 0 && static_cast<size_t>(index) < size) return index;
    pf::log_warning(what + " " + std::to_string(index) + " is not one of the " + std::to_string(size) +
                    "; the first is used");
    return 0;
}

std::string text(pf::Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

void hide_marker(pf::Object& marker) {
    if (auto* r = marker.get_component<pf::MeshRenderer>()) r->set_enabled(false);
}

}  // namespace

void Enablelevel::describe(pf::Describe<Enablelevel>& d) { d.field("Alllevels", &Enablelevel::Alllevels); }

void Enablelevel::awake() {
    pf::log("selectd level " + std::to_string(Menupage::Levelselected) + " _ " +
            std::to_string(Menupage::LevelIndex));
    // An empty list has to leave here, because `entry_or_first` would answer 0 even for a list
    // with no entry 0.
    if (Alllevels.empty()) {
        pf::log_warning("the theme scene has no level content");
        return;
    }
    const int chosen = entry_or_first(Menupage::LevelIndex, Alllevels.size(), "level content");
    if (Alllevels[chosen]) Alllevels[chosen]->set_active(true);
}

void Enableskybox::describe(pf::Describe<Enableskybox>& d) {
    d.field("Skyboxmaterials", &Enableskybox::Skyboxmaterials)
        .field("Levelnumber", &Enableskybox::Levelnumber);
}

void Enableskybox::start() {
    pf::log("Level " + std::to_string(Menupage::Levelselected));
    if (Levelnumber.empty() || Skyboxmaterials.empty()) {
        pf::log_warning("the theme scene has no skies to choose from");
        return;
    }
    const int level = entry_or_first(Menupage::LevelIndex, Levelnumber.size(), "level content");
    // Two lookups, each with its own fallback: with `LevelIndex` 2 and `Levelnumber` {0, 0, 1},
    // the sky is material 1.
    const int sky = entry_or_first(Levelnumber[level], Skyboxmaterials.size(), "sky");
    pf::render::set_sky(Skyboxmaterials[sky]);
}

void Instancelevel::describe(pf::Describe<Instancelevel>& d) {
    d.field("Leveltemplate", &Instancelevel::Leveltemplate)
        .field("Makeparent", &Instancelevel::Makeparent)
        .field("ItsPos", &Instancelevel::ItsPos);
}

void Instancelevel::awake() {
    if (Leveltemplate && Leveltemplate->root()) {
        const pf::Object& source = *Leveltemplate->root();
        const pf::Vec3 position = ItsPos ? source.position() : object().position();
        const pf::Quat rotation = ItsPos ? source.rotation() : object().rotation();
        pf::Object* instance = world().instantiate(source, position, rotation);
        pf::log(text(instance->position()) + "  Asddd  " + instance->name());
        if (Makeparent) instance->set_parent(&object(), true);
    }
    // Runs even when no template was placed. Only the renderer goes off, so the marker stays
    // active as the parent of its instance.
    hide_marker(object());
}
