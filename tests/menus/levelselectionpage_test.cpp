// The level page on a page built here: the locks from the stored counts and offsets of each theme,
// the tap on a locked level that opens it for the visit, and the start of an open one through the
// garage.

#include "menus/levelselectionpage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/scroll_grid.h"
#include "menus/upgradepage.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "runtime/input/input_state.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace {

class LevelPageTest : public test_support::SceneTest {
protected:
    void SetUp() override { Upgradepage::Initializedata(); }
    // A page of `buttons` level buttons, each with its lock, started for the selected theme.
    void build(int buttons, bool with_garage = true) {
        if (with_garage) world.create_object("Garage")->add_component<Upgradepage>();
        pf::Object* root = world.create_object("Levelpage");
        pf::Object* set = world.create_object("Levelset", root);
        for (int i = 1; i <= buttons; ++i) {
            pf::Object* button = world.create_object("Level" + std::to_string(i), set);
            world.create_object("Number", button);
            world.create_object("Lock", button);
        }
        page = root->add_component<Levelselectionpage>();
        page->Levelset = set;
        step();
    }
    std::string locks() const {
        std::string s;
        for (const auto& lock : page->Lockobj) s += lock->active_self() ? 'L' : '.';
        return s;
    }

    Levelselectionpage* page = nullptr;
};

TEST_F(LevelPageTest, TheStoredCountOpensTheFirstLevelsOfEachTheme) {
    struct Case {
        int theme;
        const char* key;
        int count;
        int offset;
        std::string locks;
    } cases[] = {
        {1, "Levelsunlocked1", 1, 0, "." + std::string(24, 'L')},
        {1, "Levelsunlocked1", 26, 0, std::string(25, '.')},
        {1, "Levelsunlocked1", 5, 0, "....." + std::string(20, 'L')},
        {2, "Theme2levelsunlocked", 3, 21, "..." + std::string(22, 'L')},
        {3, "Theme3levelsunlocked", 1, 42, "." + std::string(24, 'L')},
        {4, "Theme4levelsunlocked", 21, 63, std::string(21, '.') + "LLLL"},
    };
    Menupage::Themeselected = 1;
    build(25);
    EXPECT_EQ(locks(), "." + std::string(24, 'L')) << "built for the selected theme on a fresh store";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.count));
        pf::saved_progress().set_int(c.key, c.count);
        Menupage::Leveloffset = -1;
        page->Checklevelsstatus(c.theme);
        EXPECT_EQ(page->Allevels.size(), 25u);
        EXPECT_EQ(locks(), c.locks);
        EXPECT_EQ(Menupage::Leveloffset, c.offset);
    }
}

TEST_F(LevelPageTest, AnUnknownThemeOpensLevelOneAndKeepsTheOffset) {
    pf::saved_progress().set_int("Levelsunlocked1", 26);
    Menupage::Themeselected = 1;
    build(25);
    Menupage::Leveloffset = 21;
    page->Checklevelsstatus(7);
    EXPECT_EQ(locks(), "." + std::string(24, 'L'));
    EXPECT_EQ(Menupage::Leveloffset, 21);
}

TEST_F(LevelPageTest, AFreshStoreStartsLevelOneThroughTheGarage) {
    Menupage::Themeselected = 1;
    build(25);
    page->SelectLevel(1);
    EXPECT_EQ(Menupage::Levelselected, 1);
    EXPECT_EQ(LoadingNew::Levelname, "Theme1");
    EXPECT_FALSE(page->object().active_self());
}

// A tap on a locked level opens it without starting; the next tap starts it with the theme's
// offset added, capped at 25. The lock is back when the page is built again.
TEST_F(LevelPageTest, ALockedLevelOpensOnTheFirstTapAndStartsOnTheSecond) {
    Menupage::Themeselected = 3;
    Menupage::Levelselected = 45;
    build(21);
    EXPECT_EQ(Menupage::Leveloffset, 42);
    page->SelectLevel(2);
    EXPECT_EQ(Levelselectionpage::a, 2);
    EXPECT_EQ(Menupage::Levelselected, 45) << "not started";
    EXPECT_EQ(locks().substr(0, 3), "..L");
    EXPECT_TRUE(page->object().active_self());
    page->SelectLevel(2);
    EXPECT_EQ(Menupage::Levelselected, 25);
    EXPECT_EQ(LoadingNew::Levelname, "Theme3");
    EXPECT_EQ(pf::saved_progress().get_int("Theme3levelsunlocked"), 1);
    page->Checklevelsstatus(3);
    EXPECT_EQ(locks().substr(0, 3), ".LL");
}

