// The window run loop as the executable uses it: a screenshot at a time, headless, and size flags.

#include <gtest/gtest.h>

#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/window.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

TEST(WindowSizeTest, ParsesWidthByHeightAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    for (Case c : {Case{"1280x720", true, 1280, 720}, Case{"800X600", true, 800, 600},
                   Case{"1280", false, 0, 0}, Case{"x720", false, 0, 0}, Case{"1280x720x3", false, 0, 0},
                   Case{"-5x10", false, 0, 0}, Case{"1280x720 ", false, 0, 0}, Case{"", false, 0, 0}}) {
        WindowOptions o;
        o.width = o.height = 1;
        EXPECT_EQ(parse_window_size(c.text, o), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ((std::pair{o.width, o.height}), (std::pair{c.width, c.height})) << c.text;
        else
            EXPECT_EQ(o.width, 1) << c.text;
    }
}

using WindowRunTest = test_support::SceneTest;

// The picture is the window's: its size, top row first, opaque under a see-through strip of the
// interface, at any resolution of the scene and under a motion blur of a still picture.
TEST_F(WindowRunTest, ScreenshotAtATimeIsWrittenAsPng) {
    std::string why;
    if (!SharedGl::get().context) GTEST_SKIP() << "no OpenGL 3.3 context: " << SharedGl::get().why;
    Object* cam = world.create_object("Camera");
    auto* camera = cam->add_component<Camera>();
    camera->clear_flags = ClearFlags::Color;
    camera->background_color = {0, 1, 0};
    Object* canvas = world.create_object("Canvas");
    canvas->add_component<Canvas>()->reference_resolution = {96, 64};
    Object* strip = world.create_object("Strip", canvas);
    strip->add_component<UiRect>()->size = {96, 16};
    strip->set_local_position({0, 24, 0});  // the top 16 rows
    strip->add_component<Image>()->color = {1, 0, 0, 0.5f};
    struct Case {
        float scene_resolution, blur;
    };
    for (auto [scene_resolution, blur] : {Case{0, 0}, Case{0.5f, 0}, Case{0, 0.5f}}) {
        render::set_motion_blur_amount(blur);
        int frames = 0;
        WindowOptions o;
        o.width = 96;
        o.height = 64;
        o.sound = false;
        o.scene_resolution = scene_resolution;
        o.screenshot_path = (std::filesystem::temp_directory_path() / "coaster_window_test.png").string();
        o.screenshot_at = float(world.clock().unscaled_time) + 0.5f;
        o.before_frame = [&](World&) { ++frames; };
        ASSERT_EQ(run_window(world, o), 0);
        render::set_motion_blur_amount(0);
        if (scene_resolution == 0 && blur == 0) {
            EXPECT_EQ(frames, 30);  // fixed 1/60 s frames up to 0.5 s
        }
        int w = 0, h = 0, n = 0;
        unsigned char* png = stbi_load(o.screenshot_path.c_str(), &w, &h, &n, 4);
        ASSERT_TRUE(png);
        EXPECT_EQ(w, 96);
        EXPECT_EQ(h, 64);
        const unsigned char* top = png;
        const unsigned char* bottom = png + (h - 1) * w * 4;
        EXPECT_NEAR(top[0], 128, 2) << scene_resolution << " " << blur;  // half red over green
        EXPECT_NEAR(top[1], 128, 2) << scene_resolution << " " << blur;
        EXPECT_EQ(top[3], 255) << scene_resolution << " " << blur;
        EXPECT_EQ(bottom[0], 0) << scene_resolution << " " << blur;  // green
        EXPECT_EQ(bottom[1], 255) << scene_resolution << " " << blur;
        EXPECT_EQ(bottom[3], 255) << scene_resolution << " " << blur;
        stbi_image_free(png);
        std::filesystem::remove(o.screenshot_path);
    }

    WindowOptions o;
    o.sound = false;
    o.screenshot_path = "/nonexistent-folder/shot.png";
    EXPECT_NE(run_window(world, o), 0);
}

}  // namespace
}  // namespace pf::test
