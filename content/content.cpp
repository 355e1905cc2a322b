/*
 * Prepares a world for the game's content: component types go into the global registry, then
 * sounds, pictures and animation files go into that world's resource store, and last the world
 * gets its scene build list.
 */
#include "content/content.h"

#include "content/delayed_call.h"
#include "content/levels/level_builder.h"
#include "content/pictures.h"
#include "content/pointer_drag.h"
#include "content/sounds.h"
#include "content/trigger_counter.h"
#include "menus/menupage.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"

#ifndef COASTER_CONTENT_DIR
// Used when the build does not define the folder; being relative, it then depends on the working
// directory.
#define COASTER_CONTENT_DIR "content"
#endif

namespace game {

namespace {

// Build indices are fixed: the start-up scene is 0, the menu 1, the loading scene 2, then the level
// scenes of the themes in theme order.
std::vector<std::string> build_list() {
    std::vector<std::string> scenes = {"Startup", "Menupage", "Loading"};
    // Theme 1 lands at index 3 and theme n at n + 2, so a scene inserted before this loop would
    // shift every level scene.
    for (int theme = 1; theme <= k_theme_count; ++theme) scenes.push_back(theme_scene_name(theme));
    // These come after the themes, so their indices move when k_theme_count changes.
    scenes.insert(scenes.end(), {"Levelcomplete", "Testtrack", "Testcourse", "Tutorialcourse", "Spritemenu",
                                 "Cameracourse"});
    return scenes;
}

}  // namespace

void register_content_types() {
    pf::register_physics_types();
    pf::register_render_types();
    pf::register_audio_types();
    pf::register_animation_types();
    pf::TypeRegistry::global().add<DelayedCall>("DelayedCall");
    pf::TypeRegistry::global().add<PointerDrag>("PointerDrag");
    pf::TypeRegistry::global().add<TriggerCounter>("TriggerCounter");
    pf::TypeRegistry::global().add<levels::LevelRecipe>("LevelRecipe");
    levels::register_level_builder();
}

std::filesystem::path default_content_root() { return COASTER_CONTENT_DIR; }

void register_content(pf::World& world, const std::filesystem::path& content_root) {
    register_content_types();
    // The root and the registrations below belong to this world's store, so another world needs
    // its own call.
    world.system<pf::Resources>().set_content_root(content_root);
    register_game_sounds(world.system<pf::Resources>());
    register_game_pictures(world.system<pf::Resources>());
    pf::register_animation_files(world.system<pf::Resources>());
    pf::scene::set_build_list(world, build_list());
}

}  // namespace game
