// Pixels of tiny scenes drawn offscreen: cameras, sky, lit meshes, layers, alpha, motion blur.

#include <cmath>

#include "render_fixture.h"

namespace pf::test {
namespace {

constexpr Color k_red{1, 0, 0}, k_blue{0, 0, 1}, k_green{0, 1, 0};

// Tests that draw the scene smaller leave the shared device at full resolution for the next.
class DrawingTest : public RenderTest {
protected:
    void TearDown() override {
        if (SharedGl::get().device) SharedGl::get().device->set_scene_resolution(1);
        RenderTest::TearDown();
    }
};

TEST_F(DrawingTest, RedBoxBeforePerspectiveCameraOverBlueSky) {
    PF_NEED_GL();
    add_camera({0, 0, -5});
    render::set_sky(sky_of(k_blue));
    add_box({0, 0, 0}, k_red, ShaderKind::Lit);
    frame();
    Color c = centre();
    EXPECT_GT(c.r, 0.3f);
    EXPECT_LT(c.g, 0.05f);
    EXPECT_LT(c.b, 0.05f);
    for (auto [x, y] : {std::pair{0, 0}, {k_width - 1, 0}, {0, k_height - 1}, {k_width - 1, k_height - 1}})
        EXPECT_TRUE(near_color(pixel(x, y), k_blue)) << "corner " << x << "," << y;
}

TEST_F(DrawingTest, OrthographicInterfaceCameraDrawsOverTheScene) {
    PF_NEED_GL();
    Camera* scene = add_camera({0, 0, -5});
    scene->culling_mask = ~(1 << 5);
    render::set_sky(sky_of(k_blue));
    add_box({0, 0, 0}, k_red);
    Camera* ui = add_camera({0, 0, -100}, true);
    ui->depth = 1;
    ui->clear_flags = ClearFlags::Depth;
    ui->culling_mask = 1 << 5;
    ui->orthographic_size = 1;
    MeshRenderer* panel = add_box({0, 0, -90}, k_green);
    panel->object().set_layer(5);
    panel->object().set_local_scale({0.5f, 0.5f, 0.5f});
    frame();
    EXPECT_TRUE(near_color(centre(), k_green));
    EXPECT_TRUE(near_color(pixel(0, 0), k_blue));
    // Each camera sees only its layers: hide the panel's layer from the interface camera.
    ui->culling_mask = 0;
    frame();
    EXPECT_TRUE(near_color(centre(), k_red));
}

TEST_F(DrawingTest, ClearToColorAndDisabledRendererIsHidden) {
    PF_NEED_GL();
    Camera* camera = add_camera({0, 0, -5});
    camera->clear_flags = ClearFlags::Color;
    camera->background_color = k_green;
    MeshRenderer* box = add_box({0, 0, 0}, k_red);
    box->set_enabled(false);
    frame();
    EXPECT_TRUE(near_color(centre(), k_green));
}

TEST_F(DrawingTest, TextureOffsetScrollsTheTexture) {
    PF_NEED_GL();
    add_camera({0, 0, -1.2f});
    Texture stripes("stripes", 2, 1);
    stripes.smooth = false;
    stripes.set_pixel(0, 0, k_red);
    stripes.set_pixel(1, 0, k_blue);
    MeshRenderer* box = add_box({0, 0, 0}, {1, 1, 1});
    box->material()->texture = &stripes;
    box->material()->texture_offset = {0.25f, 0};
    frame();
    Color before = centre();
    box->material()->texture_offset = {0.75f, 0};
    frame();
    EXPECT_FALSE(near_color(before, centre()));
}

TEST_F(DrawingTest, MotionBlurBlendsWithThePreviousFrame) {
    PF_NEED_GL();
    Camera* camera = add_camera({0, 0, -5});
    camera->clear_flags = ClearFlags::Color;
    camera->background_color = k_red;
    render::set_motion_blur_amount(0.5f);
    frame();
    camera->background_color = k_blue;
    frame();
    Color c = centre();
    render::set_motion_blur_amount(0);
    EXPECT_NEAR(c.r, 0.5f, 0.05f);
    EXPECT_NEAR(c.b, 0.5f, 0.05f);
    frame();
    EXPECT_TRUE(near_color(centre(), k_blue));
}

// The sky fills what the opaque meshes leave empty and shows through the see-through ones.
TEST_F(DrawingTest, SkyBehindOpaqueMeshesAndThroughSeeThroughOnes) {
    PF_NEED_GL();
    add_camera({0, 0, -5});
    add_box({-1.2f, 0, 0}, k_red);
    add_box({1.2f, 0, 0}, k_green)->set_alpha(0.5f);
    Texture blue("blue", 1, 1);
    blue.set_pixel(0, 0, k_blue);
    Material* panorama = sky_of({1, 1, 1});
    panorama->texture = &blue;
    for (Material* sky : {sky_of(k_blue), panorama}) {
        render::set_sky(sky);
        frame();
        const char* kind = sky->texture ? "panorama" : "gradient";
        EXPECT_TRUE(near_color(pixel(k_width / 2 - 10, k_height / 2), k_red)) << kind;
        EXPECT_TRUE(near_color(pixel(k_width / 2 + 10, k_height / 2), {0, 0.5f, 0.5f})) << kind;
        EXPECT_TRUE(near_color(pixel(0, 0), k_blue)) << kind;
    }
}

// Looking straight up and straight down shows the zenith and the ground of each kind of sky.
// What a sky camera draws fades into the sky's horizon colour from 40 % of its far clip to the far
// clip; a camera that clears to a colour, or an orthographic one, draws without fog. An atmosphere
// gives the fog its own colour and distances, its end held at the far clip.
TEST_F(DrawingTest, SkyCamerasFadeFarMeshesIntoTheHorizon) {
    PF_NEED_GL();
    struct Air {
        bool present;
        float start, end;
    };
    constexpr Air none{false, 0, 0};
    struct Case {
        float depth;  // of the box's front face, with the far clip at 100
        ClearFlags clear;
        bool orthographic;
        Air air;
        float fog;  // the share of the fog colour expected
    } cases[] = {{10, ClearFlags::Sky, false, none, 0},
                 {30, ClearFlags::Sky, false, none, 0},
                 {70, ClearFlags::Sky, false, none, 0.5f},
                 {97, ClearFlags::Sky, false, none, 0.95f},
                 {97, ClearFlags::Color, false, none, 0},
                 {97, ClearFlags::Sky, true, none, 0},
                 {15, ClearFlags::Sky, false, {true, 20, 60}, 0},
                 {40, ClearFlags::Sky, false, {true, 20, 60}, 0.5f},
                 {70, ClearFlags::Sky, false, {true, 20, 60}, 1},
                 {50, ClearFlags::Sky, false, {true, 0, 400}, 0.5f},
                 {40, ClearFlags::Color, false, {true, 20, 60}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << (c.orthographic ? " orthographic" : "")
                                        << (c.air.present ? " atmosphere" : ""));
        Camera* camera = add_camera({0, 0, 0}, c.orthographic);
        camera->far_clip = 100;
        camera->clear_flags = c.clear;
        camera->background_color = k_blue;
        camera->orthographic_size = 2;
        Material* sky = sky_of(k_blue);
        // The fog colour is green: the sky's horizon, or the atmosphere's own over a blue horizon.
        sky->horizon_color = c.air.present ? k_blue : k_green;
        render::set_sky(sky);
        if (c.air.present) {
            auto* air = world.create_object("Air")->add_component<Atmosphere>();
            air->fog_color = k_green;
            air->fog_start = c.air.start;
            air->fog_end = c.air.end;
        }
        MeshRenderer* box = add_box({0, 0, c.depth + 1}, k_red);
        box->object().set_local_scale({c.depth, c.depth, 2});
        frame();
        const Color p = centre();
        EXPECT_NEAR(p.g, c.fog, 0.06f);
        EXPECT_NEAR(p.r, 1 - c.fog, 0.06f);
        world.clear_scene();
    }
}

// An atmosphere sets the ambient light and tints the sun's.
TEST_F(DrawingTest, AnAtmosphereSetsTheAmbientAndTintsTheSun) {
    PF_NEED_GL();
    struct Case {
        const char* name;
        Color tint, ambient;
        Color expected;  // of a white lit box facing the sun
    } cases[] = {{"sun only", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
                 {"tinted sun", {1, 0.5f, 0}, {0, 0, 0}, {1, 0.5f, 0}},
                 {"ambient only", {0, 0, 0}, {0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, 0.6f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add_camera({0, 0, -5});
        render::set_sky(sky_of(k_blue));
        Object* sun = world.create_object("Sun");
        sun->add_component<Light>()->color = {1, 1, 1};  // shines along +z, at the box's face
        auto* air = world.create_object("Air")->add_component<Atmosphere>();
        air->light_tint = c.tint;
        air->ambient = c.ambient;
        add_box({0, 0, 0}, {1, 1, 1}, ShaderKind::Lit);
        frame();
        const Color p = centre();
        EXPECT_NEAR(p.r, c.expected.r, 0.03f);
        EXPECT_NEAR(p.g, c.expected.g, 0.03f);
        EXPECT_NEAR(p.b, c.expected.b, 0.03f);
        world.clear_scene();
    }
}

TEST_F(DrawingTest, GradientAndPanoramaSkiesByViewHeight) {
    PF_NEED_GL();
    Camera* camera = add_camera({0, 0, 0});
    Texture panorama("panorama", 4, 2);
    panorama.smooth = false;
    panorama.repeat = false;
    for (int x = 0; x < 4; ++x) {
        panorama.set_pixel(x, 0, k_red);   // straight down
        panorama.set_pixel(x, 1, k_blue);  // straight up
    }
    Material* gradient = sky_of({1, 1, 1});
    gradient->color = k_blue;
    gradient->ground_color = k_green;
    Material* pictured = sky_of({1, 1, 1});
    pictured->texture = &panorama;
    struct Case {
        const char* name;
        Material* sky;
        Color up, down;
    };
    for (const Case& c :
         {Case{"gradient", gradient, k_blue, k_green}, Case{"panorama", pictured, k_blue, k_red}}) {
        render::set_sky(c.sky);
        camera->object().set_euler_angles({-89, 0, 0});
        frame();
        EXPECT_TRUE(near_color(centre(), c.up)) << c.name;
        camera->object().set_euler_angles({89, 0, 0});
        frame();
        EXPECT_TRUE(near_color(centre(), c.down)) << c.name;
    }
}

// The panorama runs once around the horizon: u from behind the camera through its left, the front
// and its right; each quarter of the picture shows in its own direction.
TEST_F(DrawingTest, PanoramaSkyRunsOnceAroundTheHorizon) {
    PF_NEED_GL();
    Camera* camera = add_camera({0, 0, 0});
    const Color quarters[4] = {k_red, k_green, k_blue, {1, 1, 0}};
    Texture panorama("panorama", 4, 3);
    panorama.smooth = false;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) panorama.set_pixel(x, y, quarters[x]);
    Material* sky = sky_of({1, 1, 1});
    sky->texture = &panorama;
    render::set_sky(sky);
    struct Case {
        float yaw;  // degrees, to the right
        int quarter;
    };
    for (Case c : {Case{22.5f, 2}, Case{112.5f, 3}, Case{-67.5f, 1}, Case{-157.5f, 0}}) {
        camera->object().set_euler_angles({0, c.yaw, 0});
        frame();
        EXPECT_TRUE(near_color(centre(), quarters[c.quarter])) << "yaw " << c.yaw;
    }
}

// Drawn at a lower scene resolution, the scene keeps its place and its motion blur in the frame, the
// frame keeps its size, and the interface stays sharp: a two-pixel line covers exactly its pixels.
TEST_F(DrawingTest, LowerSceneResolutionKeepsThePictureAndTheInterfaceSharp) {
    PF_NEED_GL();
    GlDevice& device = *SharedGl::get().device;
    Camera* camera = add_camera({0, 0, -5});
    render::set_sky(sky_of(k_blue));
    add_box({0, 0, 0}, k_red);
    Object* canvas = world.create_object("Canvas");
    canvas->add_component<Canvas>()->reference_resolution = {float(k_width), float(k_height)};
    Object* line = world.create_object("Line", canvas);
    line->add_component<UiRect>()->size = {2, float(k_height)};
    line->set_local_position({-12, 0, 0});
    line->add_component<Image>()->color = k_green;
    const int line_x = k_width / 2 - 12;
    for (float fraction : {1.0f, 0.5f, 0.3f}) {
        device.set_scene_resolution(fraction);
        frame();
        ASSERT_EQ(pixels.size(), size_t(k_width) * k_height * 4) << fraction;
        EXPECT_TRUE(near_color(centre(), k_red)) << fraction;
        EXPECT_TRUE(near_color(pixel(k_width - 1, k_height - 1), k_blue)) << fraction;
        EXPECT_TRUE(near_color(pixel(line_x - 1, 4), k_green)) << fraction;
        EXPECT_TRUE(near_color(pixel(line_x, 4), k_green)) << fraction;
        EXPECT_TRUE(near_color(pixel(line_x - 2, 4), k_blue)) << fraction;
        EXPECT_TRUE(near_color(pixel(line_x + 1, 4), k_blue)) << fraction;
        camera->clear_flags = ClearFlags::Color;
        camera->background_color = k_blue;
        render::set_motion_blur_amount(0.5f);
        frame();
        camera->background_color = k_green;
        frame();
        render::set_motion_blur_amount(0);
        EXPECT_TRUE(near_color(centre(), k_red)) << fraction;
        EXPECT_TRUE(near_color(pixel(k_width - 1, k_height - 1), {0, 0.5f, 0.5f})) << fraction;
        camera->clear_flags = ClearFlags::Sky;
    }
}

// A scene drawn smaller is filtered as it is scaled up: across the box's edges the frame passes
// through blends of red and blue over about as many pixels as one scene pixel covers, instead of
// jumping from one to the other in blocks. At full resolution the edges stay hard.
TEST_F(DrawingTest, ASmallerSceneIsFilteredWhenScaledUp) {
    PF_NEED_GL();
    GlDevice& device = *SharedGl::get().device;
    add_camera({0, 0, -5});
    render::set_sky(sky_of(k_blue));
    add_box({0, 0, 0}, k_red);
    for (bool blurred : {false, true}) {
        render::set_motion_blur_amount(blurred ? 0.5f : 0);
        for (float fraction : {1.0f, 0.5f, 0.25f}) {
            device.set_scene_resolution(fraction);
            frame();
            frame();
            int blends = 0, red = 0;
            for (int x = 0; x < k_width; ++x) {
                Color c = pixel(x, k_height / 2);
                if (near_color(c, k_red))
                    ++red;
                else if (!near_color(c, k_blue))
                    ++blends;
            }
            const int scene_pixel = int(std::lround(1 / fraction));
            EXPECT_GT(red, 0) << fraction << " blurred " << blurred;
            if (fraction == 1.0f) {
                EXPECT_EQ(blends, 0) << "blurred " << blurred;
            } else {
                EXPECT_GE(blends, 2) << fraction << " blurred " << blurred;
                EXPECT_LE(blends, 2 * scene_pixel) << fraction << " blurred " << blurred;
            }
        }
    }
    render::set_motion_blur_amount(0);
}

// An orthographic camera drawn last over the scene, clearing only the depth, shows the interface: at
// any resolution of the scene its edges stay hard, it keeps its place, and the motion blur leaves
// it alone. A camera drawn over it that is not such a camera keeps both in the scene.
TEST_F(DrawingTest, AnInterfaceCameraIsDrawnAtTheFramesResolution) {
    PF_NEED_GL();
    GlDevice& device = *SharedGl::get().device;
    Camera* scene = add_camera({0, 0, -5});
    scene->culling_mask = ~(1 << 5);
    render::set_sky(sky_of(k_blue));
    Camera* ui = add_camera({0, 0, -100}, true);
    ui->depth = 1;
    ui->clear_flags = ClearFlags::Depth;
    ui->culling_mask = 1 << 5;
    ui->orthographic_size = 1;
    // A bar 0.5 units wide from the left edge: a quarter of the frame's width.
    MeshRenderer* bar = add_box({-0.75f * k_width / k_height - 0.001f, 0, -90}, k_green);
    bar->object().set_layer(5);
    bar->object().set_local_scale({0.5f * k_width / k_height, 2.5f, 0.1f});
    auto blends_in_row = [&](int& green) {
        int blends = 0;
        green = 0;
        for (int x = 0; x < k_width; ++x) {
            Color c = pixel(x, k_height / 2);
            if (near_color(c, k_green))
                ++green;
            else if (!near_color(c, k_blue))
                ++blends;
        }
        return blends;
    };
    for (bool blurred : {false, true})
        for (float fraction : {1.0f, 0.5f, 0.25f}) {
            render::set_motion_blur_amount(blurred ? 0.5f : 0);
            device.set_scene_resolution(fraction);
            bar->object().set_local_position({-0.75f * k_width / k_height - 0.001f, 0, -90});
            frame();
            // The bar moves by a quarter of the frame: with blur on it would leave a ghost behind.
            bar->object().set_local_position({-0.25f * k_width / k_height - 0.001f, 0, -90});
            frame();
            int green = 0;
            EXPECT_EQ(blends_in_row(green), 0) << fraction << " blurred " << blurred;
            EXPECT_EQ(green, k_width / 4) << fraction << " blurred " << blurred;
            EXPECT_TRUE(near_color(pixel(k_width / 4 + 1, k_height / 2), k_green)) << fraction;
            EXPECT_TRUE(near_color(pixel(k_width / 8, k_height / 2), k_blue)) << fraction;
        }
    render::set_motion_blur_amount(0);
    // A camera over it that is perspective, or orthographic but keeping the depth: all three belong
    // to the scene, which is filtered when smaller.
    Camera* over = add_camera({0, 0, -5});
    over->depth = 2;
    over->culling_mask = 0;
    device.set_scene_resolution(0.25f);
    for (auto [orthographic, clear] : {std::pair{false, ClearFlags::Depth}, {true, ClearFlags::Nothing}}) {
        over->orthographic = orthographic;
        over->clear_flags = clear;
        frame();
        int green = 0;
        EXPECT_GT(blends_in_row(green), 0) << orthographic;
    }
}

// What is drawn over the frame blends its colour and leaves no see-through hole in the picture, at
// any resolution of the scene.
TEST_F(DrawingTest, FrameStaysOpaqueUnderSeeThroughMeshesAndImages) {
    PF_NEED_GL();
    GlDevice& device = *SharedGl::get().device;
    add_camera({0, 0, -5});
    render::set_sky(sky_of(k_blue));
    add_box({0, 0, 0}, k_red)->set_alpha(0.5f);
    Object* canvas = world.create_object("Canvas");
    canvas->add_component<Canvas>()->reference_resolution = {float(k_width), float(k_height)};
    Object* picture = world.create_object("Picture", canvas);
    picture->add_component<UiRect>()->size = {float(k_width), 10};
    picture->add_component<Image>()->color = {0, 1, 0, 0.5f};
    for (float fraction : {1.0f, 0.5f}) {
        device.set_scene_resolution(fraction);
        frame();
        EXPECT_TRUE(near_color(centre(), {0.25f, 0.5f, 0.25f})) << fraction;  // red over blue, then green
        for (size_t i = 3; i < pixels.size(); i += 4)
            ASSERT_EQ(pixels[i], 255) << fraction << " pixel " << i / 4;
    }
}

// alpha 0 hides and alpha 1 shows, for each kind of thing that fades.
TEST_F(DrawingTest, AlphaZeroHidesAlphaOneShows) {
    PF_NEED_GL();
    Camera* camera = add_camera({0, 0, -5});
    camera->clear_flags = ClearFlags::Color;
    camera->background_color = {0, 0, 0};
    MeshRenderer* box = add_box({0, 0, 0}, k_red);
    Object* canvas = world.create_object("Canvas");
    canvas->add_component<Canvas>()->reference_resolution = {64, 48};
    Object* picture = world.create_object("Picture", canvas);
    picture->add_component<UiRect>()->size = {20, 20};
    Image* image = picture->add_component<Image>();
    image->color = k_green;
    struct Case {
        const char* name;
        std::function<void(float)> set_alpha;
        Color shown;
    };
    std::vector<Case> cases = {
        {"mesh renderer", [&](float a) { box->set_alpha(a); }, k_red},
        {"image", [&](float a) { image->set_alpha(a); }, k_green},
    };
    for (auto& c : cases) {
        box->set_alpha(0);
        image->set_alpha(0);
        frame();
        EXPECT_TRUE(near_color(centre(), {0, 0, 0})) << c.name;
        c.set_alpha(1);
        frame();
        EXPECT_TRUE(near_color(centre(), c.shown)) << c.name;
        c.set_alpha(0.5f);
        frame();
        EXPECT_NEAR(std::max(centre().r, centre().g), 0.5f, 0.06f) << c.name;
    }
}

// Still copies of one mesh are merged into one buffer after a repeat; the picture stays the same,
// and a copy that moves afterwards is drawn where it went.
TEST_F(DrawingTest, StillLitBoxesLookTheSameOnceMergedAndFollowAMove) {
    PF_NEED_GL();
    add_camera({0, 0, -5});
    render::set_sky(sky_of(k_blue));
    MeshRenderer* left = add_box({-1, 0, 0}, k_red, ShaderKind::Lit);
    add_box({1, 0, 0}, k_green, ShaderKind::Lit);
    frame();
    std::vector<uint8_t> first = pixels;
    frame();
    frame();
    ASSERT_EQ(first.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) ASSERT_NEAR(int(first[i]), int(pixels[i]), 1) << "byte " << i;
    int left_x = k_width / 2 - 10;
    EXPECT_GT(pixel(left_x, k_height / 2).r, 0.3f);
    left->object().set_position({-1, 5, 0});
    frame();
    frame();
    EXPECT_TRUE(near_color(pixel(left_x, k_height / 2), k_blue));
}

}  // namespace
}  // namespace pf::test
