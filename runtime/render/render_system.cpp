/*
 * Draws the world at a screen size read afresh on each call, so a resize shows at the next draw.
 */
#include "runtime/render/render_system.h"

#include "runtime/render/screen_state.h"

namespace pf {

void RenderSystem::on_render() {
    if (!device_) return;
    const ScreenState& s = screen_state();
    device_->draw(world_, s.width, s.height);
}

}  // namespace pf
