#pragma once
// Reads clips and controllers (see platform/animation.h for the file forms), reporting every error
// of a file at once.

#include <memory>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/resources.h"
#include "runtime/scene/scene_error.h"

namespace pf {

struct AnimationRead {
    std::unique_ptr<Asset> asset;  // null when there were errors
    std::vector<SceneError> errors;
};

// `text` holds {"clip": ...} or {"controller": ...}; a controller's clips are looked up in `resources`.
// `label` names the source in errors.
AnimationRead read_animation_text(Resources& resources, const std::string& text, const std::string& label,
                                  const std::string& name);

}  // namespace pf
