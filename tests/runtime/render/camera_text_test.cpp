// Cameras as the game uses them to find things (rays, screen points) and text drawing with system
// fonts, Latin and CJK.

#include "render_fixture.h"
#include "runtime/render/font_library.h"

namespace pf::test {
namespace {

class CameraTest : public RenderTest {};

TEST_F(CameraTest, ScreenToWorldRoundTrip) {
    struct Case {
        bool orthographic;
        Vec2 viewport_position, viewport_size;
        Vec3 screen;
    };
    // The third screen coordinate is a depth, which must come back too. The last viewport starts
    // at half the frame and has half its size, which shows up an offset or size applied in only
    // one direction.
    const Case cases[] = {
        {false, {0, 0}, {1, 1}, {32, 24, 5}},
        {false, {0, 0}, {1, 1}, {3, 40, 50}},
        {true, {0, 0}, {1, 1}, {10, 5, 2}},
        {false, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 40, 7}},
    };
    // Placed off the origin and turned about two axes, so that an error in position or rotation
    // does not cancel out.
    Camera* camera = add_camera({1, 2, -3}, false);
    camera->object().set_euler_angles({10, 30, 0});
    for (const Case& c : cases) {
        camera->orthographic = c.orthographic;
        camera->viewport_position = c.viewport_position;
        camera->viewport_size = c.viewport_size;
        Vec3 world_point = camera->screen_to_world_point(c.screen);
        Vec3 back = camera->world_to_screen_point(world_point);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3) << c.orthographic;
        EXPECT_NEAR(back.y, c.screen.y, 1e-3);
        EXPECT_NEAR(back.z, c.screen.z, 1e-3);
        Ray ray = camera->screen_point_to_ray({c.screen.x, c.screen.y});
        // Wherever a point lies along the ray it must project to the same screen x and y. Its
        // depth is not that of the case, so z is not compared.
        Vec3 on_ray = camera->world_to_screen_point(ray.point(3));
        EXPECT_NEAR(on_ray.x, c.screen.x, 1e-2);
        EXPECT_NEAR(on_ray.y, c.screen.y, 1e-2);
    }
}

// Slab test of a ray against an axis-aligned unit box around `centre`.
bool ray_hits_box(const Ray& r, Vec3 centre) {
    // Starting at 0 rules out boxes behind the ray's origin. The interval then shrinks with each
    // axis to the part of the ray inside all slabs so far.
    float t_min = 0, t_max = 1e9f;
    for (int axis = 0; axis < 3; ++axis) {
        float lo = centre[axis] - 0.5f, hi = centre[axis] + 0.5f;
        // Nearly parallel to this slab the division would blow up. Such a ray stays between the
        // two faces or outside them, so its origin decides.
        if (std::abs(r.direction[axis]) < 1e-6f) {
            if (r.origin[axis] < lo || r.origin[axis] > hi) return false;
            continue;
        }
        // With origin -6, direction 1 and a box centred at 0, the slab spans -0.5 to 0.5 and gives
        // a = 5.5 and b = 6.5. A negative direction swaps the two, hence the min and max below.
        float a = (lo - r.origin[axis]) / r.direction[axis], b = (hi - r.origin[axis]) / r.direction[axis];
        t_min = std::max(t_min, std::min(a, b));
        t_max = std::min(t_max, std::max(a, b));
    }
    return t_min <= t_max;
}

