#pragma once
// Interface widgets. A Canvas lays its subtree out for a design resolution and scales it to the
// screen; every widget below it carries a UiRect that places it inside its parent by anchors.
// The object's own transform moves the rect (x, y in design pixels) and scales it about its pivot,
// so tweens of position and scale work on widgets too. Children draw over their parents, later
// siblings over earlier ones.

#include <string>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/tween_targets.h"

namespace pf {

template <class T>
class Describe;

class Canvas : public Component {
public:
    static void describe(Describe<Canvas>& d);
    Vec2 reference_resolution{1280, 720};
    // 0 scales by the width ratio, 1 by the height ratio, in between a blend of the two.
    float match_width_or_height = 0.5f;
    int sort_order = 0;
    // Design pixels to screen pixels for a screen of this size.
    float scale_for(Vec2 screen) const;
};

// Screen rectangle in pixels, origin at the bottom left.
struct Rect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiRect : public Component {
public:
    static void describe(Describe<UiRect>& d);
    // Fractions of the parent rect; equal min and max pin a point, different ones stretch.
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};  // design pixels, added to the anchors' span

    // Where this widget lies on a screen of that size (through its parents and its canvas).
    Rect screen_rect(Vec2 screen) const;
    Rect screen_rect() const;  // on the current screen
};

class Image : public Component, public AlphaTarget {
public:
    static void describe(Describe<Image>& d);
    Handle<Texture> picture;  // none: a plain rectangle of the colour
    Color color;
    bool preserve_aspect = false;
    float alpha() const override { return color.a; }
    void set_alpha(float a) override { color.a = a; }
};

class Text : public Component, public AlphaTarget {
public:
    static void describe(Describe<Text>& d);
    std::string text;
    std::string font;    // family name; empty: the default sans-serif (CJK falls back to a CJK font)
    int font_size = 24;  // design pixels
    Color color{0, 0, 0, 1};
    TextAlign alignment = TextAlign::Center;
    float alpha() const override { return color.a; }
    void set_alpha(float a) override { color.a = a; }
};

// A press and release inside the widget's rect (mouse or touch) clicks it: the method `method` is
// sent by name to `target` (every component of that object that has the method). A press on a
// point that a picture of a canvas with a higher sort order covers is not the button's.
class Button : public Component {
public:
    static void describe(Describe<Button>& d);
    void update() override;

    bool interactable = true;
    Handle<Object> target;
    std::string method;
    Color disabled_tint{0.6f, 0.6f, 0.6f, 1};

    void click();
    int click_count() const { return clicks_; }

private:
    void follow_touch(const input::Touch& t);
    int pressed_finger_ = -2;  // -1: the mouse
    int clicks_ = 0;
};

}  // namespace pf