TEST_F(LevelPageTest, WithoutAGarageATapOnlyChoosesTheLevel) {
    Menupage::Themeselected = 1;
    build(25, false);
    LoadingNew::Levelname = "none";
    page->SelectLevel(1);
    EXPECT_EQ(Menupage::Levelselected, 1);
    EXPECT_EQ(LoadingNew::Levelname, "none");
    EXPECT_TRUE(page->object().active_self());
}

TEST_F(LevelPageTest, ANumberWithNoButtonChangesNothing) {
    Menupage::Themeselected = 1;
    build(25);
    Menupage::Levelselected = 9;
    for (int n : {0, 26, -3}) {
        page->SelectLevel(n);
        EXPECT_EQ(Menupage::Levelselected, 9) << n;
    }
}

}  // namespace

namespace {

// The shipped level page in windows of three shapes: as many cells to a row as fit, every cell at
// least about 9 mm on a 6-inch phone of that shape, and scrolling only where the rows do not fit.
class ShippedLevelPage : public test_support::SceneTest {
protected:
    void open(int width, int height) {
        set_screen_size(width, height);
        world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        world.system<pf::SceneFlow>().set_build_list({"Menupage", "Loading"});
        ASSERT_TRUE(world.system<pf::SceneFlow>().load_now("Menupage"));
        step();
        Menupage::obj->Menudown();
        Menupage::obj->showLevelSeclectionNow(1);
        step();
        grid = world.find("Levelpage/Levels1/Levelset")->get_component<game::ScrollGrid>();
        ASSERT_NE(grid, nullptr);
    }
    pf::Rect cell(int level) {
        return world.find("Levelpage/Levels1/Levelset/Level" + std::to_string(level))
            ->get_component<pf::UiRect>()
            ->screen_rect();
    }
    game::ScrollGrid* grid = nullptr;
};

TEST_F(ShippedLevelPage, TheRowsFitTheWindowAndScrollWhereTheyDoNot) {
    struct Case {
        int width, height;
        int columns;
        bool scrolls;
    } cases[] = {
        {1280, 720, 7, false},
        {540, 1200, 3, false},
        {1600, 500, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const float mm_per_pixel = 152.4f / std::hypot(float(c.width), float(c.height));  // 6 inches
        open(c.width, c.height);
        EXPECT_EQ(grid->columns(), c.columns);
        EXPECT_EQ(grid->max_scroll() > 0, c.scrolls);
        for (int level : {1, 25}) {
            const pf::Rect r = cell(level);
            EXPECT_GE(r.size().x * mm_per_pixel, 9) << level;
            EXPECT_GE(r.size().y * mm_per_pixel, 9) << level;
            EXPECT_GE(r.min.x, 0) << level;
            EXPECT_LE(r.max.x, c.width) << level;
            if (!c.scrolls) EXPECT_GE(r.min.y, 0) << level << " is on the screen";
        }
        EXPECT_LT(cell(1).max.y, c.height - 100) << "below the back button";
    }
}

// In a short wide window a drag scrolls the list and taps nothing; the wheel scrolls it back; a
// plain tap still starts a level.
TEST_F(ShippedLevelPage, ADragOrTheWheelScrollsAndOnlyATapPicks) {
    open(1600, 500);
    const float top = cell(1).center().y;
    pf::Vec2 at = cell(12).center();
    press(at);
    step();
    drag(at + pf::Vec2{0, 20});
    step();
    drag(at + pf::Vec2{0, 40});
    step();
    release();
    step(2);
    EXPECT_NEAR(grid->scroll(), 40 / 0.9317f, 0.5f) << "the list follows the pointer";
    EXPECT_TRUE(cell(12).contains(at + pf::Vec2{0, 40})) << "the release was on the level it pressed";
    EXPECT_NE(world.find("Levelpage/Levels1/Levelset/Level12/Lock"), nullptr) << "the drag tapped nothing";
    at = cell(12).center();
    press(at);
    step();
    drag(at + pf::Vec2{0, 400});
    step();
    release();
    step(2);
    EXPECT_EQ(grid->scroll(), grid->max_scroll()) << "held at the end of the list";
    EXPECT_GT(cell(1).center().y, top);
    input().queue(pf::InputState::MouseScroll{{0, 3}});
    step();
    EXPECT_EQ(grid->scroll(), 0);
    EXPECT_EQ(cell(1).center().y, top);
    press(cell(1).center());
    step();
    release();
    step(2);
    EXPECT_EQ(pf::scene::active().name, "Loading");
}

}  // namespace
