// Screen adaptation: the multiplier and its rounding, the corrections of listed objects by property,
// direction and strength, `adjustToScreen`, and what happens without a usable interface camera.

#include <gtest/gtest.h>

#include <string>

#include "level_ui/uiresolutionset.h"
#include "platform/camera.h"
#include "tests/support/scene_context.h"

namespace {

class Adaptation : public test_support::SceneTest {
protected:
    pf::Camera* camera = nullptr;

    Adaptation() {
        pf::Object* cam = world.create_object("UICamera");
        camera = cam->add_component<pf::Camera>();
        camera->orthographic = true;
    }

    pf::Object* thing(pf::Vec3 position, pf::Vec3 euler, pf::Vec3 scale) {
        pf::Object* o = world.create_object("Thing");
        o->set_position(position);
        o->set_local_euler_angles(euler);
        o->set_local_scale(scale);
        return o;
    }

    // Adapts on a `w` x `h` screen for the design 1280 x 720 with `entries`.
    UIResolutionSet* adapt(int w, int h, std::vector<ObjectCustom> entries, bool with_camera = true) {
        set_screen_size(w, h);
        pf::Object* holder = world.create_object("Adaptation");
        holder->set_active(false);
        auto* set = holder->add_component<UIResolutionSet>();
        if (with_camera) set->UICamera = camera;
        set->DefaultRes = {1280, 720};
        set->UIObjects = std::move(entries);
        holder->set_active(true);
        return set;
    }
};

TEST_F(Adaptation, BeforeAnyAdaptationNewPosXIsZero) {
    for (float v : {-1.0f, 0.0f, 4.0f, 15.0f}) {
        EXPECT_EQ(UIResolutionSet::newPosX(v), 0) << v;
        EXPECT_EQ(UIResolutionSet::newScaleValue(v), 0) << v;
    }
}

TEST_F(Adaptation, RatiosRoundToThreeDecimalsAnExactHalfToEven) {
    struct Case {
        float ratio, rounded;
    } cases[] = {{1280.0f / 720, 1.778f}, {2.0f, 2.0f},       {1.0625f, 1.062f},
                 {1.1875f, 1.188f},       {4.0f / 3, 1.333f}, {2.3333333f, 2.333f}};
    for (const Case& c : cases) EXPECT_EQ(game::round_ratio(c.ratio), c.rounded) << c.ratio;
}

TEST_F(Adaptation, TheDesignShapeLeavesEverythingUntouched) {
    pf::Object* o = thing({4, 2, 1}, {0, 0, 10}, {2, 3, 4});
    UIResolutionSet* set = adapt(2560, 1440, {{o, TransformProperty::POSITION, Direction::XYZ, 1}});
    EXPECT_TRUE(UIResolutionSet::isDefaultResolution);
    EXPECT_FLOAT_EQ(UIResolutionSet::Multiplier, 1);
    EXPECT_FLOAT_EQ(set->defaultAspectRatio, 1.778f);
    EXPECT_FLOAT_EQ(set->currentAspectRatio, 1.778f);
    EXPECT_EQ(o->position(), (pf::Vec3{4, 2, 1}));
}

// 2160 x 1080 (2.0) against 1280 x 720 (1.778): M is about 1.1249.
TEST_F(Adaptation, EachPropertyAndDirectionIsCorrected) {
    const float m = 2.0f / 1.778f;
    struct Case {
        const char* name;
        TransformProperty property;
        Direction direction;
        float k;
        pf::Vec3 expected;  // from (4, 2, 1) for every property
    } cases[] = {
        {"position x, k 0", TransformProperty::POSITION, Direction::X, 0, {4 * m, 2, 1}},
        {"position x, k 1", TransformProperty::POSITION, Direction::X, 1, {4 * (m - 1), 2, 1}},
        {"position y", TransformProperty::POSITION, Direction::Y, 0, {4, 2 * m, 1}},
        {"position xz",
         TransformProperty::POSITION,
         Direction::XZ,
         0.5f,
         {4 * (m - 0.5f), 2, 1 * (m - 0.5f)}},
        {"rotation z", TransformProperty::ROTATION, Direction::Z, 0, {4, 2, 1 * m}},
        {"rotation xy", TransformProperty::ROTATION, Direction::XY, 0, {4 * m, 2 * m, 1}},
        {"scale xyz", TransformProperty::SCALE, Direction::XYZ, 0, {4 * m, 2 * m, 1 * m}},
        {"scale yz", TransformProperty::SCALE, Direction::YZ, 1, {4, 2 * (m - 1), 1 * (m - 1)}},
        {"scale, no direction", TransformProperty::SCALE, static_cast<Direction>(9), 0, {4, 2, 1}},
    };
    for (const Case& c : cases) {
        test_support::LogCapture quiet;
        pf::Object* o = thing({4, 2, 1}, {4, 2, 1}, {4, 2, 1});
        adapt(2160, 1080, {{o, c.property, c.direction, c.k}});
        EXPECT_FALSE(UIResolutionSet::isDefaultResolution);
        EXPECT_NEAR(UIResolutionSet::Multiplier, 1.1249f, 1e-4f);
        pf::Vec3 got = c.property == TransformProperty::POSITION   ? o->position()
                       : c.property == TransformProperty::ROTATION ? o->local_euler_angles()
                                                                   : o->local_scale();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f) << c.name;
        world.destroy_immediately(o);
    }
}

