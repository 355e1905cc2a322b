#pragma once
// The values the game's components keep in statics: the running level's components (`Engine::Obj`,
// `UIcontrol::Obj`, ...), the shared throttle, the camera's long view, the save points, the scene
// that the loading scene opens and the menu's cross-scene choices. They outlive scenes on purpose; a
// program that starts many levels afresh in one process (the tests) puts them back with the function
// below. The choices that cross scenes can also be set by name before a run's first scene opens.

#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/math.h"

namespace game {

// Puts every game static back to the value a fresh program starts with.
void reset_game_statics();

// A process-wide static that a run may set by name; a whole number keeps to its range.
struct SettableStatic {
    std::string_view name;  // "Menupage.Themeselected"
    std::variant<int*, bool*, std::string*, pf::Vec3*> target;
    std::string_view meaning;
    int minimum = INT_MIN, maximum = INT_MAX;
};

// Every settable static, in the order the command line's help lists them.
std::span<const SettableStatic> settable_statics();
// The one of exactly that name, or null.
const SettableStatic* find_settable_static(std::string_view name);

}  // namespace game
