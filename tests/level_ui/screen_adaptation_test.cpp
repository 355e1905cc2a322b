// Screen adaptation: the multiplier and its rounding, the corrections of listed objects by property,
// direction and strength, `adjustToScreen`, and what happens without a usable interface camera.

#include <gtest/gtest.h>

#include <string>

#include "level_ui/uiresolutionset.h"
#include "platform/camera.h"
#include "platform/resources.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace {

// Checks the interface correction first on objects built in code, then on the shipped HUD and
// scenes. The first fixture hands objects to a UIResolutionSet and reads back what its activation
// did; the second loads real content and compares chosen places with their design values times the
// multiplier. That multiplier is the screen's rounded aspect ratio over the rounded ratio of the
// 1280 x 720 design. It is a static field that outlasts the component which set it, so the screen
// size has to be set before a set or scene wakes.
class Adaptation : public test_support::SceneTest {
protected:
    pf::Camera* camera = nullptr;

    Adaptation() {
        pf::Object* cam = world.create_object("UICamera");
        camera = cam->add_component<pf::Camera>();
        // The correction refuses a perspective camera, so the default here is the kind it accepts;
        // one test turns this off on purpose.
        camera->orthographic = true;
    }

    // The object is a root, so its world position and its local angles and scale all share the
    // same frame.
    pf::Object* thing(pf::Vec3 position, pf::Vec3 euler, pf::Vec3 scale) {
        pf::Object* o = world.create_object("Thing");
        o->set_position(position);
        o->set_local_euler_angles(euler);
        o->set_local_scale(scale);
        return o;
    }

    // Adapts on a `w` x `h` screen for the design 1280 x 720 with `entries`.
    UIResolutionSet* adapt(int w, int h, std::vector<ObjectCustom> entries, bool with_camera = true) {
        // The size must be in place before the holder is activated below, because the adaptation
        // reads it at that moment.
        set_screen_size(w, h);
        pf::Object* holder = world.create_object("Adaptation");
        // Keeping the holder inactive while the component is added and filled lets it wake with
        // its camera, design size and entries already set. On an active holder it could wake with
        // empty fields.
        holder->set_active(false);
        auto* set = holder->add_component<UIResolutionSet>();
        if (with_camera) set->UICamera = camera;
        set->DefaultRes = {1280, 720};
        set->UIObjects = std::move(entries);
        // Activation runs the whole adaptation, which is why callers can check the results without
        // stepping a frame.
        holder->set_active(true);
        return set;
    }
};

TEST_F(Adaptation, BeforeAnyAdaptationNewPosXIsZero) {
    // The negative input matters little to the comparison: -1 times a zero multiplier gives
    // negative zero, which still compares equal to 0.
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
    // Twice the design size has the same shape, 1.778. Strength 1 makes the skip visible: if the
    // entry were applied with a multiplier of 1, each axis would be multiplied by 1 - 1 and the
    // object would land at the origin.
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
        // Axes that the direction does not name keep their value, and a value outside the
        // enumeration, such as the 9 in the last case, names none.
        Direction direction;
        // Strength, subtracted from the multiplier: a named axis goes from v to v * (m - k). With
        // k 0.5 a 4 becomes 4 * 0.6249, about 2.4994; with k 1 only the surplus over the design
        // shape remains.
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
        // Position, angles and scale all start at the same numbers, so one expected vector serves
        // whichever property the case corrects.
        pf::Object* o = thing({4, 2, 1}, {4, 2, 1}, {4, 2, 1});
        adapt(2160, 1080, {{o, c.property, c.direction, c.k}});
        EXPECT_FALSE(UIResolutionSet::isDefaultResolution);
        EXPECT_NEAR(UIResolutionSet::Multiplier, 1.1249f, 1e-4f);
        // Reads back just the property under test; the angles stay small and positive, so no wrap
        // at 360 degrees has to be allowed for.
        pf::Vec3 got = c.property == TransformProperty::POSITION   ? o->position()
                       : c.property == TransformProperty::ROTATION ? o->local_euler_angles()
                                                                   : o->local_scale();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f) << c.name;
        // This removes the adapted object alone. The holder that adapt made stays in the world,
        // one more for each case.
        world.destroy_immediately(o);
    }
}

