#pragma once
// Pictures made in code at first use: interface icons, star and lock faces, button faces, the
// scrolling-arrow strip and a sky per theme. Registered as textures by name (see
// register_procedural_pictures in platform/render.h); each sky also as a sky material.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render.h"

namespace pf {

// Every picture name, in registration order.
const std::vector<std::string>& procedural_picture_names();
// The names of the theme skies, theme 1 first; each is a texture and a sky material.
const std::vector<std::string>& procedural_sky_names();
// Paints the picture of that name; null for a name not among them.
std::unique_ptr<Texture> make_procedural_picture(std::string_view name);

namespace pictures {
// The painters behind the names.
std::unique_ptr<Texture> icon(std::string_view name);  // "icon_*"
std::unique_ptr<Texture> star(std::string name, bool filled);
std::unique_ptr<Texture> lock(std::string name);
std::unique_ptr<Texture> button(std::string name, Color body);
std::unique_ptr<Texture> scrolling_arrows(std::string name);
std::unique_ptr<Texture> sky(std::string name, int theme);  // theme 1..4
}  // namespace pictures

}  // namespace pf
