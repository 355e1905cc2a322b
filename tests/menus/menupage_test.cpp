// The menu scene as the game ships it: the first opening and the return from a level, the sound
// switch, the theme and level choice, the touch targets, the pages and the level start.

#include "menus/menupage.h"

#include <gtest/gtest.h>

#include "level_ui/uicontrol.h"
#include "menus/loading_new.h"
#include "menus/upgradepage.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/store.h"
#include "platform/time.h"
#include "runtime/scene/scene_flow.h"
#include "tests/support/scene_context.h"

namespace {

// Loads the shipped menu scene and drives it through Menupage's methods, its touch-target names or
// real presses, then checks which pages are active, the static choices and the saved store. Many
// actions finish about a second after their tap, so tests run the clock to just before and just
// after that moment. The fixture opens one scene in its own world; tests that need a fresh scene
// for each case build a separate SceneContext and must look things up there. Static fields carry
// state from one scene to the next, as they do between menu and level.
class MenuScene : public test_support::SceneTest {
protected:
    void SetUp() override {
        world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        flow.set_build_list({"Startup", "Menupage", "Loading", "Theme1"});
        // Set before open loads the scene, because parts of the menu are placed by the screen's
        // shape when it wakes.
        set_screen_size(1280, 720);
    }
    void open() {
        ASSERT_TRUE(flow.load_now("Menupage"));
        // Loading alone already sets the static pointer; the step after it lets the scene's first
        // frame pass before a test looks at it.
        menu = Menupage::obj.get();
        ASSERT_NE(menu, nullptr);
        step();
    }
    // Finding by path skips inactive objects, so a hidden page reads as missing. The theme page
    // stays active and is moved instead, which is why tests check its panel's height.
    bool shown(const char* path) { return world.find(path) != nullptr; }
    pf::Store& store() { return pf::saved_progress(); }

