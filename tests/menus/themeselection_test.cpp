// The theme page on a page built here: the automatic unlock aimed by how many themes are open, the
// taps on locked themes, the price and progress lines, the entries' number signs and the slides.

#include "menus/themeselection.h"

#include <gtest/gtest.h>

#include "menus/upgradepage.h"
#include "platform/render.h"
#include "platform/store.h"
#include "tests/support/scene_context.h"

namespace {

// Builds a page with four themes by hand. The vectors run in parallel: index k belongs to theme k
// + 1.
class ThemePageTest : public test_support::SceneTest {
protected:
    void SetUp() override {
        // Writes the first-run flags "1000" before the page wakes, so theme 1 starts open.
        Upgradepage::Initializedata();
        pf::Object* root = world.create_object("Themepage");
        pf::Object* entries = world.create_object("Allthemes", root);
        for (int k = 0; k < 4; ++k) {
            // The digit at the end of the name is what the entry's sign must show.
            pf::Object* entry = world.create_object("Theme" + std::to_string(k + 1), entries);
            auto* image = entry->add_component<pf::Image>();
            // Starts switched off, so a button found on later was enabled by the page.
            entry->add_component<pf::Button>()->interactable = false;
            // The order of creation is the order of the children: Picture is 0, Shade 1 and
            // Levelnumber 2. The test of locked and open entries addresses them by these
            // positions.
            world.create_object("Picture", entry);
            world.create_object("Shade", entry);
            pf::Object* sign = world.create_object("Levelnumber", entry);
            signs.push_back(world.create_object("Digits", sign)->add_component<pf::TextMesh>());
            page_images.emplace_back(image);
            locks.emplace_back(world.create_object("Lock", root));
            prices.emplace_back(world.create_object("Price", root)->add_component<pf::Text>());
            progress.emplace_back(world.create_object("Progress", root)->add_component<pf::Text>());
        }
        stars = world.create_object("Stars", root)->add_component<pf::Text>();
        page = root->add_component<Themeselection>();
        page->Allthemesobj = entries;
        page->Allthemes = page_images;
        page->Lockobj = locks;
        page->Allleveltext = prices;
        page->Themestarstext = progress;
        // Theme 3 costs less than theme 2, which fits the order of the automatic unlock: with one
        // theme open it aims at theme 3, with two at theme 2 and with three at theme 4.
        page->Themeunlcokprice = {0, 30, 20, 60};
        page->Availablestars = stars;
        // Called by hand after the fields are filled, since the page works on the objects they
        // refer to.
        page->awake();
    }
    std::string flags() { return pf::saved_progress().get_string("Themeunlocked"); }
    // Changes the store alone; the page shows the new number once one of its methods refreshes it.
    void set_stars(int n) { pf::saved_progress().set_int("Collectedstars", n); }

    Themeselection* page = nullptr;
    std::vector<pf::Handle<pf::Image>> page_images;
    std::vector<pf::Handle<pf::Object>> locks;
    std::vector<pf::Handle<pf::Text>> prices, progress;
    std::vector<pf::TextMesh*> signs;
    pf::Text* stars = nullptr;
};

// No page method is called here: the numbers must be in place once SetUp has woken the page.
TEST_F(ThemePageTest, EachEntrySignShowsTheNumberInItsName) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(signs[static_cast<size_t>(k)]->text, std::to_string(k + 1));
}

// Each slide-in opens at most one theme, the one its count of open themes aims at.
TEST_F(ThemePageTest, SlidingInOpensTheAimedThemeAndShowsTheNextOnesProgress) {
    // The aim follows the count of open themes, not which ones they are. "1000" with 25 stars aims
    // at theme 3 and opens it for 20. "1100" with 20 stars aims at theme 2, which is already open,
    // so theme 3 stays locked although its price is met.
    struct Case {
        const char* flags_before;
        int stars;
        const char* flags_after;
        // Index of the line, or -1 when all four themes are open and nothing is left to aim at.
        int line;  // the progress line written
        const char* progress;
    } cases[] = {
        {"1000", 25, "1010", 2, ""}, {"1010", 25, "1010", 1, "25/30"}, {"1000", 10, "1000", 2, "10/20"},
        {"1001", 30, "1101", 1, ""}, {"1110", 59, "1110", 3, "59/60"}, {"1111", 100, "1111", -1, ""},
        {"1100", 20, "1100", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags_before) + " with " + std::to_string(c.stars));
        pf::saved_progress().set_string("Themeunlocked", c.flags_before);
        set_stars(c.stars);
        // Old text makes an expected empty line meaningful: it passes if the page cleared it, not
        // if it was left alone.
        for (auto& p : progress) p->text = "old";
        for (auto& image : page_images) image->object().get_component<pf::Button>()->interactable = false;
        page->Themesup();
        EXPECT_EQ(flags(), c.flags_after);
        EXPECT_EQ(stars->text, std::to_string(c.stars));
        EXPECT_EQ(pf::saved_progress().get_int("Collectedstars"), c.stars) << "stars are not spent";
        if (c.line >= 0) EXPECT_EQ(progress[static_cast<size_t>(c.line)]->text, c.progress);
        for (int k = 0; k < 4; ++k) {
            const bool open = c.flags_after[k] == '1';
            EXPECT_EQ(locks[static_cast<size_t>(k)]->active_self(), !open) << k;
            EXPECT_EQ(page_images[static_cast<size_t>(k)]->object().get_component<pf::Button>()->interactable,
                      open)
                << k;
        }
    }
}

