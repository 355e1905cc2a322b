// Interface buttons: a press and release on the button clicks it, unless what is drawn over it (a
// picture of a canvas with a higher sort order) takes the press.

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "tests/support/scene_context.h"

namespace {

// The helpers build in the fixture's own world, for tests of one scene. A test that needs a fresh
// scene for each of its cases makes a SceneContext of its own instead.
class ButtonTest : public test_support::SceneTest {
protected:
    void SetUp() override { set_screen_size(1280, 720); }

    pf::Object* canvas(const char* name, int sort_order) {
        pf::Object* o = world.create_object(name);
        o->add_component<pf::Canvas>()->sort_order = sort_order;
        return o;
    }
    pf::Object* picture(pf::Object* parent, pf::Vec2 size, float alpha = 1) {
        pf::Object* o = world.create_object("Picture", parent);
        o->add_component<pf::UiRect>()->size = size;
        o->add_component<pf::Image>()->color = {0, 0, 0, alpha};
        return o;
    }
    // The button sits on an object that already has a rectangle and an image, 200 by 100, so the
    // press has a drawn area to meet.
    pf::Button* button(pf::Object* parent) {
        pf::Object* o = picture(parent, {200, 100});
        return o->add_component<pf::Button>();
    }
    // The step between press and release lets the scene handle the press before the release
    // arrives, and the last step handles the release, so a caller can read the click counts at
    // once.
    void tap(pf::Vec2 at) {
        press(at);
        step();
        release(at);
        step();
    }
    const pf::Vec2 centre{640, 360};
};

// Each case gets a new context, so its click count starts at zero and no cover is left from the
// case before.
TEST_F(ButtonTest, APressGoesToWhatIsDrawnOnTop) {
    struct Case {
        const char* name;
        int cover_order;  // the sort order of the canvas with the covering picture
        float cover_alpha;
        bool cover_shown;
        int below_clicks;
    } cases[] = {
        {"nothing over it", 0, 1, false, 1},
        {"a shade of a higher canvas", 5, 0.6f, true, 0},
        {"a hidden shade", 5, 0.6f, false, 1},
        {"a clear picture", 5, 0, true, 1},
        {"a picture of a lower canvas", -5, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context;
        // The point pressed is the middle only of a 1280 by 720 screen, so the case's own context
        // needs that size too.
        context.set_screen_size(1280, 720);
        pf::Object* below = context.world.create_object("Below");
        below->add_component<pf::Canvas>();
        pf::Object* b = context.world.create_object("Button", below);
        b->add_component<pf::UiRect>()->size = {200, 100};
        b->add_component<pf::Image>();
        pf::Button* target = b->add_component<pf::Button>();
        pf::Object* above = context.world.create_object("Above");
        above->add_component<pf::Canvas>()->sort_order = c.cover_order;
        pf::Object* shade = context.world.create_object("Shade", above);
        // As large as the screen, so only order, alpha and being shown decide whether it takes the
        // press.
        shade->add_component<pf::UiRect>()->size = {1280, 720};
        shade->add_component<pf::Image>()->color = {0, 0, 0, c.cover_alpha};
        shade->set_active(c.cover_shown);
        context.press(centre);
        context.step();
        context.release(centre);
        context.step();
        EXPECT_EQ(target->click_count(), c.below_clicks);
    }
}

TEST_F(ButtonTest, AButtonOnTheTopCanvasIsClickedAndOnlyIt) {
    pf::Button* below = button(canvas("Below", 0));
    pf::Object* popup = canvas("Popup", 10);
    // Made before the popup's button and on the same canvas: the press at the centre must still
    // reach the button rather than this shade.
    picture(popup, {1280, 720}, 0.5f);
    pf::Button* top = button(popup);
    tap(centre);
    EXPECT_EQ(top->click_count(), 1);
    EXPECT_EQ(below->click_count(), 0);
    // A button of 200 by 100 around (640, 360) spans x 540 to 740 and y 310 to 410, so this point
    // misses both.
    tap({100, 100});  // on the shade only
    EXPECT_EQ(top->click_count(), 1);
    EXPECT_EQ(below->click_count(), 0);
}

}  // namespace
