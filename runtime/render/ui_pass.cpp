/*
 * Draws the canvases as flat quads over the whole window, lowest sort order first. Each canvas
 * gets its own context; a walk down its object tree appends image and text vertices to the
 * context's run, which goes to the device when the picture changes and once more at the end of the
 * canvas. Depth testing is off, so the order of appending alone decides what lies on top.
 */
#include <algorithm>

#include "runtime/render/drawables.h"
#include "runtime/render/gl_device.h"
#include "runtime/render/text_layout.h"

namespace pf {

namespace {

// Two triangles that share the diagonal from lo to hi. The shader samples the font atlas for
// coverage 1 and the picture for coverage 0.
void append_quad(std::vector<FlatVertex>& out, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi, Color c,
                 float coverage) {
    FlatVertex a{lo, uv_lo, c, coverage}, b{{hi.x, lo.y}, {uv_hi.x, uv_lo.y}, c, coverage};
    FlatVertex d{hi, uv_hi, c, coverage}, e{{lo.x, hi.y}, {uv_lo.x, uv_hi.y}, c, coverage};
    out.insert(out.end(), {a, b, d, a, d, e});
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The largest rect of the texture's proportions that fits, centred: a square texture in a 200 by
// 100 rect becomes 100 by 100, with 50 left free on each side.
Rect fit_aspect(Rect r, const Texture& t) {
    Vec2 size = r.size();
    float aspect = float(t.width()) / float(std::max(1, t.height()));
    Vec2 fitted = size.x / size.y > aspect ? Vec2{size.y * aspect, size.y} : Vec2{size.x, size.x / aspect};
    Vec2 lo = r.center() - fitted * 0.5f;
    return {lo, lo + fitted};
}

// The widgets of a canvas in drawing order, gathered into as few draws as their pictures allow:
// text never breaks a run, a change of picture does.
struct UiContext {
    GlDevice& device;
    Vec2 screen;
    float scale;
    Mat4 pixels;
    std::vector<FlatVertex> run;
    GLuint run_picture = 0;  // 0: no picture in the run yet

    // Picture 0 stands for text, which joins whatever run is open. Picture 5, text, picture 5
    // stays one draw; a picture 7 after that flushes first. Append to the returned list at once,
    // since a later call may empty it.
    std::vector<FlatVertex>& vertices_for(GLuint picture) {
        if (picture && run_picture && picture != run_picture) flush();
        if (picture) run_picture = picture;
        return run;
    }
    void flush() {
        device.draw_flat(run, run_picture, pixels);
        run.clear();
        run_picture = 0;
    }
};

void draw_image(UiContext& ui, const Image& image, const Rect& rect) {
    Color c = image.color;
    if (const Button* b = image.object().get_component<Button>(); b && !b->interactable)
        c = times(c, b->disabled_tint);
    // Leaving here before asking for vertices also keeps an invisible image from breaking the run.
    if (c.a <= 0) return;
    const Texture* t = image.picture.get();
    Rect r = t && image.preserve_aspect ? fit_aspect(rect, *t) : rect;
    append_quad(ui.vertices_for(ui.device.texture_of(t)), r.min, r.max, {0, 0}, {1, 1}, c, 0);
}

void draw_text(UiContext& ui, const Text& text, const Rect& rect) {
    if (text.color.a <= 0 || text.text.empty()) return;
    int align = static_cast<int>(text.alignment);
    // The origin must sit on the edge that the layout aligns to: the left edge for 0, the centre
    // for 1, the right edge otherwise. Lines are centred on y = 0, so the rect's middle height
    // centres the block.
    float x = align == 0 ? rect.min.x : align == 1 ? rect.center().x : rect.max.x;
    // Clamped as a float, so that no size overflows the int it becomes.
    int pixel_size = int(std::clamp(text.font_size * ui.scale + 0.5f, 1.0f, float(k_max_font_size)));
    append_text(ui.vertices_for(0), text.text, text.font, pixel_size, align, {x, rect.center().y},
                text.color);
}

// An inactive object hides its whole subtree, a disabled component only itself. Parents are
// appended before their children and so lie beneath them. An object without a rect of its own
// draws into the full screen.
void draw_widgets(UiContext& ui, const Object& o) {
    if (!o.active_in_hierarchy()) return;
    const UiRect* rect = o.get_component<UiRect>();
    Rect r = rect ? rect->screen_rect(ui.screen) : Rect{{0, 0}, ui.screen};
    for (Component* c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* image = dynamic_cast<Image*>(c)) draw_image(ui, *image, r);
        if (auto* text = dynamic_cast<Text*>(c)) draw_text(ui, *text, r);
    }
    // A child with its own canvas is skipped, because draw_interface starts a separate walk at
    // each canvas it is given; going into it here would draw it twice and out of its sort order.
    for (Object* child : o.children())
        if (!child->get_component<Canvas>()) draw_widgets(ui, *child);
}

}  // namespace

void append_text(std::vector<FlatVertex>& out, const std::string& text, const std::string& font,
                 int pixel_size, int alignment, Vec2 origin, Color color) {
    for (const GlyphQuad& q : layout_text(text, font, pixel_size, alignment))
        append_quad(out, origin + q.min, origin + q.max, q.uv_min, q.uv_max, color, 1);
}

void draw_interface(GlDevice& device, const std::vector<Canvas*>& canvases, int width, int height) {
    std::vector<Canvas*> ordered = canvases;
    // Stable, so canvases of equal sort order keep the order they came in. The sort works on a
    // copy and leaves the caller's list alone.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Vec2 screen{float(width), float(height)};
    for (Canvas* canvas : ordered) {
        UiContext ui{device, screen, canvas->scale_for(screen), Mat4::pixels(screen.x, screen.y)};
        draw_widgets(ui, canvas->object());
        // Without this the vertices gathered since the last change of picture would be lost with
        // the context.
        ui.flush();
    }
    glDisable(GL_BLEND);
}

}  // namespace pf