TEST_F(Adaptation, TheNumbersOfTheWideScreen) {
    pf::Object* a = thing({4, 0, 0}, {}, {1, 1, 1});
    pf::Object* b = thing({4, 0, 0}, {}, {1, 1, 1});
    adapt(2160, 1080,
          {{a, TransformProperty::POSITION, Direction::X, 0},
           {b, TransformProperty::POSITION, Direction::X, 1}});
    EXPECT_NEAR(a->position().x, 4.4994f, 1e-3f);
    EXPECT_NEAR(b->position().x, 0.4994f, 1e-3f);
}

TEST_F(Adaptation, WithoutAnOrthographicCameraNothingIsCorrectedAndTheMultiplierStays) {
    adapt(2160, 1080, {});
    const float before = UIResolutionSet::Multiplier;
    set_screen_size(1024, 768);
    struct Case {
        bool with_camera;
        const char* message;
    } cases[] = {{false, "No Camera found with the tag MainCamera"},
                 {true, "It works for only OrthoGraphic Cameras"}};
    for (const Case& c : cases) {
        camera->orthographic = false;
        pf::Object* o = thing({4, 2, 1}, {}, {1, 1, 1});
        clear_log();
        adapt(1024, 768, {{o, TransformProperty::POSITION, Direction::XYZ, 0}}, c.with_camera);
        EXPECT_EQ(logged_count(c.message), 1) << c.message;
        EXPECT_EQ(UIResolutionSet::Multiplier, before) << c.message;
        EXPECT_EQ(o->position(), (pf::Vec3{4, 2, 1})) << c.message;
    }
}

TEST_F(Adaptation, AdjustToScreenMovesXAndScalesByItsFlags) {
    adapt(2160, 1080, {});
    const float m = UIResolutionSet::Multiplier;
    struct Case {
        bool should_scale, scalexy;
        pf::Vec3 scale;
    } cases[] = {{true, true, {2 * m, 3, 4}},
                 {true, false, {2 * m, 3, 4}},
                 {false, true, {2 * m, 3 * m, 4}},
                 {false, false, {2, 3, 4}}};
    for (const Case& c : cases) {
        pf::Object* o = thing({5, 1, 2}, {}, {2, 3, 4});
        auto* adjust = o->add_component<adjustToScreen>();
        adjust->ShouldScale = c.should_scale;
        adjust->scalexy = c.scalexy;
        step();
        const std::string label = std::to_string(c.should_scale) + std::to_string(c.scalexy);
        EXPECT_NEAR(o->position().x, 5 * m, 1e-4f) << label;
        EXPECT_EQ(o->position().y, 1) << label;
        EXPECT_NEAR(o->local_scale().x, c.scale.x, 1e-4f) << label;
        EXPECT_NEAR(o->local_scale().y, c.scale.y, 1e-4f) << label;
        EXPECT_EQ(o->local_scale().z, c.scale.z) << label;
    }
}

}  // namespace
