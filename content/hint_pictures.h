#pragma once
// The tutorial's pictures, drawn in code at first use: the arrows "Hintarrowup" (green, drive),
// "Hintarrowdown" (red, brake) and "Hintarrowright" (blue, steer), the pointing hand "Hintfinger",
// the round help button "Hinthelp", and the lesson pictures "Throttlelesson" (the throttle with its
// drive and brake moves) and "Steerlesson" (the steer with its two ways); and the strip of chevrons
// "Arrowstrip", a repeating picture with a material of the same name that shows it twelve times across.

#include <memory>
#include <string>

#include "platform/render.h"
#include "platform/resources.h"

namespace game {

std::unique_ptr<pf::Texture> arrow_strip(std::string name);
void register_hint_pictures(pf::Resources& store);

}  // namespace game
