// The level page on a page built here: the locks from the stored counts and offsets of each theme,
// the tap on a locked level that opens it for the visit, and the start of an open one through the
// garage.

#include "menus/levelselectionpage.h"

#include <gtest/gtest.h>

#include "menus/loading_new.h"
#include "menus/menupage.h"
#include "menus/upgradepage.h"
#include "platform/store.h"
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
