/*
 * Switches a widget between two placements by comparing the screen's height with its width each
 * frame, so a turned or resized screen takes effect at the next update. A square screen counts as
 * wide.
 */
#include "menus/shape_anchor.h"

#include "platform/describe.h"
#include "platform/object.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace game {

void ShapeAnchor::describe(pf::Describe<ShapeAnchor>& d) {
    d.field("Tallanchor", &ShapeAnchor::tall_anchor).field("Tallposition", &ShapeAnchor::tall_position);
}

void ShapeAnchor::awake() {
    if (const auto* rect = object().get_component<pf::UiRect>()) {
        wide_min_ = rect->anchor_min;
        wide_max_ = rect->anchor_max;
    }
    wide_position_ = object().local_position();
    // The scene's placement must be recorded before this call, which may overwrite it with the
    // tall one.
    update();
}

void ShapeAnchor::update() {
    auto* rect = object().get_component<pf::UiRect>();
    if (!rect) return;
    const pf::Vec2 screen = pf::screen::size();
    const bool tall = screen.y > screen.x;
    rect->anchor_min = tall ? tall_anchor : wide_min_;
    rect->anchor_max = tall ? tall_anchor : wide_max_;
    // Depth stays as the scene set it in both placements.
    object().set_local_position(tall ? pf::Vec3{tall_position.x, tall_position.y, wide_position_.z}
                                     : wide_position_);
}

}  // namespace game