TEST_F(CameraTest, RayThroughAScreenPointHitsTheObjectDrawnThere) {
    PF_NEED_GL();
    Camera* camera = add_camera({0, 1, -6});
    camera->clear_flags = ClearFlags::Color;
    camera->background_color = {0, 0, 0};
    const Vec3 centres[] = {{-1.5f, 0, 0}, {1.5f, 1, 0}, {0, 2, 2}};
    // One pure channel for each box, so a pixel's colour tells which box was drawn there, and the
    // black background matches none.
    const Color colors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) add_box(centres[i], colors[i]);
    frame();
    // Counts the pixels compared, so the test cannot pass on a picture in which hardly a box was
    // found.
    int checked = 0;
    for (int y = 2; y < k_height; y += 4)
        for (int x = 2; x < k_width; x += 4) {
            Color drawn = pixel(x, y);
            // The half moves from the pixel's corner to its middle, the point its colour stands
            // for.
            Ray ray = camera->screen_point_to_ray({x + 0.5f, y + 0.5f});
            for (int i = 0; i < 3; ++i)
                if (near_color(drawn, colors[i])) {
                    EXPECT_TRUE(ray_hits_box(ray, centres[i])) << x << "," << y;
                    ++checked;
                }
        }
    EXPECT_GT(checked, 10);
}

class TextTest : public RenderTest {
protected:
    // Makes a camera and a canvas on every call, so a test calls it once and then changes the
    // returned text.
    Text* add_text(const std::string& s) {
        Camera* camera = add_camera({0, 0, -5});
        camera->clear_flags = ClearFlags::Color;
        camera->background_color = {0, 0, 0};
        Object* canvas = world.create_object("Canvas");
        // With the reference resolution equal to the frame's, one canvas unit is one pixel, and
        // the label fills the frame.
        canvas->add_component<Canvas>()->reference_resolution = {float(k_width), float(k_height)};
        Object* o = world.create_object("Label", canvas);
        o->add_component<UiRect>()->size = {float(k_width), float(k_height)};
        Text* t = o->add_component<Text>();
        t->text = s;
        t->font_size = 32;
        t->color = {1, 1, 1};
        return t;
    }
    // Steps over four bytes a pixel and reads only the first, which is enough for white text on
    // black. Faint glyph edges, at 128 or below, do not count.
    int lit_pixels() const {
        int n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) n += pixels[i] > 128;
        return n;
    }
};

TEST_F(TextTest, LatinAndCjkTextDrawRealGlyphs) {
    PF_NEED_GL();
    // Each character must come from an installed font that has it, not a missing-glyph box.
    for (uint32_t c : {uint32_t('A'), uint32_t(0x4E2D), uint32_t(0x6587)})
        EXPECT_FALSE(FontLibrary::global().font_file_for("", c).empty()) << c;
    Text* text = add_text("Ag");
    frame();
    EXPECT_GT(lit_pixels(), 20);
    std::vector<std::vector<uint8_t>> drawn;
    for (const char* s : {"中", "文"}) {
        text->text = s;
        frame();
        EXPECT_GT(lit_pixels(), 20) << s;
        // Keeps a copy, as the next frame replaces the pixels.
        drawn.push_back(pixels);
    }
    // Two different characters look different (missing-glyph boxes would be identical).
    EXPECT_NE(drawn[0], drawn[1]);
}

TEST_F(TextTest, AlphaZeroHidesTextAndAlphaOneShowsIt) {
    PF_NEED_GL();
    Text* text = add_text("Hi");
    text->set_alpha(0);
    frame();
    EXPECT_EQ(lit_pixels(), 0);
    // The same text must now appear, which shows that the zero above came from the alpha and not
    // from text that never draws.
    text->set_alpha(1);
    frame();
    EXPECT_GT(lit_pixels(), 10);
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    // The three bytes carry 0x4, 0x38 and 0x2D: 0x4000 + 0xE00 + 0x2D = 0x4E2D.
    EXPECT_EQ(decode_utf8("a\xE4\xB8\xAD"), (std::vector<uint32_t>{'a', 0x4E2D}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(decode_utf8("\xFF"
                          "b"),
              (std::vector<uint32_t>{0xFFFD, 'b'}));
    // A sequence cut off before its third byte gives one replacement for each byte, not one for
    // the whole.
    EXPECT_EQ(decode_utf8("\xE4\xB8"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace pf::test