// Uses literal results instead of the formula, so a mistake repeated in the expectations above
// would show here: 4 * 1.12486 is 4.4994 and 4 * 0.12486 is 0.4994. Both entries sit in one list,
// so each strength must apply to its own object.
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
    // A successful run with no entries still sets the multiplier, here to about 1.1249. The 1024 x
    // 768 screen used next would give about 0.7497, so a wrongly updated value could not pass for
    // the old one.
    adapt(2160, 1080, {});
    const float before = UIResolutionSet::Multiplier;
    set_screen_size(1024, 768);
    struct Case {
        bool with_camera;
        const char* message;
    } cases[] = {{false, "No Camera found with the tag MainCamera"},
                 {true, "It works for only OrthoGraphic Cameras"}};
    for (const Case& c : cases) {
        // The camera is perspective in both cases, but the first set is given none and reports it
        // as missing, so the missing camera takes precedence.
        camera->orthographic = false;
        pf::Object* o = thing({4, 2, 1}, {}, {1, 1, 1});
        // Empties the log so that the count of 1 below covers this case alone.
        clear_log();
        adapt(1024, 768, {{o, TransformProperty::POSITION, Direction::XYZ, 0}}, c.with_camera);
        EXPECT_EQ(logged_count(c.message), 1) << c.message;
        // Compared exactly, since the field should not have been written at all.
        EXPECT_EQ(UIResolutionSet::Multiplier, before) << c.message;
        EXPECT_EQ(o->position(), (pf::Vec3{4, 2, 1})) << c.message;
    }
}

TEST_F(Adaptation, AdjustToScreenMovesXAndScalesByItsFlags) {
    adapt(2160, 1080, {});
    const float m = UIResolutionSet::Multiplier;
    // ShouldScale scales x alone and wins over scalexy: with both set, y stays 3. scalexy by
    // itself scales x and y. The x position moves in all four cases, from 5 to about 5.6243.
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
        // The flags are set after the component joins an active object, yet they take effect,
        // because the adjustment happens in the step that follows.
        adjust->ShouldScale = c.should_scale;
        adjust->scalexy = c.scalexy;
        step();
        // The two flags print as digits, so "10" in a failure means ShouldScale on and scalexy
        // off.
        const std::string label = std::to_string(c.should_scale) + std::to_string(c.scalexy);
        EXPECT_NEAR(o->position().x, 5 * m, 1e-4f) << label;
        EXPECT_EQ(o->position().y, 1) << label;
        EXPECT_NEAR(o->local_scale().x, c.scale.x, 1e-4f) << label;
        EXPECT_NEAR(o->local_scale().y, c.scale.y, 1e-4f) << label;
        EXPECT_EQ(o->local_scale().z, c.scale.z) << label;
    }
}

// ---- the shipped interface scenes on screens of other shapes ----

struct Shape {
    // Also becomes the suffix of the generated test names, so it must be unique in the list and
    // hold only letters, digits or underscores.
    const char* name;
    int width, height;
};

// The multiplier of a `width` x `height` screen against the 1280 x 720 design.
float multiplier_of(const Shape& s) {
    // Both ratios are rounded before the division, as the code under test does it. For 1024 x 768
    // that is 1.333 / 1.778, about 0.7497, where the unrounded ratios would give 0.75.
    return game::round_ratio(float(s.width) / float(s.height)) / game::round_ratio(1280.0f / 720);
}

// The resize test uses this fixture through TEST_F, where no parameter exists, so GetParam may be
// called from the TEST_P bodies but not from the constructor.
class ShippedScenes : public test_support::SceneTest, public ::testing::WithParamInterface<Shape> {
protected:
    ShippedScenes() {
        // Clears what an earlier test may have left in the static field, so a scene that fails to
        // adapt cannot pass on an old value.
        UIResolutionSet::Multiplier = 0;
        world.system<pf::Resources>().set_content_root(HUD_CONTENT_DIR);
        world.system<pf::SceneFlow>().set_build_list({"Levelcomplete", "Loading"});
    }
    // The object at `path` from a root, active or not.
    pf::Object& at(const std::string& path) {
        // Splits off the root's name: "Levelcompletegrp/Home" looks for "Home" under the root
        // "Levelcompletegrp". Without a slash the whole path is the root.
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        for (pf::Object* r : world.roots()) {
            if (r->name() != root) continue;
            pf::Object* o = slash == std::string::npos ? r : r->find_child(path.substr(slash + 1));
            // Roots may share a name, so one that lacks the child is passed over and the search
            // goes on.
            if (o) return *o;
        }
        // Records the failure without ending the test; the function returns a reference, so it
        // needs some object to give back.
        ADD_FAILURE() << "no object " << path;
        return *world.create_object("Missing");
    }
    float x_of(const char* path) { return at(path).position().x; }
};

// The HUD's corner buttons and throttle keep their place relative to the screen's width; the steer
// keeps its own, since its handle moves between fixed bounds.
TEST_P(ShippedScenes, TheHudKeepsItsLayoutAcrossTheScreen) {
    const Shape shape = GetParam();
    set_screen_size(shape.width, shape.height);
    pf::Object* source = world.system<pf::Resources>().find_template("Hud");
    ASSERT_TRUE(source);
    world.instantiate(*source);
    step();
    const float m = multiplier_of(shape);
    EXPECT_NEAR(UIResolutionSet::Multiplier, m, 1e-5f);
    struct Placed {
        const char* path;
        // Horizontal place at the design shape, where the multiplier is 1.
        float design_x;
    } placed[] = {{"Hud/Pause", 5.8f},
                  {"Hud/Controlset/Camview", -5.6f},
                  {"Hud/Controlset/Camminus", -5.6f},
                  {"Hud/Verticalset/Verticalbutton", 5.5f},
                  {"Hud/Verticalset/Brakelabel", 4.4f}};
    for (const Placed& p : placed) EXPECT_NEAR(x_of(p.path), p.design_x * m, 1e-4f) << p.path;
    // The expected value has no m in it, so it must hold on all the listed screens.
    EXPECT_FLOAT_EQ(x_of("Hud/Horizontalset/Horizontalbutton"), -4.375f);
}

