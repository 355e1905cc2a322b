/*
 * Keeps one process-wide projection function that callers can swap. Until one is set,
 * world_to_screen answers nullopt; the setter returns the previous function so that it can be put
 * back.
 */
#include "platform/screen_projection.h"

namespace pf {

namespace {
WorldToScreenFn& projection() {
    static WorldToScreenFn fn;
    return fn;
}
}  // namespace

WorldToScreenFn set_world_to_screen(WorldToScreenFn fn) {
    WorldToScreenFn previous = std::move(projection());
    projection() = std::move(fn);
    return previous;
}

bool has_world_to_screen() { return static_cast<bool>(projection()); }

std::optional<Vec2> world_to_screen(const Object& camera, Vec3 world_point) {
    if (!projection()) return std::nullopt;
    return projection()(camera, world_point);
}

}  // namespace pf
