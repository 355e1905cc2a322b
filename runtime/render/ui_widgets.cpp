#include <cmath>

#include "platform/describe.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "runtime/input/input_state.h"

namespace pf {

void Canvas::describe(Describe<Canvas>& d) {
    d.field("Referenceresolution", &Canvas::reference_resolution)
        .field("Matchwidthorheight", &Canvas::match_width_or_height)
        .field("Sortorder", &Canvas::sort_order);
}

float Canvas::scale_for(Vec2 screen) const {
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
    // Blend in log space so that halving one side and doubling the other cancels out.
    float w = std::log2(screen.x / reference_resolution.x);
    float h = std::log2(screen.y / reference_resolution.y);
    return std::exp2(w + (h - w) * clamp01(match_width_or_height));
}

void UiRect::describe(Describe<UiRect>& d) {
    d.field("Anchormin", &UiRect::anchor_min)
        .field("Anchormax", &UiRect::anchor_max)
        .field("Pivot", &UiRect::pivot)
        .field("Size", &UiRect::size);
}

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

float canvas_scale(const Object& o, Vec2 screen) {
    const Canvas* canvas = o.get_component_in_parent<Canvas>();
    return canvas ? canvas->scale_for(screen) : 1;
}

// The rect the widget is laid out in: the nearest ancestor's rect, or the whole screen below a canvas.
Rect parent_rect(const Object& o, Vec2 screen) {
    for (const Object* p = o.parent(); p; p = p->parent()) {
        if (p->get_component<Canvas>()) return {{0, 0}, screen};
        if (const UiRect* r = p->get_component<UiRect>()) return r->screen_rect(screen);
    }
    return {{0, 0}, screen};
}
}  // namespace

Rect UiRect::screen_rect(Vec2 screen) const {
    const Object& o = object();
    if (o.get_component<Canvas>()) return {{0, 0}, screen};
    Rect p = parent_rect(o, screen);
    float scale = canvas_scale(o, screen);
    Vec2 a_min = p.min + mul(p.size(), anchor_min);
    Vec2 a_max = p.min + mul(p.size(), anchor_max);
    Vec3 s = o.local_scale();
    Vec2 span = mul(a_max - a_min + size * scale, {s.x, s.y});
    Vec3 offset = o.local_position();
    Vec2 pivot_at = a_min + mul(a_max - a_min, pivot) + Vec2{offset.x, offset.y} * scale;
    Vec2 lo = pivot_at - mul(span, pivot);
    return {lo, lo + span};
}

Rect UiRect::screen_rect() const { return screen_rect(screen::size()); }

void Image::describe(Describe<Image>& d) {
    d.field("Picture", &Image::picture)
        .field("Color", &Image::color)
        .field("Preserveaspect", &Image::preserve_aspect);
}

void Text::describe(Describe<Text>& d) {
    d.field("Text", &Text::text)
        .field("Font", &Text::font)
        .field("Fontsize", &Text::font_size)
        .between(1, k_max_font_size)
        .field("Color", &Text::color)
        .field("Alignment", &Text::alignment);
}

void Button::describe(Describe<Button>& d) {
    d.field("Interactable", &Button::interactable)
        .field("Target", &Button::target)
        .field("Method", &Button::method)
        .field("Disabledtint", &Button::disabled_tint);
    d.method("Click", &Button::click);
}

void Button::click() {
    ++clicks_;
    if (target && !method.empty()) target->send_message(method);
}

namespace {
bool inside(const Object& o, Vec2 point) {
    const UiRect* r = o.get_component<UiRect>();
    return r && r->screen_rect().contains(point);
}

// A picture of a canvas drawn over the button's own (a higher sort order) lies under `point`: a
// press there belongs to what is on top (a popup and its shade), not to the buttons beneath it.
bool covered_from_above(const Object& button, Vec2 point) {
    const Canvas* own = button.get_component_in_parent<Canvas>();
    for (Object* root : button.world().roots())
        for (Canvas* canvas : root->get_components_in_children<Canvas>()) {
            if (canvas == own || !canvas->enabled() || (own && canvas->sort_order <= own->sort_order))
                continue;
            for (Image* image : canvas->object().get_components_in_children<Image>())
                if (image->enabled() && image->color.a > 0 && inside(image->object(), point)) return true;
        }
    return false;
}

bool press_begins_on(const Object& button, Vec2 point) {
    return inside(button, point) && !covered_from_above(button, point);
}
}  // namespace

// A click is a press that began on the button and ended on it. While fingers are down the touches
// decide (the window also reports a touch as the mouse, which must not click twice).
void Button::update() {
    if (!interactable) {
        pressed_finger_ = -2;
        return;
    }
    if (input::touch_count() > 0) {
        for (int i = 0; i < input::touch_count(); ++i) follow_touch(input::touch(i));
        return;
    }
    if (input::mouse_button_down(0) && press_begins_on(object(), input::mouse_position()))
        pressed_finger_ = -1;
    if (pressed_finger_ == -1 && input::mouse_button_up(0)) {
        pressed_finger_ = -2;
        if (inside(object(), input::mouse_position())) click();
    }
}

void Button::follow_touch(const input::Touch& t) {
    if (t.phase == input::TouchPhase::Began && press_begins_on(object(), t.position))
        pressed_finger_ = t.finger_id;
    if (t.finger_id != pressed_finger_) return;
    if (t.phase == input::TouchPhase::Canceled) pressed_finger_ = -2;
    if (t.phase == input::TouchPhase::Ended) {
        pressed_finger_ = -2;
        if (inside(object(), t.position)) click();
    }
}

}  // namespace pf