// The results panel, its parts and the popups in front of it narrow and widen with the screen.
TEST_P(ShippedScenes, TheResultsPanelTakesTheSameShareOfTheScreen) {
    const Shape shape = GetParam();
    set_screen_size(shape.width, shape.height);
    ASSERT_TRUE(world.system<pf::SceneFlow>().load_now("Levelcomplete"));
    step();
    const float m = multiplier_of(shape);
    EXPECT_NEAR(at("Levelcompletegrp/Panel").local_scale().x, 11 * m, 1e-4f);
    EXPECT_NEAR(x_of("Levelcompletegrp/Home"), -2.3f * m, 1e-4f);
    // The button's height follows the same multiplier as its x, although the height of the screen
    // did not ask for it: 1.4 becomes about 1.05 at 1024 x 768.
    EXPECT_NEAR(at("Levelcompletegrp/Home").local_scale().y, 1.4f * m, 1e-4f);
    EXPECT_NEAR(x_of("Levelcompletegrp/Star3"), 2.1f * m, 1e-4f);
    EXPECT_NEAR(x_of("Levelcompletegrp/Assignscoretext"), 2.2f * m, 1e-4f);
    EXPECT_NEAR(at("Ratepopup/Back").local_scale().x, 9 * m, 1e-4f);
    EXPECT_NEAR(x_of("Shareunlcokpopup/Sharenobtn"), 2 * m, 1e-4f);
    EXPECT_NEAR(at("Quitpage/Quitpanel").local_scale().x, 9 * m, 1e-4f);
}

// The menu's garage show room, seen through the perspective camera beside the garage's panel, and
// its share popup keep their place relative to the screen's width.
TEST_P(ShippedScenes, TheMenusShowRoomAndSharePopupKeepTheirPlace) {
    const Shape shape = GetParam();
    set_screen_size(shape.width, shape.height);
    // Replaces the list from the constructor, which does not name the menu scene.
    world.system<pf::SceneFlow>().set_build_list({"Menupage", "Loading"});
    ASSERT_TRUE(world.system<pf::SceneFlow>().load_now("Menupage"));
    step();
    const float m = multiplier_of(shape);
    EXPECT_NEAR(x_of("Garage/Showroom"), -5.6f * m, 1e-4f);
    EXPECT_NEAR(x_of("Sharepopup"), -3.4f * m, 1e-4f);
}

// The design shape gives a multiplier of 1 and so checks the design values themselves. The others
// lie on both sides of it, from about 0.26 on the tall phone to about 1.33 on the cinema screen.
INSTANTIATE_TEST_SUITE_P(Screens, ShippedScenes,
                         ::testing::Values(Shape{"Design", 1280, 720}, Shape{"FourByThree", 1024, 768},
                                           Shape{"WidePhone", 2340, 1080}, Shape{"TallPhone", 1080, 2340},
                                           Shape{"Cinema", 2560, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// A screen that changes while a scene is open leaves that scene as it was adapted; the next scene
// adapts to the new shape, and the popups park by the new multiplier.
TEST_F(ShippedScenes, AfterAResizeTheNextSceneAdaptsToTheNewShape) {
    set_screen_size(1280, 720);
    auto& flow = world.system<pf::SceneFlow>();
    ASSERT_TRUE(flow.load_now("Levelcomplete"));
    step();
    EXPECT_FLOAT_EQ(x_of("Levelcompletegrp/Home"), -2.3f);
    set_screen_size(1024, 768);
    run(0.5f);
    EXPECT_FLOAT_EQ(x_of("Levelcompletegrp/Home"), -2.3f) << "once per scene";
    // Loading the same scene again counts as a new one: its objects are made afresh and adapted
    // once more.
    ASSERT_TRUE(flow.load_now("Levelcomplete"));
    step();
    const float m = multiplier_of({"", 1024, 768});
    EXPECT_NEAR(UIResolutionSet::Multiplier, m, 1e-5f);
    EXPECT_NEAR(x_of("Levelcompletegrp/Home"), -2.3f * m, 1e-4f);
    // newPosX multiplies by the current static value, so 15 now gives about 11.25 instead of 15.
    EXPECT_NEAR(UIResolutionSet::newPosX(15), 15 * m, 1e-4f);
}

}  // namespace
