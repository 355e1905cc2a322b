#pragma once
// Lays the children of its interface object out in rows of equal cells, as many to a row as the
// screen is wide enough for, and scrolls them up and down by dragging or with the mouse wheel when
// the rows are taller than the room left between a top and a bottom band. A heading object rides
// above the first row and scrolls with it. A drag that moves the pointer further than a few pixels
// is a scroll, not a tap: the buttons of the cells do not click at its release.
//
// Sizes are design pixels of the canvas; the object stands at the middle of its canvas.

#include "platform/component.h"
#include "platform/math.h"

namespace game {

class ScrollGrid : public pf::Component {
public:
    static void describe(pf::Describe<ScrollGrid>& d);

    pf::Vec2 cell_size{160, 96};
    pf::Vec2 spacing{12, 12};
    float top = 110;              // the band above the rows, kept free
    float bottom = 100;           // and the one below them
    float side = 20;              // the least room at the left and right
    pf::Handle<pf::Object> head;  // rides above the first row
    float head_height = 60;
    float notch = 80;  // how far one turn of the wheel scrolls

    void on_enable() override;
    void update() override;

    int columns() const { return columns_; }
    float scroll() const { return scroll_; }
    float max_scroll() const { return max_scroll_; }

private:
    void follow_pointer(float scale);
    void lay_out(pf::Vec2 design);
    void set_buttons_taking_taps(bool taking);

    int columns_ = 1;
    float scroll_ = 0, max_scroll_ = 0;
    bool pressed_ = false, dragging_ = false;
    float press_y_ = 0, press_scroll_ = 0;
};

}  // namespace game