    // The initialiser can use world because the base class is built before this member.
    pf::SceneFlow& flow = world.system<pf::SceneFlow>();
    Menupage* menu = nullptr;
};

TEST_F(MenuScene, TheFirstOpeningKeepsTheLayoutAndInitialisesProgress) {
    // The save point and the time scale start at values the menu must reset; left at their
    // defaults, the checks below would prove nothing.
    UIcontrol::Savepointpos = {1, 2, 3};
    pf::time::set_scale(0);
    open();
    // The first opening sets this flag, and the next opening reads it to tell a return from a
    // level.
    EXPECT_TRUE(Menupage::IsUpgradepageshown);
    EXPECT_EQ(Menupage::Levelselected, 45);
    EXPECT_TRUE(shown("Menu"));
    EXPECT_TRUE(menu->Ismenu == false) << "only Menuup sets it";
    for (const char* page : {"Settings", "Levelpage", "Garage"}) EXPECT_FALSE(shown(page)) << page;
    EXPECT_EQ(world.find("Themepage/Panel")->local_position().y, 1500) << "the theme page waits above";
    EXPECT_EQ(store().get_int("Totalcash"), 50000);
    EXPECT_EQ(world.find("Backdrop/Coins/Amount")->get_component<pf::Text>()->text, "50000");
    EXPECT_EQ(UIcontrol::Savepointpos, pf::Vec3::zero());
    EXPECT_EQ(pf::time::scale(), 1);
    EXPECT_TRUE(pf::screen::never_sleep());
    EXPECT_TRUE(world.find("Music")->get_component<pf::AudioSource>()->is_playing());
    EXPECT_TRUE(Upgradepage::Obj) << "the garage wakes with the scene";
    // Runs past the one-second mark at which a return from a level would refresh the garage or
    // slide the theme page in; on a first opening neither page may appear.
    run(1.5f);
    EXPECT_FALSE(shown("Garage"));
    EXPECT_EQ(world.find("Themepage/Panel")->local_position().y, 1500);
}

// The garage opened from the menu or from the level page refreshes itself: its model shows.
TEST_F(MenuScene, OpeningTheGarageRefreshesIt) {
    for (bool from_levels : {false, true}) {
        SCOPED_TRACE(from_levels ? "from the level page" : "from the menu");
        // Each way in gets its own world and a freshly loaded scene, so the second pass does not
        // start with a garage opened by the first.
        test_support::SceneContext context;
        context.world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        context.world.system<pf::SceneFlow>().set_build_list({"Startup", "Menupage"});
        ASSERT_TRUE(context.world.system<pf::SceneFlow>().load_now("Menupage"));
        context.step(2);
        // The refresh turns this stored flag to "true", so setting it to "false" first makes it a
        // marker that the refresh ran.
        pf::saved_progress().set_string("IsHandanimshown", "false");
        // With the models hidden beforehand, the coaster found below can only be there because
        // opening the garage showed it again.
        Upgradepage::Obj->Hideallengines();
        if (from_levels)
            Menupage::obj->Levelselectionbackbutton();
        else
            Menupage::obj->ShowUpgradenow();
        EXPECT_EQ(pf::saved_progress().get_string("IsHandanimshown"), "true");
        context.step();
        EXPECT_NE(context.world.find("Garage/Showroom/Coaster1"), nullptr);
        Menupage::obj->Upgradepagebackbutton();
        EXPECT_EQ(context.world.find("Garage"), nullptr);
        // The garage closes at once, but the level page gets a short wait. It comes up whichever
        // way the garage was opened.
        context.run(0.3f);
        EXPECT_NE(context.world.find("Levelpage"), nullptr);
    }
}

// Coming back from a level, the theme's open-level count becomes the selected level; a second later
// a finished theme (above 25) slides the theme page in, any other the garage refreshes itself.
TEST_F(MenuScene, TheReturnFromALevelReadsTheThemesLevelCount) {
    struct Case {
        // Theme 1 reads levels1 and theme 3 reads levels3. Theme 2's count is not written here, so
        // its starting value of 1 is expected. Themes 0 and 5 have no count: the selected level
        // keeps its 45, which is above 25 and so brings the theme page.
        int theme;
        int levels1, levels3;
        int level_after;
        bool theme_page;  // else the garage's refresh
    } cases[] = {
        {1, 26, 1, 26, true}, {1, 5, 1, 5, false},  {1, 25, 1, 25, false}, {3, 26, 9, 9, false},
        {2, 26, 9, 1, false}, {0, 26, 9, 45, true}, {5, 26, 9, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("theme " + std::to_string(c.theme) + ", count " + std::to_string(c.levels1));
        test_support::SceneContext context;
        context.world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        context.world.system<pf::SceneFlow>().set_build_list({"Startup", "Menupage"});
        // Makes this load count as a return from a level instead of the first opening.
        Menupage::IsUpgradepageshown = true;
        Menupage::Themeselected = c.theme;
        Menupage::Levelselected = 45;
        Upgradepage::Initializedata();
        pf::saved_progress().set_int("Levelsunlocked1", c.levels1);
        pf::saved_progress().set_int("Theme3levelsunlocked", c.levels3);
        ASSERT_TRUE(context.world.system<pf::SceneFlow>().load_now("Menupage"));
        context.step();
        EXPECT_EQ(Menupage::Levelselected, c.level_after);
        EXPECT_TRUE(Menupage::IsUpgradepageshown);
        ASSERT_TRUE(Upgradepage::Obj) << "the garage is there while its page is hidden";
        // Reset after the load, so a later "true" can come only from the delayed refresh and not
        // from anything the opening did.
        pf::saved_progress().set_string("IsHandanimshown", "false");
        pf::Object* themes = context.world.find("Themepage/Panel");
        // Stops short of the second: neither the slide nor the refresh may have begun.
        context.run(0.9f);
        EXPECT_EQ(themes->local_position().y, 1500);
        EXPECT_EQ(pf::saved_progress().get_string("IsHandanimshown"), "false");
        // Now about 1.35 s in, enough for the delay and for the slide to reach its end at 0.
        context.run(0.45f);
        EXPECT_EQ(themes->local_position().y, c.theme_page ? 0 : 1500);
        // The two outcomes exclude each other: a count of 26 slides the page and leaves the flag,
        // while 25 still refreshes the garage.
        EXPECT_EQ(pf::saved_progress().get_string("IsHandanimshown"), c.theme_page ? "false" : "true");
        EXPECT_EQ(context.world.find("Garage"), nullptr) << "the refresh shows no page";
    }
}

// The page targets: what shows a second after the tap.
TEST_F(MenuScene, PageTargetsMoveBetweenThePagesASecondAfterTheirTap) {
    struct Case {
        const char* name;
        const char* before;  // the page shown when the tap comes
        bool menu, themes, levels, garage;
    } cases[] = {
        {"Play", "Menu", false, true, false, false},
        {"Backhome", "Levelpage", false, true, false, false},
        {"Themebackhome", "Themepage", true, false, false, false},
        {"Upgradehome", "Garage", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SceneContext context;
        context.world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        context.world.system<pf::SceneFlow>().set_build_list({"Startup", "Menupage"});
        ASSERT_TRUE(context.world.system<pf::SceneFlow>().load_now("Menupage"));
        context.step();
        Menupage* menu = Menupage::obj.get();
        const std::string before = c.before;
        // The other pages are opened with the menu already down, as in play; otherwise the menu
        // would still show beside them and spoil the check on it.
        if (before != "Menu") menu->Menudown();
        if (before == "Themepage") menu->ShowThemesnow();
        if (before == "Levelpage") menu->showLevelSeclectionNow(1);
        if (before == "Garage") menu->ShowUpgradenow();
        // Lets the opening of the starting page settle, so its own movement is not mistaken for
        // the target's effect.
        context.run(0.5f);
        menu->touch_targets(c.name);
        context.run(1.3f);
        // Hides the fixture's function of the same name, which would search the fixture's world
        // instead of this case's.
        auto shown = [&](const char* path) { return context.world.find(path) != nullptr; };
        EXPECT_EQ(shown("Menu"), c.menu);
        // The theme page counts as shown when its panel has come to rest at 0, so the 1.3 s above
        // must cover both the delay and the slide.
        EXPECT_EQ(context.world.find("Themepage/Panel")->local_position().y == 0, c.themes);
        EXPECT_EQ(shown("Levelpage"), c.levels);
        EXPECT_EQ(shown("Garage"), c.garage);
    }
}

// A locked theme's target buys it with stars; the other names leave the flags alone.
TEST_F(MenuScene, ALockedThemeTargetOpensThatThemeWhenTheStarsReachItsPrice) {
    open();
    store().set_int("Collectedstars", 60);
    // The stored string holds one flag for each theme, in order, so "1101" means themes 1, 2 and 4
    // are open and 3 is still locked.
    menu->touch_targets("Lockedtheme4");
    EXPECT_EQ(store().get_string("Themeunlocked"), "1101") << "theme 4 bought, then theme 2 automatically";
    // Without stars the target for theme 3 leaves its flag at 0, and the themes already open stay
    // open.
    store().set_int("Collectedstars", 0);
    menu->touch_targets("Lockedtheme3");
    EXPECT_EQ(store().get_string("Themeunlocked"), "1101");
}

TEST_F(MenuScene, TheSoundSwitchMutesEverySourceAndSwapsItsPicture) {
    open();
    pf::Image* face = world.find("Menu")->get_component<Menupage>()->Soundbtn->get_component<pf::Image>();
    // Reads the volumes anew at each call, so the same lambda serves before and after a switch.
    auto volumes = [&] {
        std::vector<float> v;
        for (auto& s : menu->Allaudio) v.push_back(s->volume());
        return v;
    };
    ASSERT_EQ(menu->Allaudio.size(), 2u) << "the music and the click";
    // The button carries Mutetex while the sound is on and Unmutetex while it is muted.
    EXPECT_EQ(face->picture.get(), menu->Mutetex.get());
    menu->CheckSound();
    EXPECT_TRUE(Menupage::Ismute);
    EXPECT_EQ(volumes(), (std::vector<float>{0, 0}));
    EXPECT_EQ(face->picture.get(), menu->Unmutetex.get());
    // The first switch calls CheckSound directly and this one goes through the target's name, so
    // both routes must reach the same toggle.
    menu->touch_targets("Sound");
    EXPECT_FALSE(Menupage::Ismute);
    EXPECT_EQ(volumes(), (std::vector<float>{1, 1}));
    EXPECT_EQ(face->picture.get(), menu->Mutetex.get());
}

TEST_F(MenuScene, AMutedRunOpensTheMenuMuted) {
    // The flag is static and outlives a scene, so it can be set before the menu exists; opening
    // must then apply it to the sources.
    Menupage::Ismute = true;
    open();
    for (auto& s : menu->Allaudio) EXPECT_EQ(s->volume(), 0);
}

TEST_F(MenuScene, SetThemeSplitsThemeAndLevelContent) {
    open();
    struct Case {
        const char* text;
        // The number before the underscore is the theme and the rest is the level index, which may
        // be 0 or have two digits: "4_20" gives 4 and 20.
        int theme, index;
    } cases[] = {{"3_7", 3, 7}, {"2_5", 2, 5}, {"1_0", 1, 0}, {"4_20", 4, 20}};
    for (const Case& c : cases) {
        menu->SetTheme(c.text);
        EXPECT_EQ(Menupage::Themeselected, c.theme) << c.text;
        EXPECT_EQ(Menupage::LevelIndex, c.index) << c.text;
    }
}

TEST_F(MenuScene, ThemeTargetsSelectByTheNumberInTheirName) {
    open();
    struct Case {
        // "Theme" and a number with nothing after it selects a theme; "Theme2back" has trailing
        // text and opens no level page.
        const char* name;
        int theme_after;  // from 2
        bool level_page;
    } cases[] = {
        {"Theme3", 3, true},        {"Theme1", 1, true},         {"Theme2back", 2, false},
        {"Lockedtheme4", 2, false}, {"Themebackhome", 2, false}, {"Playground", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menupage::Themeselected = 2;
        // The cases share one scene, so a level page opened by an earlier case has to be hidden
        // again.
        menu->LevelSelect->set_active(false);
        menu->touch_targets(c.name);
        EXPECT_EQ(Menupage::Themeselected, c.theme_after);
        // The two runs bracket the delay: 0.9 s is too early and 1.1 s is past it.
        run(0.9f);
        EXPECT_FALSE(menu->LevelSelect->active_self()) << "not before a second";
        run(0.2f);
        EXPECT_EQ(menu->LevelSelect->active_self(), c.level_page);
    }
}

TEST_F(MenuScene, SettingsOpensASecondAfterItsTapAndHomeBringsTheMenuBack) {
    open();
    menu->touch_targets("Settings");
    // The menu leaves at the tap itself, while the page that replaces it waits its second, so for
    // that time neither shows.
    EXPECT_FALSE(shown("Menu"));
    EXPECT_FALSE(shown("Settings"));
    run(1.05f);
    EXPECT_TRUE(shown("Settings"));
    menu->touch_targets("Home");
    EXPECT_FALSE(shown("Settings"));
    run(0.9f);
    EXPECT_FALSE(shown("Menu"));
    run(0.2f);
    EXPECT_TRUE(shown("Menu"));
    // Set because the menu came back through Menuup; after a first opening it is still false.
    EXPECT_TRUE(menu->Ismenu);
}

// These are interface buttons, pressed at the centre of their rectangles. Unlike the touch targets
// they change the page within a frame or two, so no clock has to run.
TEST_F(MenuScene, TheSettingsButtonsOpenThePageAndComeBack) {
    open();
    pf::Object* settings_button = world.find("Menu/Settings");
    pf::Vec2 at = settings_button->get_component<pf::UiRect>()->screen_rect().center();
    press(at);
    step();
    release(at);
    step();
    EXPECT_FALSE(shown("Menu"));
    EXPECT_TRUE(shown("Settings"));
    // Looked up only now, since the lookup would miss the button while its page was hidden.
    at = world.find("Settings/Panel/Back")->get_component<pf::UiRect>()->screen_rect().center();
    press(at);
    step();
    release(at);
    step(2);
    EXPECT_FALSE(shown("Settings"));
    EXPECT_TRUE(shown("Menu"));
    EXPECT_TRUE(logged("Menudown"));
    EXPECT_TRUE(logged("Menuup"));
}

// A tap on a scene object goes through the camera to the touch-target table.
TEST_F(MenuScene, ATappedSceneObjectActsByItsName) {
    open();
    pf::Object* target = world.create_object("Sound");
    target->set_position({0, 0, 0});
    target->add_component<pf::BoxCollider>();
    step(2);  // the collider joins the physics
    // Projects the object through the menu's own camera, the one the tap is cast through, so the
    // press lands on the collider.
    pf::Vec2 at = screen_point(*target, *menu->Cam);
    press(at);
    step();
    EXPECT_FALSE(Menupage::Ismute) << "a press alone does nothing";
    release(at);
    step();
    EXPECT_TRUE(Menupage::Ismute);
    // The same object in the same place, so only the name differs. An unknown name does nothing,
    // and the sound stays muted.
    target->set_name("Nothing");
    press(at);
    step();
    release(at);
    step();
    EXPECT_TRUE(Menupage::Ismute);
}

TEST_F(MenuScene, TheLevelStartAddsTheOffsetCapsAtTwentyFiveAndLoadsThroughLoading) {
    struct Case {
        int theme, level, offset, count;
        // Offset plus level, at most 25: 7 + 42 is 49 and becomes 25, 3 + 21 stays 24, 10 + 21 is
        // 31 and becomes 25, and 5 + 0 stays 5.
        int level_after;
        const char* scene;
    } cases[] = {
        {3, 7, 42, 0, 25, "Theme3"},
        {2, 3, 21, 4, 24, "Theme2"},
        {2, 10, 21, 0, 25, "Theme2"},
        {1, 5, 0, 14, 5, "Theme1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        test_support::SceneContext context;
        context.world.system<pf::Resources>().set_content_root(MENUS_CONTENT_DIR);
        context.world.system<pf::SceneFlow>().set_build_list({"Menupage", "Loading"});
        ASSERT_TRUE(context.world.system<pf::SceneFlow>().load_now("Menupage"));
        context.step();
        Menupage::obj->ShowUpgradenow();  // the garage's component is made when its page first shows
        ASSERT_TRUE(Upgradepage::Obj);
        // The choices are written straight into the fields, so the start is tested without going
        // through the level page.
        Menupage::Themeselected = c.theme;
        Menupage::Levelselected = c.level;
        Menupage::Leveloffset = c.offset;
        Upgradepage::Obj->Count = c.count;
        Upgradepage::Obj->Playbtnclicked();
        EXPECT_EQ(Menupage::Levelselected, c.level_after);
        EXPECT_EQ(LoadingNew::Levelname, c.scene);
        // The garage's current Count becomes the engine for the ride, for example 14 in the last
        // case.
        EXPECT_EQ(Menupage::Engineselected, c.count);
        context.step();
        // The start goes by way of the loading scene, which finds its destination in Levelname.
        // The theme scenes are not in this build list, so the test ends here.
        EXPECT_EQ(pf::scene::active().name, "Loading");
    }
}

TEST_F(MenuScene, CoinLabelsReadTheStoreWhenEnabled) {
    open();
    pf::Object* label = world.create_object("Label");
    pf::Text* text = label->add_component<pf::Text>();
    auto* check = label->add_component<Checkcashnow>();
    check->_Availabletext = text;
    // Switched off before the cash changes, so the new amount can reach the text only through the
    // enabling that follows.
    label->set_active(false);
    Menupage::Addcash(1234);
    label->set_active(true);
    // The 50000 of a fresh start plus the 1234 just added.
    EXPECT_EQ(text->text, "51234");
    pf::Object* coins = world.find("Backdrop/Coins/Amount");
    // The shipped label was on when the cash changed, so it is switched off and on to make it read
    // the store again.
    coins->set_active(false);
    coins->set_active(true);
    EXPECT_EQ(coins->get_component<pf::Text>()->text, "51234");
}

}  // namespace
