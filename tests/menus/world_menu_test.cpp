// The world-space menu of its own scene: the buttons flying in and out, the level strip sliding in
// and dragged within its limits, and a tap on a level that opens the loading scene.

#include "menus/world_menu.h"

#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace {

class WorldMenu : public test_support::SceneTest {
protected:
    void SetUp() override {
        set_screen_size(1280, 720);
        world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        world.system<pf::SceneFlow>().set_build_list({"Spritemenu", "Loading"});
        ASSERT_TRUE(world.system<pf::SceneFlow>().load_now("Spritemenu"));
        menu = world.find("Menucamera")->get_component<Menu>();
        ASSERT_NE(menu, nullptr);
        step();
        run(1.5f);
    }
    float y(const char* path) { return world.find(path)->position().y; }
    float x(const char* path) { return world.find(path)->position().x; }
    void tap(const char* path) {
        press(*world.find(path), *menu->Cam);
        step();
        release();
        step();
    }
    const pf::Texture* background() { return menu->Bgimg->sprite.get(); }

    Menu* menu = nullptr;
};

TEST_F(WorldMenu, TheButtonsFlyInAndEachTargetMovesItsPart) {
    EXPECT_EQ(menu->Minlimit, -59);
    EXPECT_EQ(menu->Maxlimit, 0);
    EXPECT_FLOAT_EQ(y("Title"), 0);
    EXPECT_FLOAT_EQ(y("Play"), -4);
    for (const char* b : {"Settings", "Achievements", "Leaderboard"}) EXPECT_FLOAT_EQ(y(b), 4) << b;
    EXPECT_EQ(background(), menu->Menubg.get());

    tap("Play");
    run(0.25f);
    EXPECT_NEAR(x("Levelset"), 10, 1) << "sliding in: a tap does not drag it";
    run(0.35f);
    EXPECT_FLOAT_EQ(x("Levelset"), 0);
    EXPECT_FLOAT_EQ(y("Back"), 4);
    EXPECT_FLOAT_EQ(y("Title"), 15);
    EXPECT_FLOAT_EQ(y("Play"), -14);
    EXPECT_TRUE(menu->Islevelopened);
    EXPECT_EQ(background(), menu->Levelbg.get());

    tap("Back");
    run(1.6f);
    EXPECT_FLOAT_EQ(x("Levelset"), 20);
    EXPECT_FLOAT_EQ(y("Back"), 10);
    EXPECT_FLOAT_EQ(y("Title"), 0);
    EXPECT_FALSE(menu->Islevelopened);
    EXPECT_EQ(background(), menu->Menubg.get());

    tap("Settings");
    run(1.1f);
    EXPECT_FLOAT_EQ(x("Settingspanel"), 0);
    EXPECT_EQ(background(), menu->Levelbg.get());
    tap("Settingspanel/Home");
    run(0.6f);
    EXPECT_FLOAT_EQ(x("Settingspanel"), -20);
    run(0.5f);
    EXPECT_FLOAT_EQ(y("Title"), 0);
    EXPECT_EQ(background(), menu->Menubg.get());
}

// The strip eases towards twice the drag from where it stood, goes on settling after the release,
// and stays within its limits; a drag released over a level opens nothing, a tap does.
TEST_F(WorldMenu, TheLevelStripFollowsADragWithinItsLimitsAndATapOpensALevel) {
    tap("Play");
    run(0.6f);
    const pf::Camera& cam = *menu->Cam;
    const pf::Vec2 at = screen_point(*world.find("Levelset/Level2"), cam);
    const float unit = at.x - screen_point(*world.find("Levelset/Level1"), cam).x;  // 5 world units
    press(at);
    step();
    drag(at - pf::Vec2{unit, 0});  // 5 units to the left, onto level 1
    step();
    release();
    step();
    EXPECT_NEAR(menu->Diff, -5, 0.01f);
    run(3);
    ASSERT_EQ(pf::scene::active().name, "Spritemenu") << "a drag opens no level";
    EXPECT_NEAR(x("Levelset"), -10, 0.05f) << "twice the drag";

    const pf::Vec2 from = screen_point(*world.find("Levelset/Level8"), cam);
    press(from);
    step();
    drag(from - pf::Vec2{unit * 8, 0});
    step(2);
    release();
    run(4);
    EXPECT_NEAR(x("Levelset"), -59, 0.05f) << "the left limit";
    press(from);
    step();
    drag(from + pf::Vec2{unit * 12, 0});
    step(2);
    release();
    run(4);
    EXPECT_NEAR(x("Levelset"), 0, 0.05f) << "the right limit";

    tap("Levelset/Level3");
    step(2);
    EXPECT_EQ(pf::scene::active().name, "Loading");
}

}  // namespace
