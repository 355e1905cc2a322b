/*
 * Arranges child objects in a centred, scrollable grid that is worked out anew each frame. An
 * update first turns pointer and wheel input into a scroll offset, then lays the cells out with
 * it. The order matters: follow_pointer may push the offset past either end, and lay_out clamps it
 * before any cell is placed.
 */
#include "menus/scroll_grid.h"

#include <algorithm>
#include <cmath>

#include "camera_controls/touch_state.h"
#include "platform/describe.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace game {

namespace {

constexpr float k_drag_pixels = 12;  // a press that moves further is a scroll

pf::Vec2 pointer_position() {
    return pf::input::touch_count() > 0 ? pf::input::touch(0).position : pf::input::mouse_position();
}

bool pointer_held() { return pf::input::touch_count() > 0 || pf::input::mouse_button(0); }

}  // namespace

void ScrollGrid::describe(pf::Describe<ScrollGrid>& d) {
    d.field("Cellsize", &ScrollGrid::cell_size)
        .field("Spacing", &ScrollGrid::spacing)
        .field("Top", &ScrollGrid::top)
        .field("Bottom", &ScrollGrid::bottom)
        .field("Side", &ScrollGrid::side)
        .field("Head", &ScrollGrid::head)
        .field("Headheight", &ScrollGrid::head_height)
        .field("Notch", &ScrollGrid::notch);
}

void ScrollGrid::on_enable() {
    scroll_ = 0;
    pressed_ = dragging_ = false;
    // Being disabled in mid-drag would leave the buttons off, so they are switched back on here.
    set_buttons_taking_taps(true);
    update();
}

void ScrollGrid::update() {
    const pf::Vec2 screen = pf::screen::size();
    const pf::Canvas* canvas = object().get_component_in_parent<pf::Canvas>();
    const float scale = canvas ? canvas->scale_for(screen) : 1;
    // The scale divides the screen size and the drag distance, so zero or less cannot be used.
    if (scale <= 0) return;
    follow_pointer(scale);
    lay_out({screen.x / scale, screen.y / scale});
}

void ScrollGrid::follow_pointer(float scale) {
    pf::Vec2 at;
    if (pointer_pressed(at)) {
        pressed_ = true;
        dragging_ = false;
        press_y_ = at.y;
        press_scroll_ = scroll_;
    }
    if (pressed_ && pointer_held()) {
        const float moved = pointer_position().y - press_y_;
        // The threshold is in screen pixels, while the scroll is in design pixels: at scale 2, a
        // move of 30 pixels passes it and scrolls by 15.
        if (!dragging_ && std::fabs(moved) > k_drag_pixels) {
            dragging_ = true;
            set_buttons_taking_taps(false);
        }
        // Counting from the scroll at the press, not from the last frame, keeps the content under
        // the pointer.
        if (dragging_) scroll_ = press_scroll_ + moved / scale;
    }
    // The second test ends a press whose release was not reported.
    if (pointer_released(at) || (pressed_ && !pointer_held())) {
        pressed_ = false;
        if (dragging_) set_buttons_taking_taps(true);
        dragging_ = false;
    }
    scroll_ -= pf::input::mouse_scroll().y * notch;
}

void ScrollGrid::lay_out(pf::Vec2 design) {
    const auto cells = object().children();
    const int n = static_cast<int>(cells.size());
    const pf::Vec2 pitch = cell_size + spacing;
    // A row has one gap fewer than cells, so one spacing is added back: a width of 800 with the
    // default sizes gives 772 / 172, so 4 columns.
    const float room = design.x - 2 * side + spacing.x;
    // At least one column avoids a division by zero below, even with no cells.
    columns_ = std::clamp(static_cast<int>(std::floor(room / pitch.x)), 1, std::max(n, 1));
    const int rows = (n + columns_ - 1) / columns_;
    const float height = head_height + rows * pitch.y - (rows > 0 ? spacing.y : 0);
    const float view_top = design.y / 2 - top;
    const float view = design.y - top - bottom;
    max_scroll_ = std::max(0.0f, height - view);
    scroll_ = std::clamp(scroll_, 0.0f, max_scroll_);
    // Content shorter than the room stands in its middle.
    const float first = view_top - std::max(0.0f, (view - height) / 2) + scroll_;
    if (head) head->set_local_position({0, first - head_height / 2, 0});
    for (int i = 0; i < n; ++i) {
        const int column = i % columns_, row = i / columns_;
        // A shorter last row is centred by its own count: 3 cells at a pitch of 172 stand at -172,
        // 0 and 172.
        const int in_row = std::min(columns_, n - row * columns_);
        const float x = (column - (in_row - 1) / 2.0f) * pitch.x;
        const float y = first - head_height - cell_size.y / 2 - row * pitch.y;
        cells[static_cast<size_t>(i)]->set_local_position({x, y, 0});
    }
}

void ScrollGrid::set_buttons_taking_taps(bool taking) {
    for (pf::Object* cell : object().children())
        if (auto* button = cell->get_component<pf::Button>()) button->interactable = taking;
}

}  // namespace game
