#pragma once
// Where a point of the world appears on the screen through a camera object, in pixels with the
// origin at the bottom left. The renderer fills this in; input scripts use it to aim at objects.

#include <functional>
#include <optional>

#include "platform/math.h"

namespace pf {

class Object;

// Nothing when the point cannot be seen through that camera (or the object has no camera).
using WorldToScreenFn = std::function<std::optional<Vec2>(const Object& camera, Vec3 world_point)>;

// Returns the previous projection.
WorldToScreenFn set_world_to_screen(WorldToScreenFn fn);
bool has_world_to_screen();
// Nothing when no projection is set.
std::optional<Vec2> world_to_screen(const Object& camera, Vec3 world_point);

}  // namespace pf