TEST_F(ThemePageTest, LockedThemesShowTheirPriceAndOpenThemesOnlyTheirFirstChild) {
    // Ten stars are below each locked theme's price, so the refresh opens nothing and the prices
    // stay visible.
    set_stars(10);
    page->Showstars();
    EXPECT_EQ(prices[2]->text, " 20 to unlock world");
    EXPECT_EQ(prices[1]->text, " 30 to unlock world");
    EXPECT_EQ(prices[0]->text, "");
    const auto children = page_images[0]->object().children();
    EXPECT_TRUE(children[0]->active_self());
    EXPECT_FALSE(children[1]->active_self());
    EXPECT_FALSE(children[2]->active_self());
    EXPECT_TRUE(page_images[1]->object().children()[1]->active_self());
}

// A tap on a locked theme opens it in any order when the stars reach its price, else nothing; the
// refresh after it may open the next aimed theme (theme 2 after theme 4 here).
TEST_F(ThemePageTest, PurchasingOpensAnyThemeTheStarsReach) {
    // Themes are numbered from 1 here. Theme 4 with 60 stars gives "1001"; two open themes then
    // aim at theme 2, whose 30 is met, hence "1101".
    struct Case {
        int theme, stars;
        const char* flags_after;
    } cases[] = {{4, 60, "1101"}, {4, 59, "1000"}, {2, 30, "1100"}, {0, 100, "1000"}, {5, 100, "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("theme " + std::to_string(c.theme) + " with " + std::to_string(c.stars));
        pf::saved_progress().set_string("Themeunlocked", "1000");
        // Theme 3 costs 100 so that the refresh cannot open it in the rows with 30 to 60 stars.
        // The rows for themes 0 and 5 do have 100 stars and still end at "1000": a number outside
        // the four themes stops before any automatic unlock.
        page->Themeunlcokprice = {0, 30, 100, 60};
        set_stars(c.stars);
        page->Purchasetheme(c.theme);
        EXPECT_EQ(flags(), c.flags_after);
    }
}

TEST_F(ThemePageTest, OpeningThemeFourFirstAimsTheNextStepAtThemeTwo) {
    set_stars(60);
    // Sixty stars pay for theme 4 but not for theme 2 at 70, so the refresh stops at showing
    // "60/70".
    page->Themeunlcokprice = {0, 70, 80, 60};
    page->Purchasetheme(4);
    EXPECT_EQ(flags(), "1001");
    EXPECT_EQ(progress[1]->text, "60/70");
    EXPECT_EQ(stars->text, "60");
}

TEST_F(ThemePageTest, NoOpenThemeOpensNothingAndShowsEveryThemeLocked) {
    pf::saved_progress().set_string("Themeunlocked", "0000");
    // Enough for every price, so it is the lack of an open theme that keeps the automatic unlock
    // from aiming at one.
    set_stars(100);
    page->Showstars();
    EXPECT_EQ(flags(), "0000");
    for (auto& lock : locks) EXPECT_TRUE(lock->active_self());
}

TEST_F(ThemePageTest, ThePageSlidesBetweenItsTwoHeights) {
    page->Themesdown();
    // Long enough for the slide to finish; the page rests at 1500 when down and at 0 when up.
    run(0.3f);
    EXPECT_NEAR(page->object().local_position().y, 1500, 1e-3);
    page->Themesup();
    run(0.3f);
    EXPECT_NEAR(page->object().local_position().y, 0, 1e-3);
}

}  // namespace
