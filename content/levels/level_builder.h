#pragma once
// The "Level" builder of scene data and the component that opens the level it describes.
//
// At load the builder reads the recipe (see level_recipe.h) and lays the level out, so that a bad
// recipe is reported with the scene file; it puts a `LevelRecipe` on the object that holds it. The
// level's objects are made only when that object is first switched on (by `Enablelevel`, for the
// chosen level), from a template built once per recipe and kept by the resource store, so a theme
// scene with all its levels opens as fast as one with a single level.

#include <string>

#include "content/levels/level_plan.h"
#include "platform/component.h"
#include "platform/object.h"

namespace game::levels {

class LevelRecipe : public pf::Component {
public:
    static void describe(pf::Describe<LevelRecipe>& d);

    std::string content;  // the template that holds the level's objects

    // Instances the level's objects as a child "Content" of this object, once.
    void awake() override;
};

// Fills `root` (a template root) with the objects of `plan`: the track and its spurs, the spawn
// point, start platform, save points, stations, junctions, wagons, camera and sound volumes,
// passengers, ground and props.
void build_level(pf::Object& root, const Plan& plan, const Recipe& recipe);

// The name of the template of a recipe: the same recipe, the same name.
std::string content_name(const Recipe& recipe);

// Registers the "Level" builder with the scene reader.
void register_level_builder();

}  // namespace game::levels
